// The platform layer: a directory read once and its case-blind lookups,
// files written together, CR LF tables, the directory search, the pause
// and the command line around main.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/console.hpp"
#include "platform/decimal.hpp"
#include "platform/directory.hpp"
#include "platform/group_write.hpp"
#include "platform/in_order.hpp"
#include "platform/input_file.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"
#include "platform/text_file.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;

// The name a tool opens for `name` in the current directory, read now.
std::string resolve_name(const std::string& name) {
    // The directory is read anew at each call, so files written between two calls are seen. The
    // name is copied into the returned string before the temporary Directory is destroyed.
    return platform::Directory::read(".")->resolve(name);
}

using test_support::Capture;
using test_support::Input;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(ResolveName, PrefersTheExactNameThenTheFirstCaseVariantThenTheNameAsBuilt) {
    TempDir dir;
    // The directory is still empty: with nothing to match, the name comes back as it was asked.
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "apa1BK.KEY");
    write_file("apa1bk.key", "");
    write_file("APA1BK.KEY", "");
    write_file("Apa1Bk.Key", "");
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "APA1BK.KEY");  // byte order: 'A' < 'a'
    write_file("apa1BK.KEY", "");
    // The exact name wins although APA1BK.KEY comes before it in byte order.
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "apa1BK.KEY");
    // A name one letter shorter or longer than an existing one is no variant of it.
    EXPECT_EQ(resolve_name("apa1BK.KE"), "apa1BK.KE");
    EXPECT_EQ(resolve_name("apa1BK.KEYS"), "apa1BK.KEYS");
}

// In Latin-1 the bytes E0 and C0 are the same letter in its two cases. They must stay different
// here, so that a lookup does not depend on the locale or on the encoding of the names.
TEST(ResolveName, FoldsOnlyAsciiLetters) {
    TempDir dir;
    write_file("\xe0pa.DUR", "");
    EXPECT_EQ(resolve_name("\xc0PA.DUR"), "\xc0PA.DUR");
    write_file("z^a.DUR", "");
    EXPECT_EQ(resolve_name("Z^A.dur"), "z^a.DUR");
}

TEST(ResolveName, FindsADanglingLinkByItsExactName) {
    TempDir dir;
    ASSERT_EQ(symlink("nowhere", "apa.DUR"), 0);
    EXPECT_EQ(resolve_name("apa.DUR"), "apa.DUR");
}

TEST(Directory, ReadsTheDirectoryItIsGivenNotTheCurrentOne) {
    TempDir dir;
    ASSERT_EQ(mkdir("corpus", 0755), 0);
    write_file("corpus/APA1BK.KEY", "12");
    // An empty file of the wanted name in the current directory, to catch a lookup that looks
    // there instead of in corpus.
    write_file("apa1BK.KEY", "");
    const platform::Result<platform::Directory> corpus = platform::Directory::read("corpus");
    ASSERT_TRUE(corpus);
    EXPECT_EQ(corpus->resolve("apa1BK.KEY"), "APA1BK.KEY");
    EXPECT_EQ(corpus->path_of("APA1BK.KEY"), "corpus/APA1BK.KEY");
    platform::InputFile file = platform::open_input(*corpus, "apa1BK.KEY");
    ASSERT_TRUE(file);
    // Reading '1' proves which file was opened: the one in the current directory is empty and
    // would give EOF.
    EXPECT_EQ(std::fgetc(file.get()), '1');
    const platform::Result<platform::Directory> missing = platform::Directory::read("nowhere");
    // A directory that can't be read is a failed Result whose reason names it, so callers must
    // test it before using the arrow or the star.
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.reason(), HasSubstr("nowhere"));
}

TEST(Directory, ListsEveryEntryWithItsKindAndItsCaseVariantsInByteOrder) {
    TempDir dir;
    write_file("b.KEY", "1234");
    write_file("B.key", "");
    ASSERT_EQ(mkdir("c.SIG", 0755), 0);
    ASSERT_EQ(symlink("nowhere", "d.FFT"), 0);
    const platform::Directory here = *platform::Directory::read(".");
    std::vector<std::string> names;
    for (const platform::Entry& e : here.entries()) {
        names.push_back(e.name);
    }
    // Upper case sorts before lower case in byte order. The dangling link is listed like the rest,
    // and its kind tells callers that there is nothing to open behind it.
    EXPECT_EQ(names, (std::vector<std::string>{"B.key", "b.KEY", "c.SIG", "d.FFT"}));
    EXPECT_EQ(here.find("b.KEY")->size, 4u);
    EXPECT_EQ(here.find("c.SIG")->kind, platform::EntryKind::directory);
    EXPECT_EQ(here.find("d.FFT")->kind, platform::EntryKind::dangling);
    // find matches the exact bytes and gives a null pointer when there is no such entry; variants
    // is the lookup that ignores case.
    EXPECT_EQ(here.find("b.key"), nullptr);
    // Neither of the two entries is spelled B.KEY: variants needs no exact match among them.
    ASSERT_EQ(here.variants("B.KEY").size(), 2u);
    EXPECT_EQ(here.variants("B.KEY")[0]->name, "B.key");
    EXPECT_TRUE(here.variants("e.KEY").empty());
}

// A group write that fails half way leaves the older files as they were, and
// no temporary file behind.
TEST(WriteGroup, AllFilesOrNone) {
    TempDir dir;
    EXPECT_TRUE(platform::write_group(".", {{"a.KEY", "new key"}, {"a.SIG", "new sig"}}));
    EXPECT_EQ(read_file("a.KEY"), "new key");
    EXPECT_EQ(read_file("a.SIG"), "new sig");

    write_file("b.KEY", "old key");
    // A directory already has the name of the second file of three. The failure therefore comes in
    // the middle of the group: b.KEY before it must keep its old text and b.FFT after it must not
    // appear.
    ASSERT_EQ(mkdir("b.SIG", 0755), 0);  // no file can take this name
    const platform::Status refused =
        platform::write_group(".", {{"b.KEY", "new key"}, {"b.SIG", "new sig"}, {"b.FFT", "x"}});
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.reason(), HasSubstr("b.SIG"));
    EXPECT_EQ(read_file("b.KEY"), "old key");
    EXPECT_FALSE(test_support::file_exists("b.FFT"));
    const platform::Directory here = *platform::Directory::read(".");
    for (const platform::Entry& e : here.entries()) {
        // Temporary files would show up as names with a leading dot. The check also relies on
        // entries() leaving out \".\" and \"..\".
        EXPECT_FALSE(e.name.starts_with('.')) << e.name;
    }
}

// read_bytes takes a file whole up to its limit and stops there, saying
// whether more follows: from a file, whose length is known, and from a
// stream, whose length is not; from its start and from where it stands.
TEST(ReadBytes, StopsAtTheLimitAndSaysWhetherMoreFollows) {
    struct Caso {
        std::size_t size, skip, limit;
    };
    TempDir dir;
    // Sizes 9, 10 and 11 stand around the limit of 10, and more is true for 11 alone. With 40000
    // of 100000 bytes skipped, 60000 are left, under the limit although the whole file is over it,
    // so the count must start from the current position. SIZE_MAX would wrap to zero if one were
    // added to it, and is no size to reserve in advance.
    for (const Caso caso :
         {Caso{0, 0, 10}, Caso{9, 0, 10}, Caso{10, 0, 10}, Caso{11, 0, 10}, Caso{100000, 0, 65536},
          Caso{100000, 40000, 65536}, Caso{5000, 0, SIZE_MAX}}) {
        std::string bytes(caso.size, '\0');
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            // The bytes cycle through 26 letters, so a read that starts or resumes at the wrong
            // place gives a different text.
            bytes[k] = static_cast<char>('a' + k % 26);
        }
        write_file("f", bytes);
        const std::string expected = bytes.substr(caso.skip, caso.limit);
        // No case skips more than its size, so this unsigned subtraction can't wrap.
        const bool more = caso.size - caso.skip > caso.limit;
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::to_string(caso.size) + " bytes from " + std::to_string(caso.skip) +
                         ", limit " + std::to_string(caso.limit) + (stream ? ", stream" : ""));
            // fmemopen gives a stream over the string's own memory, with no file behind it whose
            // length could be asked. The string must stay unchanged while the stream is open.
            const platform::InputFile file(stream ? fmemopen(bytes.data(), bytes.size(), "rb")
                                                  : std::fopen("f", "rb"));
            ASSERT_TRUE(file);
            ASSERT_EQ(std::fseek(file.get(), static_cast<long>(caso.skip), SEEK_SET), 0);
            const platform::Bytes read = platform::read_bytes(file.get(), caso.limit);
            EXPECT_EQ(read.bytes, expected);
            EXPECT_EQ(read.more, more);
            EXPECT_FALSE(read.failed);
        }
    }
}

// Work in threads comes back in order, and an exception in one item is
// reported in its place instead of ending the program.
TEST(InOrder, ReportsEveryItemInOrderAndAnExceptionInItsPlace) {
    // One job, fewer jobs than the 20 items, and more jobs than items.
    for (unsigned jobs : {1u, 4u, 64u}) {
        std::vector<std::string> reported;
        platform::in_order<std::string>(
            20, jobs,
            [](std::size_t k) -> std::string {
                // Item 7 fails inside the work function, possibly in a thread of its own, where an
                // exception that escaped would end the whole program.
                if (k == 7) {
                    throw std::runtime_error("memoria esaurita");
                }
                return std::to_string(k);
            },
            [](std::size_t k, const std::string& reason) {
                // Turns the reason of a failed item into a result of the ordinary type. The reason
                // arrives with \"errore interno: \" already in front of the exception's text.
                return std::to_string(k) + " " + reason;
            },
            [&](std::size_t k, std::string&& result) {
                // Item k must arrive when exactly k results have been reported, which rules out
                // gaps, repeats and a wrong order. The vector has no lock, so the reports must
                // come one at a time.
                EXPECT_EQ(k, reported.size());
                reported.push_back(result);
            });
        ASSERT_EQ(reported.size(), 20u) << jobs;
        EXPECT_EQ(reported[6], "6");
        EXPECT_EQ(reported[7], "7 errore interno: memoria esaurita");
        EXPECT_EQ(reported[19], "19");
    }
}

// A name that is a symbolic link is refused: the file it points to is never
// written through it.
TEST(WriteGroup, RefusesANameThatIsALinkAndLeavesWhatItPointsTo) {
    TempDir dir;
    write_file("altrove.txt", "di un altro");
    ASSERT_EQ(symlink("altrove.txt", "riepilogo.svg"), 0);
    const platform::Status refused = platform::write_file("riepilogo.svg", "<svg/>");
    ASSERT_FALSE(refused);
    // write_file names the path with its directory, so a bare name is reported with \"./\" in
    // front.
    EXPECT_EQ(refused.reason(), "./riepilogo.svg esiste e non e' un file regolare");
    EXPECT_EQ(read_file("altrove.txt"), "di un altro");
    // The same call on a free name succeeds, so the refusal above was due to the link.
    EXPECT_TRUE(platform::write_file("nuovo.svg", "<svg/>"));
    EXPECT_EQ(read_file("nuovo.svg"), "<svg/>");
}

TEST(TextFile, StoresLineEndsAsCrLfAndAddsNothingAtTheEnd) {
    TempDir dir;
    platform::TextFile file;
    ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::create));
    file.write("NOME\n");
    // Every line feed becomes CR LF, in write and in print alike, also when two stand together.
    // 8.75 lies halfway between 8.7 and 8.8 and is printed as the even 8.8, with a space to fill
    // the width of 4.
    file.print("%s\t%d\t%4.1f\n\n%s", "a", -6, 8.75, "end");
    ASSERT_TRUE(file.close());
    EXPECT_EQ(read_file("t.txt"), "NOME\r\na\t-6\t 8.8\r\n\r\nend");
    ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::append));
    // A text this long must come out whole, so print can't rely on a small fixed buffer. Appending
    // keeps the 22 bytes already in the file.
    file.print("%s", std::string(1000, 'x').c_str());
    ASSERT_TRUE(file.close());
    EXPECT_EQ(read_file("t.txt").size(), 22u + 1000u);
}

// A written row may wait in a buffer and meet the full disk only when it is flushed. A caller must
// therefore look at close's result before it takes the file as stored.
TEST(TextFile, ReportsAWriteThatFailsAtTheClose) {
    TempDir dir;
    const test_support::FullDisk pieno;
    platform::TextFile file;
    ASSERT_TRUE(file.open("full.txt", platform::TextFile::Mode::append));
    file.write("row\n");
    EXPECT_FALSE(file.close());
}

// A name planted as a symbolic link is never opened, in any mode: the file
// it points to stays as it was.
TEST(TextFile, NeverOpensThroughASymbolicLink) {
    TempDir dir;
    write_file("altrove.txt", "intatto");
    ASSERT_EQ(symlink("altrove.txt", "t.txt"), 0);
    // Each mode would do its own harm through the link: create would empty the file behind it and
    // append would add to it.
    for (const auto modo : {platform::TextFile::Mode::create, platform::TextFile::Mode::append,
                            platform::TextFile::Mode::create_new}) {
        platform::TextFile file;
        EXPECT_FALSE(file.open("t.txt", modo));
    }
    EXPECT_EQ(read_file("altrove.txt"), "intatto");
    write_file("c'era.txt", "");
    platform::TextFile file;
    // create_new also refuses an ordinary file that exists already, here an empty one.
    EXPECT_FALSE(file.open("c'era.txt", platform::TextFile::Mode::create_new));
}

// The destructor has to flush and close the file, so a row begun and not ended is kept as far as
// it was written.
TEST(TextFile, PartialContentsReachTheDiskWhenTheFileIsDestroyedOpen) {
    TempDir dir;
    {
        platform::TextFile file;
        ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::create));
        file.write("a\tb\t");
    }
    EXPECT_EQ(read_file("t.txt"), "a\tb\t");
}

// first places the search on the first match, so its name is taken before next is called, hence
// the do loop. The Directory passed in is a temporary that is gone by the time the loop runs: the
// search must keep what it needs from it.
std::vector<std::string> every_found(platform::DirectorySearch& search, const char* extension) {
    std::vector<std::string> names;
    if (search.first(*platform::Directory::read("."), extension)) {
        do {
            names.push_back(search.current()->name);
        } while (search.next());
    }
    return names;
}

TEST(DirectorySearch, ReportsMatchingRegularFilesOnceInByteOrder) {
    TempDir dir;
    write_file("b.SIG", "1234");
    write_file("A.sig", "");
    write_file("a.Sig", "12");
    // The extension must match to the end of the name. Names that begin with a dot are left out,
    // even a bare \".SIG\", and \"SIG\" has no dot at all.
    write_file("c.SIGX", "");
    write_file(".hidden.SIG", "");
    write_file(".SIG", "");
    write_file("SIG", "");
    ASSERT_EQ(mkdir("d.SIG", 0755), 0);
    ASSERT_EQ(symlink("b.SIG", "e.SIG"), 0);    // followed: a regular file
    ASSERT_EQ(symlink("nowhere", "f.SIG"), 0);  // dangling: skipped
    ASSERT_EQ(symlink("d.SIG", "g.SIG"), 0);    // a directory behind it: skipped
    ASSERT_EQ(mkfifo("h.SIG", 0644), 0);        // not a regular file: skipped
    platform::DirectorySearch search;
    EXPECT_EQ(every_found(search, ".SIG"),
              (std::vector<std::string>{"A.sig", "a.Sig", "b.SIG", "e.SIG"}));
    // A second first on the same object starts the search over. The sizes then follow the order of
    // the names: 0 for A.sig, 2 for a.Sig, 4 for b.SIG.
    ASSERT_TRUE(search.first(*platform::Directory::read("."), ".SIG"));
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.current()->size, 2u);
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.current()->size, 4u);
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.current()->size, 4u);  // the size of the file the link names
    EXPECT_FALSE(search.next());
    EXPECT_EQ(search.current()->name, "e.SIG");  // the search stays on the last file
}

TEST(DirectorySearch, AFailedSearchStandsOnNoFile) {
    TempDir dir;
    write_file("a.KEY", "");
    platform::DirectorySearch search;
    EXPECT_FALSE(search.first(*platform::Directory::read("."), ".SIG"));
    EXPECT_EQ(search.current(), nullptr);
    // next after a failed first must be harmless: it reports no file and leaves the search on
    // none.
    EXPECT_FALSE(search.next());
    EXPECT_EQ(search.current(), nullptr);
}

TEST(Pause, TakesOneByteOfInputAndGoesOnAtItsEnd) {
    const std::string& prompt = test_support::pause_prompt;
    Input in("xy");
    Capture out;
    platform::pause(out.stream(), in.stream());
    EXPECT_EQ(std::fgetc(in.stream()), 'y');  // exactly one byte was taken
    // The 'y' was taken just above, so this pause already finds the input at its end and must
    // return all the same.
    platform::pause(out.stream(), in.stream());
    EXPECT_EQ(std::fgetc(in.stream()), EOF);
    platform::pause(out.stream(), in.stream());  // at the end of the input: no wait
    platform::pause(out.stream(), nullptr);      // with no input at all
    // The prompt is written at each of the four calls, whether or not there is input to wait for.
    EXPECT_EQ(out.text(), prompt + prompt + prompt + prompt);
}

TEST(ClearScreen, WritesNothingIntoAFile) {
    Capture out;
    platform::clear_screen(out.stream());
    EXPECT_EQ(out.text(), "");
}

// On a terminal the screen is cleared, unless VCV_NO_CLEAR=1 says not to.
TEST(ClearScreen, ClearsATerminalUnlessToldNotTo) {
    // A pseudo-terminal stands in for the screen: the test holds the master side and clear_screen
    // writes to the other. O_NOCTTY keeps it from becoming the controlling terminal of the test
    // program.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::FILE* terminale = std::fopen(ptsname(master), "w");
    ASSERT_NE(terminale, nullptr);
    // What reached the terminal; waiting up to `ms` for it.
    const auto letto = [&](int ms) {
        char byte[64];
        pollfd attesa{master, POLLIN, 0};
        // poll comes first because a read with nothing to take would block the test for good. A
        // timeout counts as no bytes, and an error of read, -1, is raised to 0 before it becomes a
        // length.
        const ssize_t n = poll(&attesa, 1, ms) > 0 ? read(master, byte, sizeof byte) : 0;
        return std::string(byte, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    };
    platform::clear_screen(terminale);
    // The codes move the cursor home and erase the screen. They hold no line feed and a terminal
    // stream is normally buffered by lines, so they arrive in time only if clear_screen flushes
    // them.
    EXPECT_EQ(letto(1000), "\x1b[H\x1b[2J");
    setenv("VCV_NO_CLEAR", "1", 1);
    platform::clear_screen(terminale);
    // Removed before anything is checked, so that the variable does not reach the tests that
    // follow.
    unsetenv("VCV_NO_CLEAR");
    // Here the full wait runs out each time, as nothing should come, so it is shorter than the
    // first.
    EXPECT_EQ(letto(100), "");
    std::fclose(terminale);
    close(master);
}

const platform::Help aiuto_di_prova = {"", "Prova.\n", {}, {"fatto", "non fatto", ""}};
const platform::ProgramInfo prova = {"prova", &aiuto_di_prova, "9.9"};

// Runs body through run_main as a program's main would, with the output and error streams captured
// and no input stream. args is taken by value because argv needs writable strings that live until
// the call returns.
int run(std::vector<std::string> args, const platform::Body& body, Capture& out, Capture& err) {
    std::vector<char*> argv;
    // argv[0] has to be a writable char array, which a string literal is not.
    static char name[] = "prova";
    argv.push_back(name);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    return platform::run_main(static_cast<int>(argv.size()), argv.data(), prova, body,
                              {nullptr, out.stream(), err.stream()});
}

TEST(RunMain, AnExceptionFromTheBodyIsReportedAndEndsTheRunWithMinusOne) {
    struct Case {
        const char* name;
        platform::Body body;
        std::string message;
    };
    // The second body throws an int, which is no std::exception: it has no text to show, so the
    // message ends without a reason. Both must be caught for the run to end in order.
    const Case cases[] = {
        {"standard",
         [](const std::vector<std::string>&, const platform::Streams&) -> int {
             throw std::runtime_error("disco pieno");
         },
         "\nErrore interno: disco pieno\n"},
        {"other",
         [](const std::vector<std::string>&, const platform::Streams&) -> int { throw 42; },
         "\nErrore interno.\n"},
    };
    for (const Case& c : cases) {
        Capture out;
        Capture err;
        // As the exit status of a process -1 becomes 255, the value the help text gives for an
        // error that stopped the work.
        EXPECT_EQ(run({}, c.body, out, err), -1) << c.name;
        EXPECT_EQ(out.text(), "") << c.name;
        EXPECT_EQ(err.text(), c.message) << c.name;
    }
}

TEST(RunMain, HelpAndVersionAloneSettleTheRunAndAnyOtherArgumentsGoToTheBody) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::string usage =
        "Uso: prova\n\nProva.\n\n  --version   mostra la versione\n  -h, --help  mostra questo "
        "aiuto\n\nStato di uscita: 0 fatto; 1 non fatto; 2 uso errato; 130 o 143 interrotto\n"
        "(Ctrl-C o SIGTERM); 255 un errore ha fermato il lavoro.\n";
    // -h and --version count only when they are the single argument. Two -h, or the misspelt
    // --versione, reach the body, which must refuse or use them itself.
    const Case cases[] = {
        {{}, 7, "body:"},
        {{"--help"}, 0, usage},
        {{"-h"}, 0, usage},
        {{"--version"}, 0, "prova 9.9\n"},
        {{"--versione"}, 7, "body: --versione"},
        {{"-h", "-h"}, 7, "body: -h -h"},
    };
    for (const Case& c : cases) {
        Capture out;
        Capture err;
        const platform::Body body = [](const std::vector<std::string>& args,
                                       const platform::Streams& streams) {
            std::fputs("body:", streams.out);
            for (const std::string& arg : args) {
                std::fprintf(streams.out, " %s", arg.c_str());
            }
            // 7 is a status run_main has no use for itself, so finding it in the result shows that
            // the body ran and that its status was passed on.
            return 7;
        };
        EXPECT_EQ(run(c.args, body, out, err), c.status);
        EXPECT_EQ(out.text(), c.out);
        EXPECT_EQ(err.text(), "");
    }
    Capture err;
    // Wrong usage has a status of its own, 2, as the help text says, and its message goes to the
    // error stream with the program's name in front.
    EXPECT_EQ(platform::bad_usage(prova, "troppi argomenti", err.stream()), 2);
    EXPECT_EQ(err.text(), "prova: troppi argomenti\nUsa prova --help\n");
}

// One edit is a letter dropped, added or changed, or two neighbours swapped. A name is suggested
// when exactly one option is that near; with none or several the text is empty, so it can be
// appended to a message as it is.
TEST(Suggestion, NamesTheOneOptionAnEditAway) {
    const std::vector<std::string> note = {"--livello", "--parole", "--parlante", "-o"};
    EXPECT_EQ(platform::suggestion("--livelo", note), " (forse --livello?)");    // a letter dropped
    EXPECT_EQ(platform::suggestion("--livvello", note), " (forse --livello?)");  // one added
    EXPECT_EQ(platform::suggestion("--parolo", note), " (forse --parole?)");     // one changed
    EXPECT_EQ(platform::suggestion("--parlanti", note), " (forse --parlante?)");  // one changed
    EXPECT_EQ(platform::suggestion("--pralante", note), " (forse --parlante?)");  // two swapped
    EXPECT_EQ(platform::suggestion("--livelol", note), " (forse --livello?)");    // the last two
    EXPECT_EQ(platform::suggestion("--plaranet", note), "");                      // two swaps
    EXPECT_EQ(platform::suggestion("--livello", note), "");                    // the option itself
    EXPECT_EQ(platform::suggestion("--lvl", note), "");                        // too far
    EXPECT_EQ(platform::suggestion("-x", note), "");                           // too short to tell
    EXPECT_EQ(platform::suggestion("--parol", {"--parole", "--parola"}), "");  // two are as near
}

}  // namespace

namespace {

TEST(ControlByte, TabsLineEndsAndDeleteAreControlBytesAndPrintableShowsThem) {
    struct Case {
        std::string text;
        bool control;
        std::string shown;
    };
    // Tab and line feed have their short escapes, while other control bytes are written as \\x and
    // two upper-case hex digits. The bytes of a UTF-8 letter are above 7F and negative where char
    // is signed, so a test for \"less than space\" must not catch them.
    const Case cases[] = {
        {"apa1BK", false, "apa1BK"},
        {"a\tb", true, "a\\tb"},
        {"a\nb", true, "a\\nb"},
        {std::string("a\x7f", 2), true, "a\\x7F"},
        {std::string("a\x01", 2), true, "a\\x01"},
        {"\xc3\xa0", false, "\xc3\xa0"},  // UTF-8 letters are no control bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::has_control_byte(c.text), c.control) << c.shown;
        EXPECT_EQ(platform::printable(c.text), c.shown);
    }
}

}  // namespace

namespace {

TEST(NomiDiFile, ExtensionAndStem) {
    struct Case {
        std::string nome, estensione, radice;
    };
    // The extension is what follows the last dot, without the dot. A dot that begins the name
    // starts no extension, so .nascosto is all stem, and the stem keeps its directory.
    const Case cases[] = {
        {"apa1BK.wav", "wav", "apa1BK"},
        {"a.b.TextGrid", "TextGrid", "a.b"},
        {"senza", "", "senza"},
        {".nascosto", "", ".nascosto"},
        {"dir/apa1BK.KEY", "KEY", "dir/apa1BK"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::extension_of(c.nome), c.estensione) << c.nome;
        EXPECT_EQ(platform::stem_of(c.nome), c.radice) << c.nome;
    }
}

}  // namespace

namespace {

TEST(ReadWholeFile, AFileWholeAFifoRefusedWithoutWaitingAndWhyNot) {
    test_support::TempDir dir;
    test_support::write_file("t.DUR", std::string(100000, 'x'));
    // Opening a FIFO to read it normally waits until someone writes. No one does here, so a reader
    // that opened it that way would hang the test.
    ASSERT_EQ(mkfifo("coda.DUR", 0644), 0);
    const platform::Result<std::string> letto = platform::read_whole_file("t.DUR");
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->size(), 100000u);
    const platform::Result<std::string> coda = platform::read_whole_file("coda.DUR");
    ASSERT_FALSE(coda);
    EXPECT_EQ(coda.reason(), "non e' un file regolare");
    const platform::Result<std::string> manca = platform::read_whole_file("manca.DUR");
    ASSERT_FALSE(manca);
    // This is the system's own text for a file that does not exist, unlike the message above,
    // which comes from the program.
    EXPECT_EQ(manca.reason(), "No such file or directory");
    const platform::Directory cartella = test_support::here();
    EXPECT_TRUE(platform::read_whole_file(cartella, "T.dur"));  // case-blind
}

}  // namespace

namespace {

TEST(Report, ErrorsCarryThePrefixNamesArePrintableAndAnInterruptionIsSaidOneWay) {
    Capture out;
    Capture err;
    // Results and messages go to two different streams, so that the output can be piped on without
    // the errors in it.
    const platform::Report resoconto("vcv prova", out.stream(), err.stream());
    resoconto.line("apa1BK\tV1 70.0 ms");
    resoconto.error("la cartella x non esiste");
    resoconto.about("a\tb.wav", "file non trovato");
    // Besides writing the message, interrupted returns the status to end with, so a caller can
    // return its result directly.
    EXPECT_EQ(resoconto.interrupted("3 pronunce fatte, nessuna a meta'"),
              platform::interrupted_status());
    EXPECT_EQ(out.text(), "apa1BK\tV1 70.0 ms\n");
    EXPECT_EQ(err.text(),
              "vcv prova: la cartella x non esiste\n"
              "a\\tb.wav: file non trovato\n"
              "vcv prova: Interrotto: 3 pronunce fatte, nessuna a meta'\n");
}

}  // namespace

namespace {

TEST(Trim, TakesTheEdgesOffEitherEndOnly) {
    // The second argument is a set of characters, taken off in whatever order they occur. The
    // space between a and b stays, as it is at neither end.
    EXPECT_EQ(platform::trim("  a b \t\r", " \t\r"), "a b");
    EXPECT_EQ(platform::trim("...", "."), "");
    EXPECT_EQ(platform::trim("apa.", " ."), "apa");
    EXPECT_EQ(platform::trim("", " "), "");
}

}  // namespace

namespace {

TEST(ParseNumbers, AWholeNumberWithinItsRangeAndAFiniteOneAloneAreTaken) {
    long l = 0;
    // Both ends of the range are included: 1024 is taken, while 0 and 1025 below are refused.
    EXPECT_TRUE(platform::parse_whole(std::string("1024"), 1L, 1024L, l));
    EXPECT_EQ(l, 1024);
    // The whole text must be digits. Spaces, a plus sign, trailing letters and hexadecimal are
    // refused, though strtol would accept or skip most of them.
    for (const char* no : {"0", "1025", "", " 5", "5 ", "+5", "5x", "0x10"}) {
        EXPECT_FALSE(platform::parse_whole(std::string(no), 1L, 1024L, l)) << no;
    }
    unsigned long long u = 0;
    EXPECT_TRUE(platform::parse_whole(std::string("18446744073709551615"), 0ULL, ~0ULL, u));
    // strtoull would turn -3 into 2^64 - 3, which lies within this range, so the sign has to be
    // refused before any conversion.
    EXPECT_FALSE(platform::parse_whole(std::string("-3"), 0ULL, ~0ULL, u));
    double d = 0;
    EXPECT_TRUE(platform::parse_finite("0.3", d));
    EXPECT_DOUBLE_EQ(d, 0.3);
    // Negative numbers are refused along with the infinite ones. 1e400 is well written but too
    // large for a double, and 0,3 must not be read as 0 with the rest ignored.
    for (const char* no : {"-0.5", "inf", "nan", "1e400", "0,3", ""}) {
        EXPECT_FALSE(platform::parse_finite(no, d)) << no;
    }
}

}  // namespace
