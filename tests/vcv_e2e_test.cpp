// The built vcv end to end: recordings of several rates, channel counts and
// formats imported, then durate and energia run on what it wrote; and Praat,
// when it is installed, opens what vcv esporta writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "support/programs.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::TempDir;

// apa by speaker BK, repetitions 1 to 3, at three rates and formats.
void scrivi_registrazioni() {
    // The file name and the libsndfile format are given separately, so the extension and the
    // format in each row must be kept in agreement by hand.
    struct Registrazione {
        const char* nome;
        int frequenza, canali, formato;
    };
    // Rates, channel counts, containers and sample widths differ from row to row, while the
    // boundaries written below are the same. Imports that agree on the durations therefore show
    // that none of these differences shifts them.
    const Registrazione registrazioni[] = {
        {"apa1BK.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"apa2BK.flac", 16000, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"apa3BK.aiff", 48000, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    };
    for (const Registrazione& r : registrazioni) {
        test_support::Sound suono = test_support::tone(r.frequenza, r.canali, 250.0, 0.3, 0.8);
        suono.format = r.formato;
        test_support::write_sound(r.nome, suono);
        // Dropping the extension puts apa2BK.TextGrid beside apa2BK.flac: the sound and its labels
        // share a name and differ only in extension.
        const std::string base = std::filesystem::path(r.nome).stem().string();
        // The labelled intervals last 0.25 - 0.1 = 150 ms for V1, 0.4 - 0.25 = 150 ms for C and
        // 0.6 - 0.4 = 200 ms for V2. The tests below expect these figures, so changing a boundary
        // here means changing them too.
        test_support::write_textgrid(
            base + ".TextGrid", 0.8,
            {test_support::tier("phones", {0, 0.1, 0.25, 0.4, 0.6, 0.8}, {"", "a", "p", "a", ""})});
    }
}

TEST(VcvE2e, ImportedRecordingsGoThroughDurateAndEnergia) {
    TempDir dir;
    std::filesystem::create_directory("corpus");
    // The fixture and read_file use relative names, while the programs are given their directory
    // explicitly; moving the test itself into corpus makes both work in the same folder.
    std::filesystem::current_path("corpus");
    scrivi_registrazioni();
    RunResult run = run_program(VCV_BIN, {"importa", "."}, dir.path() + "/corpus", "");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "apa1BK\tV1 150.0 ms\tC 150.0 ms\tV2 200.0 ms\n"
              "apa2BK\tV1 150.0 ms\tC 150.0 ms\tV2 200.0 ms\n"
              "apa3BK\tV1 150.0 ms\tC 150.0 ms\tV2 200.0 ms\n"
              "Importate 3 pronunce; 0 non importate.\n"
              "Disegno in disegno.txt: parlanti BK, 3 ripetizioni.\n");
    EXPECT_EQ(read_file("disegno.txt"),
              "# Disegno dello studio: i parlanti nell'ordine delle righe e le ripetizioni\n"
              "# per tipo. Lo scrive vcv importa; si puo' modificare.\n"
              "parlanti BK\nripetizioni 3\n");

    // The design file says the study is BK's three repetitions: durate
    // reads just those, with no option.
    run = run_program(DURATE_BIN, {}, dir.path() + "/corpus", "a p n\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("\nEsecuzione riuscita.\nFine.\n")) << run.output;
    // Four empty lines come before the rows, and lines end in CR LF. After the name come V1, C and
    // V2 in ms and then their sum, 150 + 150 + 200 = 500.
    EXPECT_EQ(read_file("apa.DUR"),
              "\r\n\r\n\r\n\r\n"
              "apa1BK\t150.0\t150.0\t200.0\t500.0\t1.000\t\r\n"
              "apa2BK\t150.0\t150.0\t200.0\t500.0\t1.000\t\r\n"
              "apa3BK\t150.0\t150.0\t200.0\t500.0\t1.000\t\r\n");

    run = run_program(ENERGIA_BIN, {}, dir.path() + "/corpus", "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Errore"))) << run.output;
    const std::string tabella = read_file("Energie.txt");
    // The leading line break ties the name to the start of a row, and the tab after it ends the
    // name, so a longer name cannot match.
    for (const char* nome : {"\r\napa1BK\t", "\r\napa2BK\t", "\r\napa3BK\t"}) {
        const std::size_t riga = tabella.find(nome);
        // Must stop the test: the substr below would otherwise start from a position computed out
        // of npos.
        ASSERT_NE(riga, std::string::npos) << nome;
        // Starts past the line break matched by the search. The length is counted from riga, two
        // characters earlier, so the row's own closing CR LF is included, which does not alter the
        // count of tabs.
        const std::string campi = tabella.substr(riga + 2, tabella.find("\r\n", riga + 2) - riga);
        EXPECT_EQ(std::count(campi.begin(), campi.end(), '\t'), 9) << campi;
        // Two tabs in a row would be an empty field, which the count of nine alone would let
        // through.
        EXPECT_THAT(campi, Not(HasSubstr("\t\t"))) << campi;  // every measure taken
    }
}

// A study of the phonetician's own speakers, LP and PC, three repetitions
// of apa and appa: once imported, every tool reads the whole study from the
// design file, with no option.
TEST(VcvE2e, AStudyOfOtherSpeakersRunsThroughEveryToolWithNoOption) {
    TempDir dir;
    std::filesystem::create_directory("registrazioni");
    // PC is written first although LP is expected first in the design, so the order of creation is
    // not what the test relies on. Two speakers, two types and three repetitions make the 12
    // recordings.
    for (const char* parlante : {"PC", "LP"}) {
        for (const char* tipo : {"apa", "appa"}) {
            for (int r = 1; r <= 3; ++r) {
                const std::string nome =
                    "registrazioni/" + std::string(tipo) + std::to_string(r) + parlante;
                test_support::write_sound(nome + ".wav",
                                          test_support::tone(22050, 1, 250.0, 0.3, 0.8));
                test_support::write_textgrid(
                    nome + ".TextGrid", 0.8,
                    {test_support::tier("phones", {0, 0.1, 0.25, 0.4, 0.6, 0.8},
                                        {"", "a", "p", "a", ""})});
            }
        }
    }
    std::filesystem::create_directory("corpus");
    RunResult run =
        run_program(VCV_BIN, {"importa", "-o", "corpus", "registrazioni"}, dir.path(), "");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The speakers in the order first imported: the recordings' byte order.
    EXPECT_TRUE(
        run.output.ends_with("Importate 12 pronunce; 0 non importate.\n"
                             "Disegno in corpus/disegno.txt: parlanti LP,PC, 3 "
                             "ripetizioni.\n"))
        << run.output;

    const std::string corpus = dir.path() + "/corpus";
    run = run_program(DURATE_BIN, {"--tutti"}, corpus, "");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    // Six rows are two speakers by three repetitions; a table limited to one speaker would have
    // three.
    EXPECT_THAT(run.output, HasSubstr("\nTabella apa.DUR: 6 righe")) << run.output;
    EXPECT_THAT(run.output, HasSubstr("\nTabella appa.DUR: 6 righe")) << run.output;
    EXPECT_EQ(run.errors, "");
    // LP's row comes first, in the order of the design file's parlanti line.
    EXPECT_TRUE(read_file("corpus/apa.DUR").starts_with("\r\n\r\n\r\n\r\napa1LP\t"));
    ASSERT_EQ(run_program(ENERGIA_BIN, {"-q"}, corpus, "").status, 0);

    run = run_program(VCV_BIN, {"verifica", "corpus"}, dir.path(), "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Controllate 12 pronunce: 0 errori, 0 avvisi.\n");

    run = run_program(VCV_BIN, {"riepilogo", "corpus"}, dir.path(), "");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string tsv = read_file("corpus/riepilogo.tsv");
    // Each row begins with the type, the speaker and the number of pronunciations: 3 for one
    // speaker, 6 for "tutti", which joins LP and PC.
    for (const char* riga : {"\napa\tLP\t3\t", "\napa\tPC\t3\t", "\napa\ttutti\t6\t",
                             "\nappa\tLP\t3\t", "\nappa\ttutti\t6\t"}) {
        EXPECT_THAT(tsv, HasSubstr(riga)) << riga;
    }

    // Without the design file the default six speakers find none of these:
    // each tool says so once, and how to include them.
    std::filesystem::remove("corpus/disegno.txt");
    // Both programs must give this same text: durate prints it alone, vcv riepilogo after its own
    // name.
    const std::string come =
        "Fuori dal disegno (parlanti BK,OW,RY,FR,HT,JW, 3 ripetizioni): 12 "
        "pronunce dei parlanti LP, PC; per includerle: --parlanti LP,PC o la riga "
        "'parlanti' di disegno.txt.";
    run = run_program(DURATE_BIN, {"--tutti"}, corpus, "");
    // Not the 2 of bad usage: the arguments are accepted, but no pronunciation belongs to the
    // default design.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.errors, come + "\n");
    // Reads the tables left in corpus by the earlier durate and energia runs, so this step depends
    // on their having been made while the design file was there.
    run = run_program(VCV_BIN, {"riepilogo", "corpus"}, dir.path(), "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vcv riepilogo: " + come +
                              "\nvcv riepilogo: nessuna riga delle tabelle di corpus e' del "
                              "disegno\n");
    // Follows the advice in the message: naming the speakers by option replaces the removed design
    // file, and the rows of LP and PC are found again in the same tables.
    run = run_program(VCV_BIN, {"riepilogo", "--parlanti", "LP,PC", "corpus"}, dir.path(), "");
    EXPECT_EQ(run.status, 0) << run.errors;
}

TEST(VcvE2e, PraatOpensWhatEsportaWrites) {
    const std::string praat = PRAAT_BIN;
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so both that
    // and an empty path count as no Praat, and the test is skipped, not failed.
    if (praat.empty() || praat.ends_with("NOTFOUND")) {
        GTEST_SKIP() << "Praat is not installed";
    }
    TempDir dir;
    scrivi_registrazioni();
    ASSERT_EQ(run_program(VCV_BIN, {"importa", "."}, dir.path(), "").status, 0);
    std::filesystem::create_directory("out");
    // apa2BK is the 16000 Hz mono FLAC recording, so the 10000 Hz WAV expected below also shows
    // that its rate and format were changed on the way.
    ASSERT_EQ(run_program(VCV_BIN, {"esporta", "-o", "out", "apa2BK"}, dir.path(), "").status, 0);
    // The script prints one value per line, in the order the expected output lists them.
    // writeInfoLine clears the output before writing, so it must come first, with appendInfoLine
    // after it.
    test_support::write_file("apri.praat",
                             "s = Read from file: \"out/apa2BK.wav\"\n"
                             "frequenza = Get sampling frequency\n"
                             "g = Read from file: \"out/apa2BK.TextGrid\"\n"
                             "intervalli = Get number of intervals: 1\n"
                             "etichetta$ = Get label of interval: 1, 2\n"
                             "inizio = Get start time of interval: 1, 3\n"
                             "writeInfoLine: frequenza\n"
                             "appendInfoLine: intervalli\n"
                             "appendInfoLine: etichetta$\n"
                             "appendInfoLine: inizio\n");
    const RunResult run = run_program(praat, {"--run", "apri.praat"}, dir.path(), "");
    EXPECT_EQ(run.status, 0) << run.errors;
    // Five intervals are V1, C and V2 with an unlabelled one on each side. The second is therefore
    // V1, and the third starts at the V1/C boundary, 0.25 s, unchanged from the fixture.
    EXPECT_EQ(run.output, "10000\n5\nV1\n0.25\n");
}

}  // namespace
