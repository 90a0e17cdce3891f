// The whole outputs of the built programs on a tiny corpus, byte for byte
// against the files committed in tests/golden/attesi/: the duration table,
// the energy table, the check of the corpus and the study's summary, with
// what each program prints and its exit status, and the study's long table.
//
// The corpus, tests/golden/corpus/, holds five utterances of apa. They were
// written by `mkcorpus --tipi apa --quante 5` and then cut: each signal to
// 3000 samples from a frame boundary (sample 1024, 1152 for apa1OW), its
// spectrum file to the records of the frames kept, its boundaries moved by
// the same amount (and the second vowel ended at the end of the signal),
// the frame block the sample block divided by 128. Then:
//   apa1BK, apa2BK  measure cleanly;
//   apa1OW          has its consonant's samples set to 0 (digital silence:
//                   fields 2, 3, 5 and 7 stay empty; its spectrum file is
//                   still that of the recording as it was);
//   apa2OW          has no spectrum file (fields 8 and 9 stay empty);
//   apa3BK          is cut to 2000 samples from sample 768, inside its
//                   consonant, with its boundaries left beyond the signal
//                   (fields 2, 3, 5, 7, 8 and 9 stay empty);
//   apa3OW          does not exist (an empty row in the duration table).
//
// After a deliberate change of what the programs write, regenerate the
// expected files with
//   VCV_RIGENERA=1 build/bin/vcv_tests --gtest_filter='Golden*'
// and read the difference (git diff tests/golden) before committing it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::TempDir;

const std::string golden = GOLDEN_DIR;

// The design of the corpus: two speakers, three repetitions.
const std::vector<std::string> disegno = {"--parlanti", "BK,OW", "--ripetizioni", "3"};

bool rigenera() {
    const char* valore = std::getenv("VCV_RIGENERA");
    return valore != nullptr && std::string(valore) == "1";
}

// Compares `effettivo` with the expected file `nome`; with VCV_RIGENERA=1
// writes it there instead. The only place where expected files are written.
void confronta(const std::string& nome, const std::string& effettivo) {
    const std::string atteso = golden + "/attesi/" + nome;
    if (rigenera()) {
        test_support::write_file(atteso, effettivo);
        return;
    }
    ASSERT_TRUE(test_support::file_exists(atteso)) << atteso;
    EXPECT_EQ(effettivo, read_file(atteso)) << nome;
}

std::vector<std::string> unisci(std::vector<std::string> primi,
                                const std::vector<std::string>& poi) {
    primi.insert(primi.end(), poi.begin(), poi.end());
    return primi;
}

// A copy of the corpus in a temporary directory, as `corpus/`.
class Golden : public testing::Test {
  protected:
    Golden() { std::filesystem::copy(golden + "/corpus", cartella()); }

    std::string cartella() const { return dir_.path() + "/corpus"; }

    RunResult durate() const {
        return run_program(DURATE_BIN, unisci(disegno, {"--continua", "a", "p", "n"}), cartella(),
                           "");
    }
    RunResult energia() const {
        return run_program(ENERGIA_BIN, {"--continua", "--senza-pausa"}, cartella(), "");
    }
    // vcv COMANDO, the design, OPZIONI, corpus: run beside the corpus.
    RunResult vcv(const std::string& comando, const std::vector<std::string>& opzioni = {}) const {
        return run_program(VCV_BIN, unisci(unisci({comando}, disegno), unisci(opzioni, {"corpus"})),
                           dir_.path(), "");
    }

    // What `programma` printed, as `programma.stdout` and `.stderr`, and
    // the table it wrote.
    void confronta_corsa(const std::string& programma, const RunResult& run,
                         const std::string& tabella) const {
        confronta(programma + ".stdout", run.output);
        confronta(programma + ".stderr", run.errors);
        confronta(tabella, read_file(cartella() + "/" + tabella));
    }

  private:
    TempDir dir_;
};

TEST_F(Golden, DurateWritesTheRowsAndAnEmptyRowForTheMissingFile) {
    const RunResult run = durate();
    EXPECT_EQ(run.status, 1);  // apa3OW.KEY is missing
    confronta_corsa("durate", run, "apa.DUR");
}

TEST_F(Golden, EnergiaLeavesTheFieldsThatCannotBeMeasuredEmpty) {
    const RunResult run = energia();
    EXPECT_EQ(run.status, 1);  // apa2OW.FFT is missing
    confronta_corsa("energia", run, "Energie.txt");
}

TEST_F(Golden, VerificaListsTheProblemsOfTheCorpus) {
    const RunResult run = vcv("verifica", {"--tsv"});
    EXPECT_EQ(run.status, 1);  // errors: the measures and the missing spectrum file
    EXPECT_EQ(run.errors, "");
    confronta("verifica.tsv", run.output);
}

TEST_F(Golden, RiepilogoSumsUpTheTablesOfDurateAndEnergia) {
    ASSERT_EQ(durate().status, 1);
    ASSERT_EQ(energia().status, 1);
    const RunResult run = vcv("riepilogo");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, cartella() + "/riepilogo.tsv\n" + cartella() + "/riepilogo.svg\n");
    confronta("riepilogo.tsv", read_file(cartella() + "/riepilogo.tsv"));
}

TEST_F(Golden, TabellaIsOneRowPerUtteranceWithNaWhereNothingIsMeasured) {
    const RunResult run = vcv("tabella");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "corpus/pronunce.tsv: 5 pronunce\n");
    EXPECT_EQ(run.errors, "");
    confronta("pronunce.tsv", read_file(cartella() + "/pronunce.tsv"));
    // The same table with commas; a field with a comma or a quote is quoted.
    ASSERT_EQ(vcv("tabella", {"--csv"}).status, 0);
    confronta("pronunce.csv", read_file(cartella() + "/pronunce.csv"));
}

// The affricate has no singleton against it: its gemination is NA, so that
// a model of C's duration on gemination leaves it out instead of counting
// it as a singleton.
TEST_F(Golden, TabellaCodesNoGeminationForTheAffricate) {
    for (const char* tipo : {"appa", "az^a", "ascia"}) {
        for (const char* ext : {".KEY", ".SIG", ".FFT"}) {
            std::filesystem::copy_file(cartella() + "/apa1BK" + ext,
                                       cartella() + "/" + tipo + "1BK" + ext);
        }
    }
    ASSERT_EQ(vcv("tabella").status, 0);
    const std::string tabella = read_file(cartella() + "/pronunce.tsv");
    for (const auto& [tipo, geminata] : {std::pair{"apa", "0"}, std::pair{"appa", "1"},
                                         std::pair{"az^a", "NA"}, std::pair{"ascia", "1"}}) {
        const std::string inizio = std::string("\n") + tipo + "1BK\t" + tipo + "\tBK\t1\t";
        const std::size_t riga = tabella.find(inizio);
        ASSERT_NE(riga, std::string::npos) << tipo;
        // After the vowel, the consonant and the manner.
        std::size_t campo = riga + inizio.size();
        for (int k = 0; k < 3; ++k) {
            campo = tabella.find('\t', campo) + 1;
        }
        EXPECT_EQ(tabella.substr(campo, tabella.find('\t', campo) - campo), geminata) << tipo;
    }
}

// The value of `chiave` in a provenance file, "" when it has none.
std::string voce_info(const std::string& info, const std::string& chiave) {
    const std::size_t dove = info.find("\n" + chiave + ": ");
    if (dove == std::string::npos) {
        return "";
    }
    const std::size_t da = dove + chiave.size() + 3;
    return info.substr(da, info.find('\n', da) - da);
}

TEST_F(Golden, WhatVcvWritesSaysWhichRunAndWhichInputsMadeIt) {
    ASSERT_EQ(vcv("tabella").status, 0);
    const std::string info = read_file(cartella() + "/pronunce.tsv.info");
    EXPECT_TRUE(info.starts_with("versione: vcv ")) << info;
    EXPECT_EQ(voce_info(info, "comando"), "vcv tabella --parlanti BK,OW --ripetizioni 3 corpus");
    EXPECT_EQ(voce_info(info, "cartella"), std::filesystem::absolute(cartella()).string());
    EXPECT_EQ(voce_info(info, "pronunce"), "5");
    EXPECT_EQ(voce_info(info, "file"), "14");  // five .KEY, five .SIG, four .FFT
    EXPECT_EQ(voce_info(info, "data").size(), 20U) << info;
    const std::string impronta = voce_info(info, "impronta");
    EXPECT_TRUE(impronta.starts_with("fnv1a64:")) << info;
    // The same inputs give the same fingerprint; one byte changed does not.
    ASSERT_EQ(vcv("tabella").status, 0);
    EXPECT_EQ(voce_info(read_file(cartella() + "/pronunce.tsv.info"), "impronta"), impronta);
    std::string etichetta = read_file(cartella() + "/apa1BK.KEY");
    etichetta.back() = etichetta.back() == ' ' ? '\t' : ' ';
    test_support::write_file(cartella() + "/apa1BK.KEY", etichetta);
    ASSERT_EQ(vcv("tabella").status, 0);
    EXPECT_NE(voce_info(read_file(cartella() + "/pronunce.tsv.info"), "impronta"), impronta);

    ASSERT_EQ(durate().status, 1);
    ASSERT_EQ(vcv("riepilogo").status, 0);
    for (const char* nome : {"/riepilogo.tsv.info", "/riepilogo.svg.info"}) {
        const std::string r = read_file(cartella() + nome);
        EXPECT_EQ(voce_info(r, "comando"), "vcv riepilogo --parlanti BK,OW --ripetizioni 3 corpus");
        EXPECT_EQ(voce_info(r, "file"), "1") << r;  // apa.DUR
    }
}

// A file that cannot be read (here a FIFO in a label file's name) stops no
// table: its utterance is NA with its problem, and the provenance names it.
TEST_F(Golden, AnUnreadableInputIsNaAndNamedInTheProvenance) {
    std::filesystem::remove(cartella() + "/apa2BK.KEY");
    ASSERT_EQ(mkfifo((cartella() + "/apa2BK.KEY").c_str(), 0644), 0);
    const RunResult run = vcv("tabella");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string tabella = read_file(cartella() + "/pronunce.tsv");
    const std::size_t riga = tabella.find("\napa2BK\t");
    ASSERT_NE(riga, std::string::npos);
    const std::string la_riga = tabella.substr(riga + 1, tabella.find('\n', riga + 1) - riga - 1);
    EXPECT_THAT(la_riga, HasSubstr("\tNA\tNA\t")) << la_riga;
    EXPECT_THAT(la_riga, HasSubstr("manca apa2BK.KEY come file regolare")) << la_riga;
    EXPECT_EQ(voce_info(read_file(cartella() + "/pronunce.tsv.info"), "non leggibili"),
              "apa2BK.KEY");
}

TEST_F(Golden, TabellaNamesWhatItLeavesOutAndRefusesAStudyWithNoUtterance) {
    // A label file of a speaker outside the design, one whose name durate
    // does not build.
    std::filesystem::copy_file(cartella() + "/apa1BK.KEY", cartella() + "/apa1ZZ.KEY");
    std::filesystem::copy_file(cartella() + "/apa1BK.KEY", cartella() + "/prova.KEY");
    RunResult run = vcv("tabella");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "corpus/pronunce.tsv: 5 pronunce\n");
    EXPECT_THAT(run.errors,
                HasSubstr("vcv tabella: Fuori dal disegno (parlanti BK,OW, 3 ripetizioni): "))
        << run.errors;
    EXPECT_THAT(run.errors,
                HasSubstr("vcv tabella: 1 pronuncia lasciata fuori, con un nome che durate "
                          "non costruisce: prova\n"))
        << run.errors;
    // Only speakers outside the design: a study with no row fails in every
    // command over a study.
    for (const char* comando : {"tabella", "verifica"}) {
        run = vcv(comando, {"--parlanti", "XY"});
        EXPECT_EQ(run.status, 1) << comando;
        EXPECT_THAT(run.errors,
                    HasSubstr(std::string("vcv ") + comando +
                              ": nessuna pronuncia dello studio in corpus: nessun file .KEY o "
                              ".SIG con un nome del disegno"))
            << run.errors;
    }
}

}  // namespace
