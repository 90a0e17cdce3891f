// vcv esporta: utterance files into a WAV file and a TextGrid, and back
// through vcv importa to the same bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "suono/suono.hpp"
#include "support/label_fixture.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"
#include "support/vcv_runner.hpp"
#include "textgrid/textgrid.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::read_file;
using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utterance;

// Returns the text after the line that holds "Campioni", so two label files can be compared
// without their headings and frame pairs. The text must contain that word with a CRLF after it.
std::string blocco_campioni(const std::string& etichetta) {
    return etichetta.substr(etichetta.find("\r\n", etichetta.find("Campioni")) + 2);
}

// The first import makes the reference files; export and second import must bring back the same
// ones. Two channels at 44100 Hz mean that the first pass has to convert, while the second must
// leave the samples untouched.
TEST(Esporta, ImportThenExportThenImportGivesBackTheSameSamplesAndBoundaries) {
    TempDir dir;
    test_support::write_sound("prima.wav", test_support::tone(44100, 2, 440.0, 0.5, 1.3));
    // Two boundaries fall between samples on purpose: 0.31234 s is sample 3123.4 and 0.80001 s is
    // 8000.1. The first import rounds them to 3123 and 8000, and the later passes must not move
    // them again.
    test_support::write_textgrid("prima.TextGrid", 1.3,
                                 {test_support::tier("phones", {0, 0.2, 0.31234, 0.5, 0.80001, 1.3},
                                                     {"", "a", "pp", "a", ""})});
    ASSERT_EQ(run_vcv({"importa", "prima.wav"}).status, 0);
    std::filesystem::create_directory("esportati");
    RunResult run = run_vcv({"esporta", "-o", "esportati", "prima"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "prima\nEsportate 1 pronunce; 0 non esportate.\n");
    const std::string griglia = read_file("esportati/prima.TextGrid");
    EXPECT_THAT(griglia, HasSubstr("name = \"VCV\""));
    // Sample 3123 at 10000 a second is 0.3123 s: the export gives the rounded boundary, not the
    // 0.31234 s of the first TextGrid.
    EXPECT_THAT(griglia, HasSubstr("xmax = 0.3123 \n            text = \"V1\""));

    std::filesystem::create_directory("di_nuovo");
    // No --livello here: the import has to accept the tier VCV and its labels V1, C and V2 as the
    // export wrote them.
    run = run_vcv({"importa", "-o", "di_nuovo", "esportati/prima.wav"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file("di_nuovo/prima.SIG"), read_file("prima.SIG"));
    // Whole label files would differ, because the first line names the tier: phones the first
    // time, VCV the second. The sample pairs are what must survive.
    EXPECT_EQ(blocco_campioni(read_file("di_nuovo/prima.KEY")),
              blocco_campioni(read_file("prima.KEY")));
    EXPECT_EQ(read_file("di_nuovo/prima.FFT"), read_file("prima.FFT"));
}

// A long recording is cut around its utterance; exported in its own time,
// the TextGrid's boundaries are the recording's, to the sample.
TEST(Esporta, InTheRecordingsTimeTheBoundariesAreThoseOfTheOriginalTextGrid) {
    TempDir dir;
    // The utterance runs from 5.2 to 5.8 s of ten. With 0.3 s kept on either side the cut goes
    // from 4.9 to 6.1 s, so sample 3000 of the cut is 5.2 s of the recording.
    test_support::write_sound("sessione.wav", test_support::tone(22050, 1, 440.0, 0.5, 10.0));
    test_support::write_textgrid(
        "sessione.TextGrid", 10.0,
        {test_support::tier("phones", {0, 5.2, 5.31234, 5.5, 5.80001, 10.0},
                            {"", "a", "pp", "a", ""})});
    ASSERT_EQ(run_vcv({"importa", "-o", "corpus", "sessione.wav"}).status, 0);
    std::filesystem::current_path("corpus");
    RunResult run = run_vcv({"esporta", "--tempo-originale", "-o", "fuori", "sessione"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // A WAV of the cut would start at 4.9 s of the recording, and the times in this TextGrid would
    // not fit it.
    EXPECT_FALSE(test_support::file_exists("fuori/sessione.wav")) << "the TextGrid alone";
    const platform::Result<textgrid::TextGrid> lettura =
        textgrid::leggi_textgrid(read_file("fuori/sessione.TextGrid"));
    ASSERT_TRUE(lettura) << lettura.reason();
    const auto& intervalli = lettura->livelli.at(0).intervalli;
    ASSERT_EQ(intervalli.size(), 5u);  // from 0, V1, C, V2, to the cut's end
    // The leading empty interval starts at the recording's 0, not at 4.9 s where the cut begins.
    EXPECT_EQ(intervalli[0].xmin, 0.0);
    // One sample at 10 kHz lasts 0.1 ms. Half of that as tolerance means the boundary must be the
    // nearest sample: 5.31234 s has to come back as 5.3123 s.
    const double campione = 1e-4;
    EXPECT_NEAR(intervalli[1].xmin, 5.2, campione / 2);
    EXPECT_NEAR(intervalli[2].xmin, 5.3123, campione / 2);
    EXPECT_NEAR(intervalli[3].xmin, 5.5, campione / 2);
    EXPECT_NEAR(intervalli[3].xmax, 5.8, campione / 2);
    EXPECT_NEAR(intervalli[4].xmax, 6.1, campione / 2) << "the cut ends a margin after V2";

    Utterance().write();  // a label file that says nothing of a recording
    // The way back to the recording's time needs the cut's start, which the import writes on the
    // label file's first line; without it the export refuses instead of assuming 0.
    run = run_vcv({"esporta", "--tempo-originale", "AMA1BK"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        run.errors.starts_with("AMA1BK.KEY:1: la prima riga non dice da quale "
                               "registrazione viene la pronuncia"))
        << run.errors;
}

// C starts at sample 2500 but V1 ends at 2000. A TextGrid tier has no holes, so the 500 samples
// between them become an interval with empty text, from 0.2 to 0.25 s.
TEST(Esporta, GapsBecomeEmptyIntervals) {
    TempDir dir;
    Utterance u;
    u.name = "gap";
    u.samples = 20000;
    u.write();
    test_support::write_file(
        "gap.KEY",
        test_support::LabelFile{
            {}, {test_support::Pair{0, 1000}, {1000, 2000}, {2500, 3000}, {3000, 20000}}}
            .text());
    ASSERT_EQ(run_vcv({"esporta", "gap.SIG"}).status, 0);
    const platform::Result<textgrid::TextGrid> lettura =
        textgrid::leggi_textgrid(read_file("gap.TextGrid"));
    ASSERT_TRUE(lettura) << lettura.reason();
    const textgrid::TextGrid& griglia = *lettura;
    EXPECT_EQ(griglia.xmax, 2.0);
    const auto& intervalli = griglia.livelli.at(0).intervalli;
    ASSERT_EQ(intervalli.size(), 5u);  // "", V1, "", C, V2: V2 runs to the end
    EXPECT_EQ(intervalli[0].testo, "");
    EXPECT_EQ(intervalli[1].testo, "V1");
    EXPECT_EQ(intervalli[2].testo, "");
    EXPECT_EQ(intervalli[2].xmin, 0.2);
    EXPECT_EQ(intervalli[2].xmax, 0.25);
    // V2 ends at sample 20000, the signal's length, so no sixth, empty interval follows it.
    EXPECT_EQ(intervalli[4].xmax, 2.0);
}

TEST(Esporta, RefusesPairsThatNoTextGridCanHoldWithTheFileAndLine) {
    struct Caso {
        const char* nome;
        // V1, C and V2 in samples; the pair before V1 is not given here.
        std::array<test_support::Pair, 3> segmenti;
        std::string errore;
    };
    const Caso casi[] = {
        {"overlap",
         {test_support::Pair{100, 900}, {800, 1000}, {1000, 1200}},
         "u.KEY:9: il segmento C comincia prima della fine del precedente\n"},
        {"end_before_start",
         {test_support::Pair{100, 900}, {900, 1000}, {1300, 1200}},
         "u.KEY:10: il segmento V2 finisce prima di cominciare o e' vuoto\n"},
        {"beyond_the_signal",
         {test_support::Pair{100, 900}, {900, 1000}, {1000, 19201}},
         "u.KEY:10: il segmento V2 finisce oltre il segnale (19200 campioni)\n"},
    };
    for (const Caso& caso : casi) {
        // A fresh folder for each case matters, since esporta without names takes the .SIG files
        // of the current folder.
        TempDir dir;
        Utterance u;
        u.name = "u";
        u.write();
        // Replaces the good label file that write() made, so the signal stays valid and the pairs
        // alone cause the refusal.
        test_support::write_file("u.KEY", test_support::label_file(caso.segmenti));
        const RunResult run = run_vcv({"esporta"});
        EXPECT_EQ(run.status, 1) << caso.nome;
        EXPECT_EQ(run.errors, caso.errore) << caso.nome;
        EXPECT_FALSE(test_support::file_exists("u.wav")) << caso.nome;
        EXPECT_FALSE(test_support::file_exists("u.TextGrid")) << caso.nome;
    }
}

TEST(Esporta, MissingFilesAndNothingToExport) {
    TempDir dir;
    RunResult run = run_vcv({"esporta"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vcv esporta: nessun file .SIG nella cartella corrente\n");
    // A name given without extension is looked up by its .SIG, and the message names that file.
    run = run_vcv({"esporta", "assente"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "assente.SIG: file non trovato\n");
}

// A link planted where the WAV goes is refused, and what it points to is left
// as it was: the WAV is made in memory and written as a new file.
TEST(Esporta, NeverWritesThroughAPlantedLink) {
    TempDir dir;
    Utterance u;
    u.write();
    test_support::write_file("altrove.txt", "di un altro");
    ASSERT_EQ(symlink("altrove.txt", "AMA1BK.wav"), 0);
    const RunResult run = run_vcv({"esporta", "AMA1BK"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "./AMA1BK.wav: ./AMA1BK.wav esiste e non e' un file regolare\n");
    EXPECT_EQ(read_file("altrove.txt"), "di un altro");
}

// The recording and its TextGrid are one group: when the TextGrid cannot
// be written, no WAV is left without it.
TEST(Esporta, NoWavIsLeftWithoutItsTextGrid) {
    TempDir dir;
    Utterance u;
    u.write();
    // A folder under the TextGrid's name makes that one file impossible to write, while nothing
    // hinders the WAV.
    ASSERT_EQ(mkdir("AMA1BK.TextGrid", 0755), 0);
    const RunResult run = run_vcv({"esporta", "AMA1BK"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(test_support::file_exists("AMA1BK.wav")) << run.errors;
}

}  // namespace
