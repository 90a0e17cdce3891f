// Fault tests of both built programs: tables and inputs that are
// directories, full disks, empty files, signal sizes at the limit, extreme
// boundaries, a short spectrum file, unusual answer bytes, and a larger
// directory processed with nothing lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/label_fixture.hpp"
#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::durate_prompt;
using test_support::read_file;
using test_support::run_durate;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utterance;
using test_support::write_file;

// The 18 label files of a type, each with the same three segments.
void write_labels(const std::string& type) {
    // The callback ignores the index it is given, so the files of a type all carry the same
    // boundaries. The tests below can then know the table's values in advance.
    test_support::write_type_labels(type, [](unsigned) {
        return test_support::label_file({test_support::Pair{100, 200}, {200, 300}, {300, 400}});
    });
}

// Each case starts from a full set of valid label files and spoils one thing. The whole output is
// compared, not just its end, so the message also fixes the order: the first label file is
// announced before a table that cannot be opened or written is reported.
TEST(GuastiDurate, InputsAndTablesThatAreNoFiles) {
    // `prepare` is a plain function pointer, so the lambdas in the table capture nothing. They
    // work through relative names, which must resolve inside the temporary directory.
    struct Case {
        const char* name;
        void (*prepare)();
        std::string message;
        bool full_disk = false;
    };
    const Case cases[] = {
        {"table_is_a_directory", [] { mkdir("apa.DUR", 0755); },
         "\nLettura del file apa1BK.KEY\nErrore nella apertura del file .DUR"},
        {"table_on_a_full_disk", [] {},
         "\nLettura del file apa1BK.KEY\nErrore nella scrittura del file .DUR", true},
        // A planted link is not followed: what it points to stays as it was.
        {"table_is_a_planted_link",
         [] {
             // The target exists beforehand with known text. A program that wrote through the link
             // would change that text, and the check after the run would see it.
             write_file("altrove", "intatto");
             symlink("altrove", "apa.DUR");
         },
         "\nLettura del file apa1BK.KEY\nErrore nella apertura del file .DUR"},
        // A FIFO planted as the table is never waited on.
        {"table_is_a_fifo", [] { mkfifo("apa.DUR", 0644); },
         "\nLettura del file apa1BK.KEY\nErrore nella apertura del file .DUR"},
        // A label file that is no regular file is missing: a FIFO is never
        // waited on.
        {"label_is_a_directory",
         [] {
             // The valid label file has to go first, because mkdir and mkfifo both fail on a name
             // that already exists and the case would then run on good input.
             unlink("apa1BK.KEY");
             mkdir("apa1BK.KEY", 0755);
         },
         "\nLettura del file apa1BK.KEY\nFile apa1BK.KEY non trovato\n"},
        {"label_is_a_fifo",
         [] {
             unlink("apa1BK.KEY");
             mkfifo("apa1BK.KEY", 0644);
         },
         "\nLettura del file apa1BK.KEY\nFile apa1BK.KEY non trovato\n"},
        {"label_is_empty", [] { write_file("apa1BK.KEY", ""); },
         "\nLettura del file apa1BK.KEY\nFile apa1BK.KEY non valido\n"},
    };
    // The order matters: the directory first, then the valid files, then `prepare`, which removes
    // or replaces some of them.
    for (const Case& c : cases) {
        TempDir dir;
        write_labels("apa");
        c.prepare();
        // The lambda limits the life of the FullDisk object to the run itself. It is gone before
        // the checks below and before the next case writes its own files. For the other cases the
        // optional stays empty.
        const RunResult run = [&] {
            const auto pieno =
                c.full_disk ? std::make_optional<test_support::FullDisk>() : std::nullopt;
            return run_durate(dir, "a p n\n");
        }();
        EXPECT_EQ(run.status, 255) << c.name;
        EXPECT_EQ(run.output, durate_prompt + c.message) << c.name;
        // Only the case with the planted link creates this file, so the check is skipped for the
        // others.
        if (test_support::file_exists("altrove")) {
            EXPECT_EQ(test_support::read_file("altrove"), "intatto") << c.name;
        }
    }
}

// No label file is ever written here, so an accepted byte also ends in status 255, with a missing
// file. The status cannot tell the two outcomes apart; the printed text does.
TEST(GuastiDurate, UnusualAnswerBytes) {
    struct Case {
        unsigned char byte;  // given as the vowel
        // The names in the table are split into two literals because a hex escape takes in all the
        // hex digits after it: the 1 and the B of "1BK" would otherwise become part of the escape.
        const char* label;   // the first label-file name, or nullptr when refused
    };
    // Only the capitals A-Z are folded: every other byte names its files as
    // it is, and a NUL or a slash is refused.
    const Case cases[] = {
        {0, nullptr},
        {15,
         "\x0fp\x0f"
         "1BK.KEY"},
        {'/', nullptr},
        {127,
         "\x7fp\x7f"
         "1BK.KEY"},
        {128,
         "\x80p\x80"
         "1BK.KEY"},
        {224,
         "\xe0p\xe0"
         "1BK.KEY"},
        {255,
         "\xffp\xff"
         "1BK.KEY"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Built from a count and a character so that byte 0 is kept; taken from a C string, the
        // answer would end there. Byte 127, for example, gives 7f, space, p, space, n, which names
        // 7f p 7f followed by 1BK.KEY.
        const std::string answers = std::string(1, static_cast<char>(c.byte)) + " p n";
        const RunResult run = run_durate(dir, answers);
        EXPECT_EQ(run.status, 255) << int{c.byte};
        const std::string expected =
            c.label == nullptr ? "\nVocale o consonante non valida: non da' un nome di file.\n"
                               : "\nLettura del file " + std::string(c.label) + "\nFile " +
                                     c.label + " non trovato\n";
        EXPECT_EQ(run.output, durate_prompt + expected) << int{c.byte};
        // Neither a refusal nor a missing first label file may leave a table behind.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << int{c.byte};
    }
    // The same bytes as the consonant and the gemination answer.
    for (int byte : {0, 15, 47, 127, 128, 224, 255}) {
        TempDir dir;
        const std::string b(1, static_cast<char>(byte));
        // One byte serves as both answers after a valid vowel. Only the status and the empty
        // directory are checked, since the text depends on whether the byte is refused or names a
        // file. The 47 in the list is the slash.
        const RunResult run = run_durate(dir, "a " + b + " " + b);
        EXPECT_EQ(run.status, 255) << int{byte};
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << int{byte};
    }
}

TEST(GuastiDurate, FoldedAnswersThatOnceNamedOtherFilesNowNameTheirOwn) {
    // Sc folds to sc on its own, byte by byte: "a Sc n" is ascia, not asa.
    TempDir dir;
    // Both types have complete label files, so folding the answer to the wrong type would still
    // succeed. It would show only in which table appears, hence the two checks on the names.
    write_labels("ascia");
    write_labels("asa");
    const RunResult run = run_durate(dir, "a Sc n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(test_support::file_exists("ascia.DUR"));
    EXPECT_FALSE(test_support::file_exists("asa.DUR"));
}

TEST(GuastiDurate, AnUnusualVowelByteNamesItsFiles) {
    TempDir dir;
    write_labels("\x7fp\x7f");
    const RunResult run = run_durate(dir, "\x7f p n");
    EXPECT_EQ(run.status, 0);
    // Each segment is 100 samples long (100 to 200, 200 to 300, 300 to 400) and is printed as
    // 10.0, so ten samples make one unit. The three add up to 30.0, and equal lengths give the
    // ratio 1.000. Four empty lines precede the first row.
    EXPECT_TRUE(read_file("\x7fp\x7f.DUR")
                    .starts_with("\r\n\r\n\r\n\r\n\x7fp\x7f"
                                 "1BK\t10.0\t10.0\t10.0\t30.0\t1.000\t\r\n"));
}

RunResult energia(const TempDir& dir) {
    return test_support::run_energia(dir);
}

// Only the end of the output is compared. It shows how far the run had come: label errors come
// before the signal is loaded, and spectrum errors after its "Fatto.".
TEST(GuastiEnergia, InputsThatCannotBeUsedEndTheRun) {
    struct Case {
        const char* name;
        void (*prepare)();
        std::string ending;
    };
    const Case cases[] = {
        {"label_is_a_directory",
         [] {
             unlink("AMA1BK.KEY");
             mkdir("AMA1BK.KEY", 0755);
         },
         "Errore nell'apertura del file AMA1BK.KEY \n"},
        {"label_is_a_fifo",
         [] {
             unlink("AMA1BK.KEY");
             mkfifo("AMA1BK.KEY", 0644);
         },
         "Errore nell'apertura del file AMA1BK.KEY \n"},
        {"label_is_empty", [] { write_file("AMA1BK.KEY", ""); },
         "PRONUNCIA NUMERO: 1\nErrore nella lettura del file AMA1BK.KEY \n"},
        {"signal_is_empty", [] { write_file("AMA1BK.SIG", ""); },
         "Fatto.\n\nSpazio esaurito in memoria per il segnale."},
        {"signal_below_256_samples", [] { write_file("AMA1BK.SIG", std::string(500, '\1')); },
         "Lettura del file AMA1BK.FFT \nSpazio insufficente in memoria."},
        {"signal_is_a_directory",
         [] {
             // The directory takes the name of the only signal present, so the run reports that
             // there are no signals at all instead of an error on this one.
             unlink("AMA1BK.SIG");
             mkdir("AMA1BK.SIG", 0755);
         },
         "Errore:non esistono file .sig\n"},
        {"spectrum_is_a_directory",
         [] {
             unlink("AMA1BK.FFT");
             mkdir("AMA1BK.FFT", 0755);
         },
         "Fatto.\n\nErrore nell'apertura del file AMA1BK.FFT \n"},
        {"spectrum_is_a_fifo",
         [] {
             unlink("AMA1BK.FFT");
             mkfifo("AMA1BK.FFT", 0644);
         },
         "Fatto.\n\nErrore nell'apertura del file AMA1BK.FFT \n"},
        {"spectrum_is_empty", [] { write_file("AMA1BK.FFT", ""); },
         "Lettura del file AMA1BK.FFT \nErrore nella lettura del file AMA1BK.FFT \n"},
        {"spectrum_one_byte_short",
         [] {
             // Dropping the last byte leaves everything before it intact. A read that comes up
             // short at the very end must be refused just as an empty file is.
             const std::string fft = read_file("AMA1BK.FFT");
             write_file("AMA1BK.FFT", fft.substr(0, fft.size() - 1));
         },
         "Lettura del file AMA1BK.FFT \nErrore nella lettura del file AMA1BK.FFT \n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Utterance().write();
        c.prepare();
        const RunResult run = energia(dir);
        EXPECT_EQ(run.status, 255) << c.name;
        EXPECT_TRUE(run.output.ends_with(c.ending)) << c.name << ": " << run.output;
    }
}

// A sample takes two bytes. 131070 bytes are 65535 samples, the most a 16-bit count can hold.
// 131071 add half a sample, which is ignored, so the same count and row are expected. 131072 would
// be 65536 samples and are refused.
TEST(GuastiEnergia, SignalSizesAtTheLimit) {
    struct Case {
        unsigned bytes;
        bool loaded;
    };
    for (const Case c : {Case{131070, true}, Case{131071, true}, Case{131072, false}}) {
        TempDir dir;
        Utterance u;
        // The fixture is written for the largest accepted length, so its labels and spectrum suit
        // the signal; only the signal file is then resized.
        u.samples = 65535;
        u.write();
        std::string signal = read_file("AMA1BK.SIG");
        signal.resize(c.bytes, '\x01');
        write_file("AMA1BK.SIG", signal);
        const RunResult run = energia(dir);
        if (c.loaded) {
            EXPECT_EQ(run.status, 0) << c.bytes;
            // 65535 divided by 128 is 511 with 127 samples left over, which matches the frame
            // count printed.
            EXPECT_THAT(run.output, HasSubstr("Num. di frame: 511\tNum. di campioni: 65535\t\n"));
            EXPECT_EQ(read_file("Energie.txt"),
                      "NOME\r\nAMA1BK\t76\t40\t81\t64\t84\t100\t81\t84\t\r\n");
        } else {
            EXPECT_EQ(run.status, 255) << c.bytes;
            EXPECT_TRUE(
                run.output.ends_with("Fatto.\n\nSpazio esaurito in memoria per il segnale."));
            // The heading is already in the table when the signal is refused, and no partial row
            // follows it.
            EXPECT_EQ(read_file("Energie.txt"), "NOME\r\n");
        }
    }
}

TEST(GuastiEnergia, BoundariesOfZeroAnd65535) {
    TempDir dir;
    Utterance u;
    // With 65535 samples the last index is 65534, so a boundary of 65535 lies just past the end,
    // while the range 0 to 65535 covers the signal exactly.
    u.samples = 65535;
    u.write();
    // Both blocks are replaced by pairs made of the two extremes, one of them reversed. The
    // midpoint of 0 and 65535 is 32767, rounded down: inside the signal as a sample, but far
    // beyond its 511 frames.
    write_file("AMA1BK.KEY",
               "frames\n0 0\n0 0\n0 65535\n65535 65535\n"
               "campioni\n0 0\n65535 65535\n0 65535\n65535 0\n");
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 0);
    // Range 0-65535: the whole signal, measured. Window at 0: refused.
    // Midpoint 32767: measured. Vowel midpoint 65535: refused, so no relative
    // energy. Frame midpoint 32767: beyond the spectrum.
    EXPECT_EQ(read_file("Energie.txt"), "NOME\r\nAMA1BK\t96\t47\t\t44\t\t\t\t\t\r\n");
    // Each of the two refusals prints this text without a line end, so the two copies stand back
    // to back. The run still ends with status 0, and the row keeps its nine tabs.
    EXPECT_THAT(run.output,
                HasSubstr("Errore nella funzione chiamata.Errore nella funzione chiamata."));
}

// A link or a FIFO planted in a table's name is refused in both modes,
// named on standard error, and left as it was: never followed, waited on or
// replaced.
TEST(Guasti, ATableThatIsNoRegularFileIsRefusedInBothModes) {
    for (const bool link : {false, true}) {
        for (const bool continua : {false, true}) {
            SCOPED_TRACE(std::string(link ? "link" : "fifo") + (continua ? " --continua" : ""));
            TempDir dir;
            Utterance().write();
            write_labels("apa");
            write_file("altrove", "intatto");
            for (const char* tabella : {"Energie.txt", "apa.DUR"}) {
                // Both tables are planted before either program runs, so the second run also works
                // beside what the first one has left.
                ASSERT_EQ(link ? symlink("altrove", tabella) : mkfifo(tabella, 0644), 0);
            }
            // The arguments are passed directly instead of through the helpers used above, so that
            // the option for the second mode can be added.
            std::vector<std::string> energia_args = {"--senza-pausa"};
            std::vector<std::string> durate_args = {"a", "p", "n"};
            if (continua) {
                energia_args.push_back("--continua");
                durate_args.push_back("--continua");
            }
            for (const auto& [programma, argomenti, tabella] :
                 {std::tuple{std::string(ENERGIA_BIN), energia_args, "Energie.txt"},
                  std::tuple{std::string(DURATE_BIN), durate_args, "apa.DUR"}}) {
                const RunResult run =
                    test_support::run_program(programma, argomenti, dir.path(), "");
                EXPECT_EQ(run.status, 255) << programma << run.output;
                EXPECT_THAT(run.errors,
                            HasSubstr(std::string(": ") + tabella + " non e' un file regolare (" +
                                      (link ? "un collegamento simbolico" : "una FIFO") + ")"))
                    << programma << ": " << run.errors;
                struct stat info {};
                // lstat looks at the name itself. stat would follow the link and report the
                // regular file behind it, hiding whether the link had been replaced.
                ASSERT_EQ(lstat(tabella, &info), 0);
                EXPECT_TRUE(link ? S_ISLNK(info.st_mode) : S_ISFIFO(info.st_mode)) << tabella;
            }
            EXPECT_EQ(read_file("altrove"), "intatto");
        }
    }
}

// Under a file size limit (ulimit -f) the write fails and is reported as a
// full disk is, and no row is cut: neither program is ended by the signal.
TEST(Guasti, AFileSizeLimitIsAFullDiskAndCutsNoRow) {
    // A row of the usual values takes 34 bytes, so sixty utterances need about 2000 bytes, twice
    // the limit set below. The table is bound to hit it partway through.
    TempDir dir;
    for (unsigned k = 0; k < 60; ++k) {
        Utterance u;
        char name[16];
        std::snprintf(name, sizeof name, "v%03uXY", k);
        u.name = name;
        u.write();
    }
    // Written before any limit is in force, so the fixtures themselves are complete.
    write_labels("apa");
    const RunResult energia_run = [&] {
        const test_support::FullDisk limite(1000, false);
        return energia(dir);
    }();
    EXPECT_EQ(energia_run.status, 255) << energia_run.output;
    const std::string tabella = read_file("Energie.txt");
    EXPECT_GT(tabella.size(), 0u);
    EXPECT_LE(tabella.size(), 1000u);
    EXPECT_TRUE(tabella.ends_with("\r\n")) << tabella;
    // After the heading, every line is a whole row of nine fields.
    for (std::size_t da = tabella.find("\r\n") + 2; da < tabella.size();) {
        const std::size_t fine = tabella.find("\r\n", da);
        const std::string riga = tabella.substr(da, fine - da);
        EXPECT_EQ(std::count(riga.begin(), riga.end(), '\t'), 9) << riga;
        da = fine + 2;
    }
    const RunResult durate_run = [&] {
        // A row of these labels takes 35 bytes and follows 8 bytes of empty lines, so the third
        // row would already pass 100.
        const test_support::FullDisk limite(100, false);
        return run_durate(dir, "a p n\n");
    }();
    EXPECT_EQ(durate_run.status, 255);
    EXPECT_THAT(durate_run.output, HasSubstr("Errore nella scrittura del file .DUR"))
        << durate_run.output;
    const std::string durate = read_file("apa.DUR");
    // An empty table is accepted here, unlike for energia above: what matters is that whatever was
    // written stops at the end of a line.
    EXPECT_TRUE(durate.empty() || durate.ends_with("\r\n")) << durate;
}

// Output that cannot be written is a failure that says so.
TEST(Guasti, StandardOutputThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    Utterance().write();
    write_labels("apa");
    for (const auto& [programma, argomenti] :
         {std::pair{std::string(ENERGIA_BIN), std::vector<std::string>{"--senza-pausa"}},
          std::pair{std::string(DURATE_BIN), std::vector<std::string>{"a", "p", "n"}}}) {
        // The last argument is where standard output goes. Writes to /dev/full fail with ENOSPC,
        // the source of the system text expected below, so the failure can only be seen on
        // standard error.
        const RunResult run =
            test_support::run_program(programma, argomenti, dir.path(), "", "/dev/full");
        EXPECT_NE(run.status, 0) << programma;
        EXPECT_THAT(run.errors,
                    HasSubstr(": l'uscita standard non si scrive: No space left on device"))
            << programma << ": " << run.errors;
    }
}

TEST(GuastiEnergia, TwoHundredUtterancesLoseNothing) {
    TempDir dir;
    std::string expected = "NOME\r\n";
    for (unsigned k = 0; k < 200; ++k) {
        Utterance u;
        char name[16];
        // The zero-padded number makes alphabetical order the same as counting order, v000XY to
        // v199XY, which is the order in which `expected` is built.
        std::snprintf(name, sizeof name, "v%03uXY", k);
        u.name = name;
        // The lengths cycle through seven values, 19200 to 19968 samples or 150 to 156 steps of
        // 128, so neighbouring utterances differ in size. The expected row stays the same, and
        // anything carried over from the previous signal could show up as a different value.
        u.samples = 19200 + 128 * (k % 7);
        u.write();
        expected += std::string(name) + "\t76\t40\t81\t64\t84\t100\t81\t84\t\r\n";
    }
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 0);
    // Comparing the whole table catches a row that is lost, repeated, altered or out of order.
    EXPECT_EQ(read_file("Energie.txt"), expected);
    EXPECT_TRUE(run.output.ends_with("Fatto.\n\nFine dell'elaborazione."));
}

}  // namespace
