// The built durate, run in temporary directories of label files with its
// answers on standard input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/label_fixture.hpp"
#include "support/programs.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_support::file_exists;
using test_support::label_file;
using test_support::label_names;
using test_support::Pair;
using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;

const std::string& prompt = test_support::durate_prompt;

// Writes the 18 label files; utterance k has a first vowel of 100 + k samples.
void write_corpus(const std::string& type) {
    // Segments share their borders, so a change in the first vowel moves everything after it. For
    // k = 3 they are 1000-1103, 1103-2403 and 2403-3353: 103, 1300 and 950 samples, or 10.3, 130.0
    // and 95.0 ms at ten samples per ms.
    test_support::write_type_labels(type, [](unsigned k) {
        const unsigned v1 = 1000 + 100 + k;
        return label_file({Pair{1000, v1}, {v1, v1 + 1300}, {v1 + 1300, v1 + 2250}});
    });
}

// Fields 2 to 6 of row k, worked out by hand: V1 is 100 + k samples, so
// 10.0 to 11.7 ms; C 1300 samples, 130.0 ms; V2 950 samples, 95.0 ms; the
// total 235.0 + k/10 ms; the ratio 130 / V1 to three decimals (130 / 10.1 =
// 12.8712... gives 12.871, 130 / 10.7 = 12.14953... gives 12.150).
const char* const known_fields[18] = {
    "10.0\t130.0\t95.0\t235.0\t13.000", "10.1\t130.0\t95.0\t235.1\t12.871",
    "10.2\t130.0\t95.0\t235.2\t12.745", "10.3\t130.0\t95.0\t235.3\t12.621",
    "10.4\t130.0\t95.0\t235.4\t12.500", "10.5\t130.0\t95.0\t235.5\t12.381",
    "10.6\t130.0\t95.0\t235.6\t12.264", "10.7\t130.0\t95.0\t235.7\t12.150",
    "10.8\t130.0\t95.0\t235.8\t12.037", "10.9\t130.0\t95.0\t235.9\t11.927",
    "11.0\t130.0\t95.0\t236.0\t11.818", "11.1\t130.0\t95.0\t236.1\t11.712",
    "11.2\t130.0\t95.0\t236.2\t11.607", "11.3\t130.0\t95.0\t236.3\t11.504",
    "11.4\t130.0\t95.0\t236.4\t11.404", "11.5\t130.0\t95.0\t236.5\t11.304",
    "11.6\t130.0\t95.0\t236.6\t11.207", "11.7\t130.0\t95.0\t236.7\t11.111",
};

// The file that fails counts too, because its line is printed before it is opened. Each line
// begins with the line feed instead of ending with it, so the message that follows brings its own.
std::string progress(const std::vector<std::string>& names, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "\nLettura del file " + names[i];
    }
    return text;
}

// The table after the first `count` rows of a corpus written by write_corpus.
std::string expected_table(const std::vector<std::string>& names, unsigned count,
                           std::size_t name_length) {
    // Four empty lines, 8 bytes, come before the first row; the tests below skip them by that
    // number. name_length cuts ".KEY" off the file name: 7 for appa1BK.
    std::string table = "\r\n\r\n\r\n\r\n";
    for (unsigned k = 0; k < count; ++k) {
        table += names[k].substr(0, name_length) + "\t" + known_fields[k] + "\t\r\n";
    }
    return table;
}

RunResult durate(const TempDir& dir, const std::string& answers) {
    return test_support::run_durate(dir, answers);
}

TEST(Durate, CompleteRunWritesEighteenRowsInSpeakerOrder) {
    TempDir dir;
    write_corpus("appa");
    // Upper-case answers must still give the lower-case type, both for the label files and for
    // appa.DUR.
    const RunResult run = durate(dir, "A P S\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> names = label_names("appa", ".KEY");
    EXPECT_EQ(run.output, prompt + progress(names, 18) + "\nEsecuzione riuscita.\nFine.\n");
    const std::string table = read_file("appa.DUR");
    // 8 bytes of empty lines and 39 of the first row: 8 for the name and its tab, 29 for the five
    // fields with theirs, 2 for the line end. Spelling the row out here checks the table without
    // relying on expected_table.
    EXPECT_EQ(table.substr(0, 8 + 39),
              "\r\n\r\n\r\n\r\nappa1BK\t10.0\t130.0\t95.0\t235.0\t13.000\t\r\n");
    EXPECT_EQ(table, expected_table(names, 18, 7));
}

TEST(Durate, AnswersOnSeveralLinesAndTheLongestNames) {
    TempDir dir;
    write_corpus("ascia");
    // Answers are separated by any white space, blank lines included, and "no" counts as n. The i
    // of ascia is supplied by the tool: the user types only sc.
    const RunResult run = durate(dir, "a\nsc\n\nno\n");
    EXPECT_EQ(run.status, 0);
    const std::string table = read_file("ascia.DUR");
    // Here 17 bytes: the 8 of the empty lines and 9 for ascia1BK with its tab.
    EXPECT_EQ(table.substr(0, 4 + 4 + 9), "\r\n\r\n\r\n\r\nascia1BK\t");
    EXPECT_THAT(table, HasSubstr("\r\nascia3JW\t"));
}

TEST(Durate, MissingFifthLabelFileEndsTheRunAfterFourRows) {
    TempDir dir;
    write_corpus("appa");
    // The fifth name, since the three repetitions of BK come before those of OW. Five files are
    // announced and four rows written, and those rows stay in the table after the failure.
    unlink("appa2OW.KEY");
    const RunResult run = durate(dir, "a p s");
    // The run ends with -1, of which the shell-visible exit status keeps the low eight bits: 255.
    EXPECT_EQ(run.status, 255);
    const std::vector<std::string> names = label_names("appa", ".KEY");
    EXPECT_EQ(run.output, prompt + progress(names, 5) + "\nFile appa2OW.KEY non trovato\n");
    EXPECT_EQ(read_file("appa.DUR"), expected_table(names, 4, 7));
    // The way on, on standard error.
    EXPECT_EQ(run.errors,
              "durate: il disegno (parlanti BK,OW,RY,FR,HT,JW, 3 ripetizioni) vuole appa2OW.KEY, "
              "non trovato. Per andare avanti: aggiungi il file, o togli OW da --parlanti o dalla "
              "riga 'parlanti' di disegno.txt, o rilancia con --continua, che ne lascia vuota la "
              "riga.\n");
}

// The table is opened only once the first label file has been read. A mistyped type therefore
// costs nothing: the old table is still whole after the first run.
TEST(Durate, FirstCallEmptiesAnExistingTableButAMissingFirstFileLeavesIt) {
    TempDir dir;
    write_file("apa.DUR", "old\r\n");
    RunResult run = durate(dir, "a p n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, prompt + "\nLettura del file apa1BK.KEY\nFile apa1BK.KEY non trovato\n");
    EXPECT_EQ(read_file("apa.DUR"), "old\r\n");

    // Same directory, now with label files: the first row replaces the old content instead of
    // being added after it.
    write_corpus("apa");
    run = durate(dir, "a p n");
    EXPECT_EQ(run.status, 0);
    const std::string table = read_file("apa.DUR");
    EXPECT_EQ(table.substr(0, 8), "\r\n\r\n\r\n\r\n");
    EXPECT_THAT(table, Not(HasSubstr("old")));
}

TEST(Durate, FindsUpperCaseFilesAndRewritesAnUpperCaseTable) {
    TempDir dir;
    write_corpus("APA");
    for (std::string& name : label_names("APA", ".KEY")) {
        // Swaps the extension only, giving APA1BK.key, so neither the type nor the extension has
        // the case the tool itself would write.
        rename(name.c_str(), (name.substr(0, name.size() - 4) + ".key").c_str());
    }
    write_file("APA.dur", "old\r\n");
    const RunResult run = durate(dir, "a p n");
    EXPECT_EQ(run.status, 0) << run.output;
    // An existing table is rewritten under the name it has on disk. A second one, apa.DUR, would
    // leave the old results beside the new; the rows inside still use the lower-case type.
    EXPECT_FALSE(file_exists("apa.DUR"));
    const std::string table = read_file("APA.dur");
    EXPECT_EQ(table.substr(0, 15), "\r\n\r\n\r\n\r\napa1BK\t");
}

TEST(Durate, RefusedLabelFileEndsTheRunWithItsName) {
    TempDir dir;
    write_corpus("apa");
    // The frame block is complete, but the third sample pair has a start, 200, and no end.
    write_file("apa2BK.KEY", "frames\n0 1\n1 2\n2 3\n3 4\ncampioni\n0 100\n100 200\n200\n");
    const RunResult run = durate(dir, "a p n");
    EXPECT_EQ(run.status, 255);
    EXPECT_THAT(run.output,
                HasSubstr("\nLettura del file apa2BK.KEY\nFile apa2BK.KEY non valido\n"));
    const std::string table = read_file("apa.DUR");
    // The first line end after the 8 opening bytes must also be the last two bytes of the table.
    // With one row of 38 bytes the table has 46, so it is found at 46 - 8 - 2 = 36.
    EXPECT_EQ(table.substr(8).find("\r\n"), table.size() - 8 - 2);  // one row only
}

TEST(Durate, EndOfInputOrAnUnsafeAnswerTouchesNoFile) {
    struct Case {
        std::string answers;
        std::string message;
    };
    // The length 5 keeps the zero byte inside the string. Without it the text would stop at "a "
    // and the case would only repeat the incomplete answers.
    const Case cases[] = {
        {"", "\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n"},
        {"a p", "\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n"},
        {"/ p n", "\nVocale o consonante non valida: non da' un nome di file.\n"},
        {std::string("a \0 n", 5), "\nVocale o consonante non valida: non da' un nome di file.\n"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so the emptiness check speaks of this run alone.
        TempDir dir;
        const RunResult run = durate(dir, c.answers);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.output, prompt + c.message);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST(Durate, ATableOnAFullDiskIsReported) {
    TempDir dir;
    write_corpus("apa");
    // Declared after the label files are written, so that they are complete before writing begins
    // to fail. The expected output has a single progress line: the error is noticed at the first
    // row, not at the end of the run.
    const test_support::FullDisk pieno;
    const RunResult run = durate(dir, "a p n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output,
              prompt + "\nLettura del file apa1BK.KEY\nErrore nella scrittura del file .DUR");
}

TEST(Programmi, HelpAndVersion) {
    for (const std::string program : {DURATE_BIN, ENERGIA_BIN}) {
        // The usage and version lines are expected to begin with the program's file name, so
        // renaming a binary means changing its texts too.
        const std::string name = std::filesystem::path(program).filename().string();
        TempDir dir;
        for (const char* help : {"--help", "-h"}) {
            const RunResult run = run_program(program, {help}, dir.path(), "");
            EXPECT_EQ(run.status, 0) << name;
            EXPECT_TRUE(run.output.starts_with("Uso: " + name + " [")) << name;
            EXPECT_THAT(run.output, HasSubstr("Stato di uscita: 0 tutto scritto; 1 finito con"))
                << name;
        }
        RunResult run = run_program(program, {"--version"}, dir.path(), "");
        EXPECT_EQ(run.status, 0) << name;
        // Only the major version is fixed, so a new minor version does not break the test.
        EXPECT_TRUE(run.output.starts_with(name + " 1.")) << name;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << name;
    }
}

}  // namespace
