// The built energia, run in temporary directories of generated utterances.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::read_file;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utterance;
using test_support::write_file;

using test_support::pause_prompt;
// Runs the built program on generated utterances and compares its exit status, its console and the
// bytes of Energie.txt. An utterance is a set of .KEY, .SIG and .FFT files; write_utterances makes
// numbered ones and table_of gives the table they should produce, so a test can remove or spoil
// one file and state how many rows remain. Successful runs end with status 0, including those
// where single measures fail; a file or table that cannot be used ends the run with 255.
const std::string& default_levels = test_support::utterance_levels;

// With the default empty input a pause meets end of input at once, and the run is expected to go
// on rather than wait.
RunResult energia(const TempDir& dir, const std::string& input = "") {
    return test_support::run_energia(dir, input);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // The search resumes one character after each hit, so overlapping matches count as well: "aa"
    // is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// Empty when `text` ends with `expected`; otherwise what it ends with instead.
std::string ending(const std::string& text, const std::string& expected) {
    // Returning the actual tail makes a failed comparison show it. The min keeps the start at 0
    // when the text is shorter than what was expected, where a plain subtraction would wrap.
    return text.ends_with(expected)
               ? ""
               : "ends with: " + text.substr(text.size() - std::min(text.size(), expected.size()));
}

// Writes `n` utterances u001AA, u002AA, ... with the default levels.
void write_utterances(unsigned n) {
    for (unsigned k = 1; k <= n; ++k) {
        char name[16];
        // Zero padding keeps the order of the names equal to the order of the numbers, on which
        // table_of relies, up to 999.
        std::snprintf(name, sizeof name, "u%03uAA", k);
        Utterance u;
        u.name = name;
        u.write();
    }
}

std::string table_of(unsigned n) {
    std::string table = "NOME\r\n";
    for (unsigned k = 1; k <= n; ++k) {
        // snprintf cuts the row at 63 characters, so longer default levels would need a larger
        // buffer here.
        char row[64];
        std::snprintf(row, sizeof row, "u%03uAA\t%s\r\n", k, default_levels.c_str());
        table += row;
    }
    return table;
}

TEST(Energia, ConsoleAndRowOfOneUtteranceByteForByte) {
    TempDir dir;
    Utterance().write();
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 0);
    // The frame bounds agree with the sample bounds at 128 samples a frame, truncated: 4000 / 128
    // = 31.25 gives 31 and 12000 / 128 = 93.75 gives 93. In the same way 150 frames make 19200
    // samples. The closing line has no line feed.
    EXPECT_EQ(run.output,
              "Lettura del file AMA1BK.KEY \t\tPRONUNCIA NUMERO: 1\n"
              "0\t31\n31\t62\n62\t93\n93\t125\n"
              "0\t4000\n4000\t8000\n8000\t12000\n12000\t16000\n"
              "Fatto.\n\n"
              "Lettura del file AMA1BK.SIG \n"
              "Num. di frame: 150\tNum. di campioni: 19200\t\nFatto.\n\n"
              "Lettura del file AMA1BK.FFT \n"
              "Fatto.\n\n"
              "Fine dell'elaborazione.");
    EXPECT_EQ(read_file("Energie.txt"), "NOME\r\nAMA1BK\t" + default_levels + "\r\n");
}

TEST(Energia, NoSignalFilesLeaveAnExistingTableUntouched) {
    TempDir dir;
    write_file("Energie.txt", "old rows\r\n");
    // A label without its signal does not make an utterance; nor do the directory and the hidden
    // file below, although their names end in .SIG.
    write_file("AMA1BK.KEY", Utterance().label());
    ASSERT_EQ(mkdir("dir.SIG", 0755), 0);
    write_file(".hidden.SIG", "xx");
    const RunResult run = energia(dir);
    // An exit value of -1 reaches the caller as its low eight bits, 255.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "Errore:non esistono file .sig\n");
    EXPECT_EQ(read_file("Energie.txt"), "old rows\r\n");
    unlink("Energie.txt");
    EXPECT_EQ(energia(dir).status, 255);
    EXPECT_FALSE(test_support::file_exists("Energie.txt"));  // nor is one created
}

TEST(Energia, PausesAfterEvery18thUtterance) {
    struct Case {
        unsigned utterances;
        std::size_t pauses;
    };
    // One below the limit, exactly on it, and one past its double: 37 holds two full groups of 18.
    for (const Case c : {Case{17, 0}, Case{18, 1}, Case{37, 2}}) {
        TempDir dir;
        write_utterances(c.utterances);
        const RunResult run = energia(dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(count(run.output, pause_prompt), c.pauses) << c.utterances;
        EXPECT_EQ(read_file("Energie.txt"), table_of(c.utterances));
        if (c.pauses > 0) {
            // The pause follows the 18th utterance, before the 19th begins.
            const std::size_t at = run.output.find(pause_prompt);
            const std::size_t eighteenth = run.output.find("PRONUNCIA NUMERO: 18\n");
            EXPECT_LT(eighteenth, at);
            // The line feed belongs to the searched text, so a longer number starting with 18
            // would not match; the utterance must be announced just once.
            EXPECT_EQ(run.output.find("PRONUNCIA NUMERO: 18\n", eighteenth + 1), std::string::npos);
            const std::size_t nineteenth = run.output.find("PRONUNCIA NUMERO: 19\n");
            if (c.utterances > 18) {
                ASSERT_NE(nineteenth, std::string::npos);
                EXPECT_GT(nineteenth, at);
            } else {
                EXPECT_EQ(nineteenth, std::string::npos);
            }
        }
        // With exactly 18 utterances the pause still comes, although no other follows, and stands
        // directly before the closing line.
        const std::string end = c.utterances == 18 ? pause_prompt + "Fine dell'elaborazione."
                                                   : "Fatto.\n\nFine dell'elaborazione.";
        EXPECT_EQ(ending(run.output, end), "") << c.utterances;
    }
}

TEST(Energia, AMissingFifthFileEndsTheRunAfterFourRows) {
    struct Case {
        const char* file;
        std::string message;
        // A missing label leaves nothing, so it must be opened before the row is begun. A missing
        // spectrum is met later, when the name and the six levels taken from the signal are
        // already in the table; they stay there without a line end.
        std::string partial_row;  // what the table holds of the fifth row
    };
    const Case cases[] = {
        {"u005AA.KEY", "\nFatto.\n\nErrore nell'apertura del file u005AA.KEY \n", ""},
        {"u005AA.FFT", "Fatto.\n\nErrore nell'apertura del file u005AA.FFT \n",
         "u005AA\t76\t40\t81\t64\t84\t100\t"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Six utterances, so that one with all its files follows the fifth and would show up if
        // the run went on.
        write_utterances(6);
        unlink(c.file);
        const RunResult run = energia(dir);
        EXPECT_EQ(run.status, 255) << c.file;
        EXPECT_EQ(ending(run.output, c.message), "") << c.file;
        EXPECT_EQ(read_file("Energie.txt"), table_of(4) + c.partial_row) << c.file;
    }
}

TEST(Energia, RefusedLabelFileEndsTheRun) {
    TempDir dir;
    write_utterances(2);
    // The third pair has one number and the file ends before a second can be found. The two pairs
    // read before it are already on the console when the error comes.
    write_file("u002AA.KEY", "frames\n0 31\n31 62\n62\n");
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ending(run.output,
                     "\nLettura del file u002AA.KEY \t\tPRONUNCIA NUMERO: 2\n0\t31\n31\t62\n"
                     "Errore nella lettura del file u002AA.KEY \n"),
              "");
    EXPECT_EQ(read_file("Energie.txt"), table_of(1));
}

TEST(Energia, UtteranceNamedByOneLetter) {
    TempDir dir;
    Utterance u;
    // A name without the usual vowel, digit and speaker layout still goes whole into the first
    // column.
    u.name = "X";
    u.write();
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file("Energie.txt"), "NOME\r\nX\t" + default_levels + "\r\n");
}

TEST(Energia, FindsEveryFileWhateverItsLetterCase) {
    TempDir dir;
    Utterance upper;
    upper.name = "APA1BK";
    upper.write();
    Utterance mixed;
    mixed.name = "apa2BK";
    mixed.sig_extension = ".sig";
    mixed.key_extension = ".Key";
    mixed.fft_extension = ".fft";
    mixed.write();
    // The existing table is found under its own spelling and must be rewritten in place, not
    // joined by a second file named Energie.txt.
    write_file("ENERGIE.TXT", "old\r\n");
    const RunResult run = energia(dir);
    EXPECT_EQ(run.status, 0) << run.output;
    // The message keeps the stem's letters but writes the extension as .KEY, although the file on
    // disk ends in .Key.
    EXPECT_THAT(run.output, HasSubstr("Lettura del file apa2BK.KEY \t\t"));
    EXPECT_EQ(read_file("ENERGIE.TXT"),
              "NOME\r\nAPA1BK\t" + default_levels + "\r\napa2BK\t" + default_levels + "\r\n");
}

TEST(Energia, FailedMeasuresKeepTheColumnsAligned) {
    struct Case {
        const char* name;
        unsigned bounds[5];
        int consonant_amplitude;
        std::string row;
        // Counts messages, not empty fields. The first case has two messages and three empty
        // fields, because the sixth field is derived from the fourth and fifth and drops out
        // silently when either is missing. With levels 64 and 84 it would be 10^((84 - 64) / 10) =
        // 100.
        std::size_t failures;
    };
    const Case cases[] = {
        // The consonant starts at sample 100: no window fits around it.
        {"window_before_the_start",
         {0, 50, 100, 12000, 16000},
         100,
         "80\t40\t\t64\t\t\t81\t84\t",
         2},
        // The consonant ends past the signal: no energy over it, no frame in the spectrum.
        {"range_past_the_end", {0, 4000, 8000, 38000, 39000}, 100, "\t\t81\t\t84\t\t\t\t", 3},
        // A silent consonant: its energy and its middle window have no level.
        {"digital_silence", {0, 4000, 8000, 12000, 16000}, 0, "\t\t81\t\t84\t\t81\t84\t", 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Utterance u;
        std::copy(std::begin(c.bounds), std::end(c.bounds), std::begin(u.bounds));
        u.consonant_amplitude = c.consonant_amplitude;
        u.write();
        const RunResult run = energia(dir);
        // A measure that fails costs its field only; the run goes on and reports success.
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(count(run.output, "Errore nella funzione chiamata."), c.failures) << c.name;
        EXPECT_EQ(read_file("Energie.txt"), "NOME\r\nAMA1BK\t" + c.row + "\r\n") << c.name;
    }
}

TEST(Energia, ASecondRunLeavesOneHeaderAndItsOwnRows) {
    TempDir dir;
    write_utterances(2);
    ASSERT_EQ(energia(dir).status, 0);
    // Only the signal goes, while the label and spectrum stay: utterances are found through their
    // .SIG files, so this one must vanish from the new table.
    unlink("u002AA.SIG");
    ASSERT_EQ(energia(dir).status, 0);
    EXPECT_EQ(read_file("Energie.txt"), table_of(1));
}

TEST(Energia, ATableThatCannotBeWrittenEndsTheRun) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. An ASSERT inside
        // one leaves that lambda only, not the test.
        void (*make)();
        std::string message;
        bool full_disk = false;
    };
    const Case cases[] = {
        {"full_disk", [] {}, "Errore nella scrittura del file Energie.txt\n", true},
        {"directory", [] { ASSERT_EQ(mkdir("Energie.txt", 0755), 0); },
         "Errore nell'apertura del file energie."},
        // A planted link is not followed: what it points to stays as it was.
        {"planted_link",
         [] {
             write_file("altrove", "intatto");
             ASSERT_EQ(symlink("altrove", "Energie.txt"), 0);
         },
         "Errore nell'apertura del file energie."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_utterances(1);
        c.make();
        // The inner scope ends the full-disk condition as soon as the program has finished, before
        // the results are checked and the next case writes its files.
        const RunResult run = [&] {
            const auto pieno =
                c.full_disk ? std::make_optional<test_support::FullDisk>() : std::nullopt;
            return energia(dir);
        }();
        EXPECT_EQ(run.status, 255) << c.name;
        // The whole output is the message, so the table has to be opened and its first write
        // checked before any utterance is read.
        EXPECT_EQ(run.output, c.message) << c.name;
        // True only for the link case, where following the link would have replaced the contents.
        if (test_support::file_exists("altrove")) {
            EXPECT_EQ(test_support::read_file("altrove"), "intatto") << c.name;
        }
    }
}

}  // namespace
