// The durations tool's run, through swapped streams: the dialogue, the 18
// progress lines, the stop at the first failing label file and the closing
// line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "durate/esegui.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using test_support::Capture;
using test_support::Input;
using test_support::label_names;
using test_support::read_file;
using test_support::TempDir;

const std::string titolo =
    "\nCalcolo delle DURATE di segmenti di voce:\n\nInserire vocale, consonante e se geminata "
    "(s/n)\n";
// What follows the name in a row. The three segments last 100 samples each, 10.0 ms, so the total
// is 30.0 and the ratio of consonant to first vowel is 1.000.
const std::string riga = "\t10.0\t10.0\t10.0\t30.0\t1.000\t\r\n";

void scrivi_tipo(const std::string& tipo) {
    test_support::write_type_labels(tipo, [](unsigned) {
        return test_support::label_file({test_support::Pair{100, 200}, {200, 300}, {300, 400}});
    });
}

// `quante` counts the files announced, including one that then fails, so it can be one more than
// the rows in the table.
std::string letture(const std::string& tipo, std::size_t quante) {
    std::string testo;
    const std::vector<std::string> nomi = label_names(tipo, ".KEY");
    for (std::size_t k = 0; k < quante; ++k) {
        testo += "\nLettura del file " + nomi[k];
    }
    return testo;
}

std::string righe(const std::string& tipo, std::size_t quante) {
    std::string tabella = "\r\n\r\n\r\n\r\n";
    const std::vector<std::string> nomi = label_names(tipo, "");
    for (std::size_t k = 0; k < quante; ++k) {
        tabella += nomi[k] + riga;
    }
    return tabella;
}

// The run with the answers on `in`, its messages on `out`.
std::int16_t esegui(const Input& in, const Capture& out) {
    // Errors are captured apart and dropped, so the advice for a missing file does not mix with
    // the messages compared on `out`.
    Capture err;
    return durate::esegui(durate::Opzioni{}, {in.stream(), out.stream(), err.stream()});
}

TEST(EseguiDurate, ReadsTheAnswersAndWritesEighteenRows) {
    TempDir dir;
    scrivi_tipo("appa");
    // The text after the third answer shows how far the tool reads: had it taken the whole line,
    // the next character would be the r of "resto".
    Input in("a p s\nresto");
    Capture out;
    EXPECT_EQ(esegui(in, out), 0);
    EXPECT_EQ(out.text(), titolo + letture("appa", 18) + "\nEsecuzione riuscita.\nFine.\n");
    EXPECT_EQ(read_file("appa.DUR"), righe("appa", 18));
    EXPECT_EQ(std::fgetc(in.stream()), '\n');  // nothing is read past the third answer
}

// Five files announced, four rows kept: the table is not removed on failure, and the success line
// is absent because the loop ends early.
TEST(EseguiDurate, StopsAtTheFirstFailingLabelFileWithoutTheClosingLine) {
    TempDir dir;
    scrivi_tipo("apa");
    unlink("apa2OW.KEY");
    Input in("a p n");
    Capture out;
    // The function itself returns -1; as a process the same failure shows as 255.
    EXPECT_EQ(esegui(in, out), -1);
    EXPECT_EQ(out.text(), titolo + letture("apa", 5) + "\nFile apa2OW.KEY non trovato\n");
    EXPECT_EQ(read_file("apa.DUR"), righe("apa", 4));
}

// The check on the answers comes before any reading: with no label files here, an attempt would
// show as a "Lettura" line after the title.
TEST(EseguiDurate, IncompleteAnswersTouchNoFile) {
    TempDir dir;
    Input in("a p");
    Capture out;
    EXPECT_EQ(esegui(in, out), -1);
    EXPECT_EQ(out.text(),
              titolo + "\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n");
    EXPECT_FALSE(test_support::file_exists("apa.DUR"));
}

}  // namespace
