// vcv segmenta: V1, C and V2 found in recordings whose truth is known (the
// corpus generator's, one type of each manner), the refusals of what holds
// no word, and the TextGrids it writes read by vcv importa, durate and Praat.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"
#include "support/vcv_runner.hpp"
#include "textgrid/textgrid.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_program;
using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;

// The generator's recordings of one type of each manner, their TextGrids
// (the truth) in verita/ and the sound files alone in suoni/.
void scrivi_registrazioni() {
    ASSERT_EQ(run_program(MKCORPUS_BIN,
                          {"--registrazioni", "pronunce", "--types", "apa,assa,az^a,amma,ala,ara",
                           "--frequenza", "22050", "--canali", "1", "verita"},
                          ".", "")
                  .status,
              0);
    fs::create_directories("suoni");
    for (const auto& voce : fs::directory_iterator("verita")) {
        if (voce.path().extension() != ".TextGrid" &&
            voce.path().stem().string().find('1') != std::string::npos) {
            fs::rename(voce.path(), fs::path("suoni") / voce.path().filename());
        }
    }
}

TEST(Segmenta, EveryMannerWithinTwentyMillisecondsOfTheTruth) {
    TempDir dir;
    scrivi_registrazioni();
    const RunResult run = run_vcv({"segmenta", "-o", "automatica", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.output.ends_with("0 non segmentate\n")) << run.output;
    const RunResult confronto = run_vcv({"confronta", "--tsv", "verita", "automatica"});
    // The recordings of repetitions 2 and 3 have no automatic TextGrid.
    EXPECT_EQ(confronto.status, 1);
    EXPECT_NE(confronto.output.find("\ntutti\ttutti\t"), std::string::npos);
    for (const char* riga :
         {"tutti\tocclusiva\t", "tutti\tfricativa\t", "tutti\taffricata\t", "tutti\tnasale\t",
          "tutti\tlaterale\t", "tutti\tvibrante\t", "tutti\ttutti\t"}) {
        const std::size_t dove = confronto.output.find(std::string("\n") + riga);
        ASSERT_NE(dove, std::string::npos) << riga;
        const std::string linea =
            confronto.output.substr(dove + 1, confronto.output.find('\n', dove + 1) - dove - 1);
        // n, median, mean, then the shares within 5, 10, 20 and 50 ms.
        EXPECT_TRUE(linea.ends_with("\t100.0\t100.0")) << linea;
    }
}

TEST(Segmenta, TheTextGridHoldsVcvAndDoubtsAndGoesThroughImportaAndDurate) {
    TempDir dir;
    scrivi_registrazioni();
    ASSERT_EQ(run_vcv({"segmenta", "-o", "suoni", "suoni"}).status, 0);
    const std::string griglia = read_file("suoni/apa1BK.TextGrid");
    EXPECT_NE(griglia.find("name = \"VCV\""), std::string::npos);
    EXPECT_NE(griglia.find("class = \"TextTier\" \n        name = \"dubbi\""), std::string::npos);
    // Never replaced without --sovrascrivi.
    RunResult run = run_vcv({"segmenta", "-o", "suoni", "suoni/apa1BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("apa1BK.TextGrid esiste gia' (--sovrascrivi lo sostituisce)"),
              std::string::npos)
        << run.errors;
    run = run_vcv({"importa", "-o", "corpus", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    run = run_program(DURATE_BIN,
                      {"a", "p", "n", "--parlanti", "BK,FR,HT,JW,OW,RY", "--ripetizioni", "1"},
                      "corpus", "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(read_file("corpus/apa.DUR").starts_with("\r\n\r\n\r\n\r\napa1BK\t"));

    const std::string praat = PRAAT_BIN;
    if (praat.empty() || praat.ends_with("NOTFOUND")) {
        GTEST_SKIP() << "Praat is not installed";
    }
    test_support::write_file("apri.praat",
                             "g = Read from file: \"suoni/apa1BK.TextGrid\"\n"
                             "livelli = Get number of tiers\n"
                             "etichetta$ = Get label of interval: 1, 2\n"
                             "writeInfoLine: livelli\n"
                             "appendInfoLine: etichetta$\n");
    run = run_program(praat, {"--run", "apri.praat"}, dir.path(), "");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "2\nV1\n");
}

TEST(Segmenta, WhatHoldsNoWordIsRefusedWithItsReasonAndNothingIsWritten) {
    TempDir dir;
    test_support::Sound silenzio{16000, 1, 0, std::vector<double>(16000, 0.0)};
    test_support::write_sound("apa1BK.wav", silenzio);
    test_support::Sound rumore{16000, 1, 0, {}};
    unsigned seme = 1;
    for (int k = 0; k < 16000; ++k) {
        seme = seme * 1103515245u + 12345u;
        rumore.frames.push_back(0.2 * (static_cast<double>((seme >> 8) % 2001) / 1000.0 - 1.0));
    }
    test_support::write_sound("asa1BK.wav", rumore);
    test_support::write_sound("canto.wav", test_support::tone(16000, 1, 200, 0.3, 1.0));
    test_support::write_sound("ama1BK.wav", {10000, 1, 0, {0.1, -0.2, 0.3, 0.0, 0.5, -0.4}});
    const RunResult run = run_vcv({"segmenta", "-o", "fuori", "."});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("apa1BK.wav: silenzio digitale: nessuna parola"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("asa1BK.wav: nessuna parola: il suono non supera il suo fondo"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("canto.wav: 'canto' non e' un nome che durate costruisce (tipo, "
                              "ripetizione, parlante): indica il tipo con --tipo, o le "
                              "parole di una sessione con --tipi"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("ama1BK.wav: la registrazione dura 0 ms: troppo poco per tre "
                              "segmenti"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(
        run.output.ends_with("Segmentate 0 registrazioni; 0 confini da rivedere; 4 non "
                             "segmentate\n"))
        << run.output;
    EXPECT_TRUE(fs::is_empty("fuori"));
}

// Two inputs that would write one TextGrid: the second is refused before any
// work, whatever the jobs, and the first's TextGrid is the one a run of it
// alone writes. A TextGrid in another letter case is the same one.
TEST(Segmenta, OneTextGridPerNameWhateverTheLetterCase) {
    TempDir dir;
    scrivi_registrazioni();
    fs::create_directories("altri");
    fs::copy_file("suoni/amma1BK.wav", "altri/APA1BK.wav");
    ASSERT_EQ(run_vcv({"segmenta", "-o", "solo", "suoni/apa1BK.wav"}).status, 0);
    for (int volta = 0; volta < 3; ++volta) {
        fs::remove_all("fuori");
        const RunResult run =
            run_vcv({"segmenta", "--lavori", "8", "-o", "fuori", "suoni", "altri"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.starts_with(
            "altri/APA1BK.wav: ha lo stesso nome di suoni/apa1BK.wav (APA1BK.TextGrid): non "
            "segmentato; dagli un nome suo\n"))
            << run.errors;
        EXPECT_FALSE(fs::exists("fuori/APA1BK.TextGrid"));
        EXPECT_EQ(read_file("fuori/apa1BK.TextGrid"), read_file("solo/apa1BK.TextGrid"));
    }
    fs::create_directories("minuscole");
    test_support::write_file("minuscole/apa1bk.textgrid", "vecchio");
    RunResult run = run_vcv({"segmenta", "-o", "minuscole", "suoni/apa1BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.errors.find("minuscole/apa1bk.textgrid esiste gia' (--sovrascrivi lo sostituisce)"),
        std::string::npos)
        << run.errors;
    run = run_vcv({"segmenta", "--sovrascrivi", "-o", "minuscole", "suoni/apa1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file("minuscole/apa1bk.textgrid"), read_file("solo/apa1BK.TextGrid"));
    EXPECT_FALSE(fs::exists("minuscole/apa1BK.TextGrid"));
}

TEST(Segmenta, AClippedRecordingIsSegmentedAndItsClippingReported) {
    TempDir dir;
    scrivi_registrazioni();
    // Eight times louder, its peaks cut at full scale.
    test_support::Sound suono = test_support::read_sound("suoni/apa1BK.wav");
    for (double& x : suono.frames) {
        x = std::clamp(8.0 * x, -1.0, 32767.0 / 32768.0);
    }
    fs::create_directories("saturate");
    test_support::write_sound("saturate/apa1BK.wav", suono);
    const RunResult run = run_vcv({"segmenta", "-o", "automatica", "saturate"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find(" campioni al fondo scala: la registrazione e' saturata\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run_vcv({"segmenta", "-o", "pulite", "suoni/apa2BK.wav"}).output.find("fondo scala"),
              std::string::npos);
    const RunResult confronto = run_vcv({"confronta", "--tsv", "verita", "automatica"});
    const std::size_t dove = confronto.output.find("\ntutti\ttutti\t");
    ASSERT_NE(dove, std::string::npos) << confronto.output;
    const std::string linea =
        confronto.output.substr(dove + 1, confronto.output.find('\n', dove + 1) - dove - 1);
    EXPECT_TRUE(linea.ends_with("\t100.0\t100.0")) << linea;
}

// The words of the truth's word tier, in order of speech.
std::string parole_della_verita(const std::string& griglia) {
    const textgrid::Lettura lettura = textgrid::leggi_textgrid(read_file(griglia));
    std::string elenco;
    for (const textgrid::Livello& livello : std::get<textgrid::TextGrid>(lettura).livelli) {
        for (const textgrid::Intervallo& i : livello.intervalli) {
            if (livello.nome == "words" && !i.testo.empty()) {
                elenco += (elenco.empty() ? "" : ",") + i.testo;
            }
        }
    }
    return elenco;
}

// A session: the words of --tipi found in order, each segmented, and the
// TextGrid imported by vcv importa --parole; a list one word short is
// refused with both counts, and nothing is written.
TEST(Segmenta, ASessionGivesEveryWordOfTheListInOrderAndAShortListIsRefused) {
    TempDir dir;
    ASSERT_EQ(run_program(MKCORPUS_BIN,
                          {"--registrazioni", "sessioni", "--frequenza", "16000", "--canali", "1",
                           "verita"},
                          ".", "")
                  .status,
              0);
    fs::create_directories("suoni");
    fs::rename("verita/sessione_BK.wav", "suoni/sessione_BK.wav");
    const std::string elenco = parole_della_verita("verita/sessione_BK.TextGrid");
    ASSERT_EQ(std::count(elenco.begin(), elenco.end(), ','), 32) << elenco;

    const std::string corto = elenco.substr(0, elenco.rfind(','));
    RunResult run = run_vcv({"segmenta", "--tipi", corto, "-o", "suoni", "suoni"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("--tipi elenca 32 parole, la registrazione ne ha 33 (da "),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(test_support::file_exists("suoni/sessione_BK.TextGrid"));

    run = run_vcv({"segmenta", "--tipi", elenco, "-o", "suoni", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 33 + 1) << run.output;
    const RunResult confronto = run_vcv(
        {"confronta", "--tsv", "verita/sessione_BK.TextGrid", "suoni/sessione_BK.TextGrid"});
    ASSERT_EQ(confronto.status, 0) << confronto.errors;
    EXPECT_NE(confronto.output.find("\ntutti\ttutti\t132\t"), std::string::npos)
        << confronto.output;
    EXPECT_TRUE(confronto.output.ends_with("\t100.0\t100.0\n")) << confronto.output;
    // The session's name says no manner; its word tier says each word's.
    EXPECT_NE(confronto.output.find("\ntutti\tsconosciuto\t132\t"), std::string::npos);
    const RunResult per_modo =
        run_vcv({"confronta", "--tsv", "--parole", "words", "verita/sessione_BK.TextGrid",
                 "suoni/sessione_BK.TextGrid"});
    ASSERT_EQ(per_modo.status, 0) << per_modo.errors;
    EXPECT_EQ(per_modo.output.find("sconosciuto"), std::string::npos) << per_modo.output;
    for (const char* riga : {"\ntutti\tocclusiva\t48\t", "\ntutti\tfricativa\t48\t",
                             "\ntutti\taffricata\t12\t", "\ntutti\tnasale\t24\t"}) {
        EXPECT_NE(per_modo.output.find(riga), std::string::npos) << riga << per_modo.output;
    }
    const RunResult senza = run_vcv({"confronta", "--parole", "nessuno",
                                     "verita/sessione_BK.TextGrid", "suoni/sessione_BK.TextGrid"});
    EXPECT_EQ(senza.status, 1);
    EXPECT_NE(senza.errors.find("manca il livello delle parole 'nessuno'"), std::string::npos)
        << senza.errors;
    run = run_vcv({"importa", "--parole", "parole", "--parlante", "BK", "--tipi",
                   "apa,appa,ata,atta,asa,assa,ama,amma,ascia,esce,azza", "-o", "corpus", "suoni"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("Importate 33 pronunce; 0 non importate."), std::string::npos)
        << run.output;
}

}  // namespace
