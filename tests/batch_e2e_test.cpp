// The batch options of both built programs: answers on the command line,
// every type at once, a design of one's own, keeping going past failures,
// no pauses and a quiet console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/label_fixture.hpp"
#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// How many temporary files a run left in the current directory.
std::size_t temporanei() {
    // Directory iteration also yields names that begin with a dot, so a leftover such as
    // .apa.DUR.tmp is counted.
    std::size_t n = 0;
    for (const auto& voce : std::filesystem::directory_iterator(".")) {
        n += voce.path().filename().string().ends_with(".tmp") ? 1 : 0;
    }
    return n;
}

using test_support::durate_prompt;
using test_support::file_exists;
using test_support::label_file;
using test_support::Pair;
using test_support::read_file;
using test_support::run_durate;
using test_support::run_energia;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utterance;
using test_support::write_file;

const std::string titolo = "\nCalcolo delle DURATE di segmenti di voce:";
// What follows the name in a row made from the labels 100-200, 200-300 and 300-400: each segment
// of 100 comes out as 10.0, the total as 30.0, and equal segments give the ratio 1.000.
const std::string riga_piena = "\t10.0\t10.0\t10.0\t30.0\t1.000\t\r\n";

// Every label file of the type gets the same three equal segments, so each row of its table is the
// name followed by `riga_piena`, whatever the speaker or repetition.
void scrivi_tipo(const std::string& tipo) {
    test_support::write_type_labels(tipo, [](unsigned) {
        return label_file({Pair{100, 200}, {200, 300}, {300, 400}});
    });
}

// The console lines expected while the files of `nomi` are read, in that order; a test that
// compares them checks the reading order too.
std::string letture(const std::vector<std::string>& nomi) {
    std::string testo;
    for (const std::string& nome : nomi) {
        testo += "\nLettura del file " + nome + ".KEY";
    }
    return testo;
}

// Runs the same answers twice, piped and then as arguments, and compares console and table. The
// piped output begins with the prompt, so that is cut off and the bare title put in its place; all
// the rest must match to the byte. The capital P selects the doubled consonant, hence appa.
TEST(DurateInBatch, AnswersAsArgumentsGiveThePipedRunWithoutThePrompt) {
    TempDir dir;
    scrivi_tipo("appa");
    const RunResult piped = run_durate(dir, "a P s\n");
    ASSERT_EQ(piped.status, 0);
    const std::string tabella = read_file("appa.DUR");
    // Without this the second comparison could pass on the table left by the first run.
    unlink("appa.DUR");
    const RunResult run = run_durate(dir, "questo non viene letto", {"a", "P", "s"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, titolo + piped.output.substr(durate_prompt.size()));
    EXPECT_EQ(read_file("appa.DUR"), tabella);
    // The same refusals and statuses as piped answers.
    EXPECT_EQ(run_durate(dir, "", {"a", "/", "n"}).status, 255);
    // No epe label exists here, so the run stops at the first file it looks for, speaker BK's
    // first repetition.
    EXPECT_EQ(run_durate(dir, "", {"e", "p", "n"}).output,
              titolo + "\nLettura del file epe1BK.KEY\nFile epe1BK.KEY non trovato\n");
}

// The types are written in the reverse of the expected order, so the order of creation cannot pass
// for sorting: "apa" comes before "az^a" because p is below z. The two stray label files must
// neither add a row nor make the run fail, which the count of 18 and the status 0 show.
TEST(DurateInBatch, EveryTypePresentGetsItsTableInByteOrder) {
    TempDir dir;
    scrivi_tipo("az^a");
    scrivi_tipo("apa");
    write_file("prova.KEY", label_file({Pair{1, 2}, {2, 3}, {3, 4}}));   // no type's name
    write_file("apa1XX.KEY", label_file({Pair{1, 2}, {2, 3}, {3, 4}}));  // no speaker's
    const RunResult run = run_durate(dir, "", {"--tutti"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.starts_with(titolo + "\nLettura del file apa1BK.KEY"));
    EXPECT_THAT(run.output, HasSubstr("\nLettura del file apa3JW.KEY\nTabella apa.DUR: 18 righe"
                                      "\nLettura del file az^a1BK.KEY"));
    EXPECT_TRUE(
        run.output.ends_with("\nTabella az^a.DUR: 18 righe\nEsecuzione riuscita.\nFine.\n"));
    // The table opens with four empty CR LF lines, 8 bytes, so the first row starts at offset 8
    // with its six-letter name.
    EXPECT_EQ(read_file("apa.DUR").substr(8, 6 + riga_piena.size()), "apa1BK" + riga_piena);
    EXPECT_TRUE(file_exists("az^a.DUR"));
    // With no label file at all there is no type to tabulate, and that counts as a failure, not as
    // an empty success.
    TempDir vuota;
    EXPECT_EQ(run_durate(vuota, "", {"--tutti"}).status, 255);
}

// Two speakers by two repetitions make four rows. ZZ is given before A1, against byte order, so
// the test fails if the speakers are sorted instead of kept as the option lists them; the
// repetitions run within each speaker.
TEST(DurateInBatch, TheDesignSetsTheSpeakersTheirOrderAndTheRepetitions) {
    TempDir dir;
    for (const char* nome : {"apa1ZZ", "apa2ZZ", "apa1A1", "apa2A1"}) {
        write_file(std::string(nome) + ".KEY",
                   label_file({Pair{100, 200}, {200, 300}, {300, 400}}));
    }
    const RunResult run =
        run_durate(dir, "", {"--parlanti", "ZZ,A1", "--ripetizioni", "2", "a", "p", "n"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, titolo + letture({"apa1ZZ", "apa2ZZ", "apa1A1", "apa2A1"}) +
                              "\nEsecuzione riuscita.\nFine.\n");
    EXPECT_EQ(read_file("apa.DUR"), "\r\n\r\n\r\n\r\napa1ZZ" + riga_piena + "apa2ZZ" + riga_piena +
                                        "apa1A1" + riga_piena + "apa2A1" + riga_piena);
}

// The directory's design file states the design when no option does; an
// option still wins, and a broken file stops the run before any table.
TEST(DurateInBatch, TheDesignFileOfTheDirectoryIsTheDesignWithoutOptions) {
    TempDir dir;
    for (const char* nome : {"apa1ZZ", "apa2ZZ", "apa1A1", "apa2A1", "apa3A1"}) {
        write_file(std::string(nome) + ".KEY",
                   label_file({Pair{100, 200}, {200, 300}, {300, 400}}));
    }
    write_file("disegno.txt", "# two speakers\nparlanti ZZ,A1\nripetizioni 2\n");
    RunResult run = run_durate(dir, "a p n\n", {});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with(letture({"apa1ZZ", "apa2ZZ", "apa1A1", "apa2A1"}) +
                                     "\nEsecuzione riuscita.\nFine.\n"))
        << run.output;
    // apa3A1 lies past the two repetitions: named once, with the way to include it.
    EXPECT_EQ(run.errors,
              "Fuori dal disegno (parlanti ZZ,A1, 2 ripetizioni): 1 pronuncia con "
              "ripetizione oltre 2; per includerle: --ripetizioni 3 o la riga "
              "'ripetizioni' di disegno.txt.\n");
    // Only the speakers are overridden: A1 has three label files but the table gets 2 rows, so the
    // repetitions still come from disegno.txt.
    run = run_durate(dir, "", {"--parlanti", "A1", "--tutti"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Tabella apa.DUR: 2 righe")) << run.output;

    // A semicolon does not separate codes, so 'ZZ;A1' is taken as a single code and refused.
    write_file("disegno.txt", "parlanti ZZ;A1\n");
    // Removes the table of the runs above, so that its absence at the end shows that the refused
    // run wrote none.
    unlink("apa.DUR");
    run = run_durate(dir, "", {"--tutti"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, titolo +
                              "\ndisegno.txt, riga 1: il codice di parlante 'ZZ;A1' non e' di "
                              "due lettere o cifre\n");
    EXPECT_FALSE(file_exists("apa.DUR"));
}

// A missing file and an invalid one each leave a row with the name and six tabs, as many as a full
// row has, so the columns stay aligned. Status 1 tells a finished run with failures from one that
// was stopped, which gives 255. The failures are listed again on standard error, and the older
// table is replaced.
TEST(DurateInBatch, KeepGoingWritesEveryRowAndListsTheFailures) {
    TempDir dir;
    scrivi_tipo("apa");
    write_file("apa.DUR", "vecchia\r\n");
    unlink("apa2OW.KEY");                            // in the middle
    // Two intervals where the other label files have three.
    write_file("apa3JW.KEY", "frames\n0 1\n1 2\n");  // at the end
    const RunResult run = run_durate(dir, "a p n", {"--continua"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("\nLettura del file apa2OW.KEY\nFile apa2OW.KEY non trovato\n"
                                      "\nLettura del file apa3OW.KEY"));
    EXPECT_TRUE(run.output.ends_with(
        "\nFile apa3JW.KEY non valido\n\nEsecuzione terminata con 2 file non elaborati.\nFine.\n"));
    EXPECT_EQ(run.errors,
              "File non elaborati:\n  apa2OW.KEY: non trovato\n"
              "  apa3JW.KEY: non valido\n");
    std::string attesa = "\r\n\r\n\r\n\r\n";
    for (const std::string& nome : test_support::label_names("apa", "")) {
        attesa += nome + (nome == "apa2OW" || nome == "apa3JW" ? "\t\t\t\t\t\t\r\n" : riga_piena);
    }
    EXPECT_EQ(read_file("apa.DUR"), attesa);
    EXPECT_EQ(temporanei(), 0u);
}

TEST(DurateInBatch, AnInterruptedRunLeavesTheOlderTableIntact) {
    TempDir dir;
    scrivi_tipo("apa");
    write_file("apa.DUR", "vecchia\r\n");
    // Comes after the labels and the older table are written, because writing fails while it is in
    // force.
    const test_support::FullDisk pieno;
    const RunResult run = run_durate(dir, "a p n", {"--continua"});
    // A failed write ends the run even with --continua, which passes over only the files that
    // cannot be read or used.
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(
        run.output.ends_with("\nErrore nella scrittura del file .DUR\nLa tabella apa.DUR "
                             "di prima resta com'era.\n"))
        << run.output;
    EXPECT_EQ(read_file("apa.DUR"), "vecchia\r\n");
}

// ---- energia ------------------------------------------------------------------

const std::string livelli = test_support::utterance_levels;

// Writes utterances u1AA, u2AA and so on into the current directory, all with the same content, so
// every measured row carries the same levels.
void scrivi_pronunce(unsigned quante) {
    for (unsigned k = 1; k <= quante; ++k) {
        Utterance u;
        u.name = "u" + std::to_string(k) + "AA";
        u.write();
    }
}

// Three kinds of loss in one run: a missing spectrum costs only the last two fields, while an
// empty signal or a missing label file costs the whole row. Intact utterances stand between and
// before them, so a failure that spilled over into the next row would show.
TEST(EnergiaInBatch, KeepGoingFillsTheRowsOfWhatCouldNotBeMeasured) {
    TempDir dir;
    scrivi_pronunce(5);
    write_file("Energie.txt", "vecchia\r\n");
    unlink("u2AA.FFT");          // fields 8 and 9 cannot be taken
    write_file("u3AA.SIG", "");  // no field can be taken
    unlink("u5AA.KEY");          // at the end: no field either
    const RunResult run = run_energia(dir, "", {"--continua"});
    EXPECT_EQ(run.status, 1);
    // The last six characters of the levels are fields 8 and 9 with their tabs; cutting them and
    // adding two tabs leaves both fields empty. u5AA keeps its row although its .KEY is gone.
    EXPECT_EQ(read_file("Energie.txt"), "NOME\r\nu1AA\t" + livelli + "\r\nu2AA\t" +
                                            livelli.substr(0, livelli.size() - 6) +
                                            "\t\t\r\nu3AA\t\t\t\t\t\t\t\t\t\r\nu4AA\t" + livelli +
                                            "\r\nu5AA\t\t\t\t\t\t\t\t\t\r\n");
    EXPECT_THAT(run.output, HasSubstr("Errore nell'apertura del file u2AA.FFT \n"));
    EXPECT_TRUE(
        run.output.ends_with("Errore nell'apertura del file u5AA.KEY \n"
                             "Fine dell'elaborazione."));
    EXPECT_EQ(run.errors,
              "\nPronunce non misurate:\n"
              "  u2AA.FFT: file .FFT mancante\n"
              "  u3AA.SIG: il segnale e' vuoto\n"
              "  u5AA.KEY: file non trovato\n");
    EXPECT_EQ(temporanei(), 0u);
}

TEST(EnergiaInBatch, AnInterruptedRunLeavesTheOlderTableIntact) {
    TempDir dir;
    scrivi_pronunce(2);
    write_file("Energie.txt", "vecchia\r\n");
    const test_support::FullDisk pieno;
    const RunResult run = run_energia(dir, "", {"--continua"});
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(run.output.ends_with("La tabella Energie.txt di prima resta com'era.\n"))
        << run.output;
    EXPECT_EQ(read_file("Energie.txt"), "vecchia\r\n");
}

// Links planted in a shared directory, at the names a run writes and at the
// temporary names an older build wrote: none is written through.
TEST(InBatch, KeepGoingRunsWriteThroughNoPlantedLink) {
    TempDir dir;
    scrivi_tipo("apa");
    scrivi_pronunce(2);
    write_file("altrove", "intatto");
    for (const char* link : {".apa.DUR.tmp", ".Energie.txt.tmp"}) {
        ASSERT_EQ(symlink("altrove", link), 0);
    }
    EXPECT_EQ(run_durate(dir, "a p n", {"--continua"}).status, 0);
    EXPECT_EQ(run_energia(dir, "", {"--continua", "--senza-pausa"}).status, 0);
    // A write through either link would have replaced this text.
    EXPECT_EQ(read_file("altrove"), "intatto");
    // Both tables must really have been written, or the untouched file above would prove nothing.
    EXPECT_TRUE(read_file("apa.DUR").starts_with("\r\n\r\n\r\n\r\napa1BK\t"));
    EXPECT_TRUE(read_file("Energie.txt").starts_with("NOME\r\n"));
}

// Nineteen utterances are enough to bring on one pause, as the -q run shows, so its absence in the
// first run is due to --senza-pausa. Quiet mode drops the progress lines but keeps errors, the
// pause and the closing line.
TEST(EnergiaInBatch, NoPauseAndAQuietConsole) {
    TempDir dir;
    scrivi_pronunce(19);
    unlink("u7AA.FFT");
    RunResult run = run_energia(dir, "", {"--senza-pausa", "--continua"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, Not(HasSubstr("Premere un tasto")));
    const std::string tabella = read_file("Energie.txt");
    run = run_energia(dir, "", {"-q", "--continua"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "Errore nell'apertura del file u7AA.FFT \n"
              "Premere un tasto per continuare . . .\nFine dell'elaborazione.");
    EXPECT_EQ(read_file("Energie.txt"), tabella);  // the same table, whatever is printed
    // Without --continua the first failure stops the run: status 255, and no closing line after
    // the error.
    run = run_energia(dir, "", {"--silenzioso", "--senza-pausa"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "Errore nell'apertura del file u7AA.FFT \n");
}

}  // namespace
