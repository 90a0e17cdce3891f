// vcv segmenta: V1, C and V2 found in recordings whose truth is known (the
// corpus generator's, one type of each manner), the refusals of what holds
// no word, and the TextGrids it writes read by vcv importa, durate and Praat.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lists.hpp"
#include "support/label_fixture.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"
#include "support/vcv_runner.hpp"
#include "textgrid/textgrid.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_program;
using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;

// The generator's recordings of `tipi` (one of each type and speaker),
// mono at `frequenza` Hz, with their TextGrids (the truth), in verita/.
void genera_pronunce(const std::string& tipi, const std::string& frequenza) {
    ASSERT_EQ(run_program(MKCORPUS_BIN,
                          {"--registrazioni", "pronunce", "--tipi", tipi, "--frequenza", frequenza,
                           "--canali", "1", "verita"},
                          ".", "")
                  .status,
              0);
}

// The generator's recordings of one type of each manner, their TextGrids
// (the truth) in verita/ and the sound files alone in suoni/.
void scrivi_registrazioni() {
    genera_pronunce("apa,assa,az^a,amma,ala,ara", "22050");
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
    EXPECT_THAT(confronto.output, HasSubstr("\ntutti\ttutti\t"));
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
    EXPECT_THAT(griglia, HasSubstr("name = \"VCV\""));
    EXPECT_THAT(griglia, HasSubstr("class = \"TextTier\" \n        name = \"dubbi\""));
    // The same run again is done already; a TextGrid changed since (a
    // boundary moved in Praat) is never replaced without --sovrascrivi.
    RunResult run = run_vcv({"segmenta", "-o", "suoni", "suoni/apa1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "Segmentate 0 registrazioni; 0 confini da rivedere; 1 gia' presenti, uguali; 0 non "
              "segmentate\n");
    const std::string corretta = test_support::replace_first(griglia, "xmax = ", "xmax  = ");
    test_support::write_file("suoni/apa1BK.TextGrid", corretta);
    run = run_vcv({"segmenta", "-o", "suoni", "suoni/apa1BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors,
                HasSubstr("suoni/apa1BK.TextGrid: esiste gia' e non e' quello che questa "
                          "segmentazione scriverebbe (--sovrascrivi lo sostituisce)"))
        << run.errors;
    EXPECT_EQ(read_file("suoni/apa1BK.TextGrid"), corretta);
    test_support::write_file("suoni/apa1BK.TextGrid", griglia);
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

// A name no utterance can have is refused as vcv importa refuses it, and
// printed with its control bytes shown, never sent raw to the terminal.
TEST(Segmenta, ANameNoUtteranceCanHaveIsRefusedAndShownPrintable) {
    TempDir dir;
    for (const char* nome : {".apa1BK.wav", "a\x1b[2Jb.wav"}) {
        test_support::write_sound(nome, test_support::tone(16000, 1, 200, 0.3, 0.5));
    }
    const RunResult run =
        run_vcv({"segmenta", "--tipo", "apa", "-o", "fuori", ".apa1BK.wav", "a\x1b[2Jb.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, Not(HasSubstr("\x1b"))) << run.errors;
    EXPECT_THAT(run.errors,
                HasSubstr("a\\x1B[2Jb.wav: il nome 'a\\x1B[2Jb' comincia con un punto o "
                          "contiene '/' o un carattere di controllo"))
        << run.errors;
    EXPECT_THAT(run.errors, HasSubstr(".apa1BK.wav: il nome '.apa1BK' comincia con un punto"))
        << run.errors;
    EXPECT_TRUE(!fs::exists("fuori") || fs::is_empty("fuori"));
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
    test_support::write_sound("aza1BK.wav", test_support::tone(16000, 1, 200, 0.3, 1.0));
    test_support::write_sound("ama1BK.wav", {10000, 1, 0, {0.1, -0.2, 0.3, 0.0, 0.5, -0.4}});
    const RunResult run = run_vcv({"segmenta", "-o", "fuori", "."});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("apa1BK.wav: silenzio digitale: nessuna parola"))
        << run.errors;
    EXPECT_THAT(run.errors,
                HasSubstr("asa1BK.wav: nessuna parola: il suono non supera il suo fondo"))
        << run.errors;
    EXPECT_THAT(run.errors,
                HasSubstr("canto.wav: 'canto' non e' un nome che durate costruisce (tipo, "
                          "ripetizione, parlante): una sessione di piu' parole vuole le sue "
                          "parole con --tipi T1,T2,...; una parola sola, il suo tipo con "
                          "--tipo"))
        << run.errors;
    EXPECT_THAT(run.errors,
                HasSubstr("aza1BK.wav: 'aza1BK' non e' un nome che durate costruisce (tipo, "
                          "ripetizione, parlante): la pronuncia e' az^a1BK; rinomina la "
                          "registrazione azza1BK o az^a1BK"))
        << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("ama1BK.wav: la registrazione dura 0 ms: troppo poco per tre "
                                      "segmenti"))
        << run.errors;
    EXPECT_TRUE(
        run.output.ends_with("Segmentate 0 registrazioni; 0 confini da rivedere; 5 non "
                             "segmentate\n"))
        << run.output;
    EXPECT_TRUE(fs::is_empty("fuori"));
}

// Two inputs that would write one TextGrid: the second is refused before any
// work, whatever the jobs, and the first's TextGrid is the one a run of it
// alone writes. A TextGrid in another letter case is the same one.
TEST(Segmenta, InputsAreFoundByImportasRulesAndEachRefusalIsNamed) {
    TempDir dir;
    test_support::write_file("apa1BK.TextGrid", "non letto\n");
    std::filesystem::create_directories("cartella/appa1BK.wav");  // named as a sound
    const RunResult run =
        run_vcv({"segmenta", "-o", "auto", "apa1BK.TextGrid", "cartella", "manca.wav", "a\tb.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("apa1BK.TextGrid: e' un TextGrid: da' il file sonoro"));
    EXPECT_THAT(run.errors,
                HasSubstr("cartella/appa1BK.wav: non e' un file regolare (una cartella"));
    EXPECT_THAT(run.errors, HasSubstr("manca.wav: file non trovato\n"));
    EXPECT_THAT(run.errors, HasSubstr("a\\tb.wav: file non trovato\n"));  // printable
    EXPECT_FALSE(std::filesystem::exists("auto/apa1BK.TextGrid"));
}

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
    EXPECT_THAT(run.errors,
                HasSubstr("minuscole/apa1bk.textgrid: esiste gia' e non e' quello che questa "
                          "segmentazione scriverebbe (--sovrascrivi lo sostituisce)"))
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
    EXPECT_THAT(run.output, HasSubstr(" campioni al fondo scala: la registrazione e' saturata\n"))
        << run.output;
    EXPECT_THAT(run_vcv({"segmenta", "-o", "pulite", "suoni/apa2BK.wav"}).output,
                Not(HasSubstr("fondo scala")));
    const RunResult confronto = run_vcv({"confronta", "--tsv", "verita", "automatica"});
    const std::size_t dove = confronto.output.find("\ntutti\ttutti\t");
    ASSERT_NE(dove, std::string::npos) << confronto.output;
    const std::string linea =
        confronto.output.substr(dove + 1, confronto.output.find('\n', dove + 1) - dove - 1);
    EXPECT_TRUE(linea.ends_with("\t100.0\t100.0")) << linea;
}

// A tier of a TextGrid on disk.
textgrid::Livello livello_di(const std::string& griglia, const std::string& nome) {
    const platform::Result<textgrid::TextGrid> lettura =
        textgrid::leggi_textgrid(read_file(griglia));
    for (const textgrid::Livello& livello : lettura->livelli) {
        if (livello.nome == nome) {
            return livello;
        }
    }
    ADD_FAILURE() << griglia << " has no tier " << nome;
    return {};
}

// V1 start, V1/C, C/V2 and V2 end on a tier of V1, C and V2.
std::array<double, 4> confini_di(const std::string& griglia, const std::string& nome) {
    std::vector<textgrid::Intervallo> segmenti;
    for (const textgrid::Intervallo& i : livello_di(griglia, nome).intervalli) {
        if (!i.testo.empty()) {
            segmenti.push_back(i);
        }
    }
    if (segmenti.size() != 3) {
        ADD_FAILURE() << griglia << ": " << segmenti.size() << " segments on " << nome;
        return {};
    }
    return {segmenti[0].xmin, segmenti[0].xmax, segmenti[2].xmin, segmenti[2].xmax};
}

// The times of the points of the dubbi tier, as written.
std::vector<double> punti_dubbi(const std::string& griglia) {
    const std::string testo = read_file(griglia);
    std::vector<double> punti;
    for (std::size_t k = testo.find("name = \"dubbi\""); k != std::string::npos;) {
        k = testo.find("number = ", k);
        if (k != std::string::npos) {
            k += 9;
            punti.push_back(std::stod(testo.substr(k, testo.find(' ', k) - k)));
        }
    }
    return punti;
}

// Noise of a fixed seed, within ±1.
std::vector<double> rumore_di(std::size_t n, unsigned seme) {
    std::vector<double> x(n);
    for (double& v : x) {
        seme = seme * 1103515245u + 12345u;
        v = static_cast<double>((seme >> 8) % 2001) / 1000.0 - 1.0;
    }
    return x;
}

// A click: 1 ms of alternating full-height samples.
std::vector<double> clic(int frequenza) {
    std::vector<double> x(static_cast<std::size_t>(frequenza / 1000));
    for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] = k % 2 == 0 ? 1.0 : -1.0;
    }
    return x;
}

// A cough: 80 ms of decaying noise, then 90 ms of a voice at 180 Hz with
// its harmonics at half the height, faded in and out.
std::vector<double> tosse(int frequenza) {
    const auto n = static_cast<std::size_t>(0.08 * frequenza);
    std::vector<double> x = rumore_di(n, 7);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] *= std::exp(-static_cast<double>(k) / (0.03 * frequenza));
    }
    const auto m = static_cast<std::size_t>(0.09 * frequenza);
    for (std::size_t k = 0; k < m; ++k) {
        const double t = static_cast<double>(k) / frequenza;
        double v = 0.0;
        for (int h = 1; h < 12; ++h) {
            v += std::sin(2.0 * 3.14159265358979 * 180.0 * h * t) / h;
        }
        const double finestra =
            std::sin(3.14159265358979 * static_cast<double>(k) / static_cast<double>(m));
        x.push_back(0.3 * v * finestra * finestra);
    }
    return x;
}

// Sounds beside the word are never V1 or V2: a click 80 ms before it, a
// cough 120 ms before it or 100 ms after it leave every boundary within 20
// ms of the truth. Half a second of silence is put before the recording, to
// make room.
TEST(Segmenta, AClickOrACoughBesideTheWordIsNeitherV1NorV2) {
    TempDir dir;
    scrivi_registrazioni();
    struct Caso {
        const char* nome;
        std::vector<double> (*suono)(int);
        bool prima;
        double distanza;  // s, from the word's start or end
    };
    const std::vector<Caso> casi = {{"clic prima", clic, true, 0.08},
                                    {"tosse prima", tosse, true, 0.12},
                                    {"tosse dopo", tosse, false, 0.10}};
    constexpr double margine = 0.5;
    for (const Caso& caso : casi) {
        for (const std::string tipo : {"apa", "assa", "amma", "ala"}) {
            SCOPED_TRACE(std::string(caso.nome) + " " + tipo);
            const std::string nome = tipo + "1BK";
            const std::array<double, 4> vero = confini_di("verita/" + nome + ".TextGrid", "phones");
            const test_support::Sound pulito = test_support::read_sound("suoni/" + nome + ".wav");
            test_support::Sound s = pulito;
            s.frames.assign(static_cast<std::size_t>(margine * s.rate), 0.0);
            s.frames.insert(s.frames.end(), pulito.frames.begin(), pulito.frames.end());
            s.frames.resize(s.frames.size() + static_cast<std::size_t>(0.5 * s.rate), 0.0);
            double picco = 0.0;
            for (const double v : s.frames) {
                picco = std::max(picco, std::abs(v));
            }
            const std::vector<double> evento = caso.suono(s.rate);
            const double inizio = caso.prima ? margine + vero[0] - caso.distanza -
                                                   static_cast<double>(evento.size()) / s.rate
                                             : margine + vero[3] + caso.distanza;
            const auto da = static_cast<std::size_t>(inizio * s.rate);
            for (std::size_t k = 0; k < evento.size(); ++k) {
                s.frames[da + k] += 0.5 * picco * evento[k];
            }
            fs::create_directories("eventi");
            test_support::write_sound("eventi/" + nome + ".wav", s);
            const RunResult run =
                run_vcv({"segmenta", "--sovrascrivi", "-o", "eventi", "eventi/" + nome + ".wav"});
            ASSERT_EQ(run.status, 0) << run.errors;
            const std::array<double, 4> trovato = confini_di("eventi/" + nome + ".TextGrid", "VCV");
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(trovato[k], margine + vero[k], 0.020) << "boundary " << k << "\n"
                                                                  << run.output;
            }
        }
    }
}

// A cough 50 ms before a word whose V2 fades (12 dB under V1): its voice,
// after its burst, is as strong as V2, but a word begins with a vowel, not
// after a noise. The boundaries stay where they are and the word's line
// names the sound beside it.
TEST(Segmenta, ACoughBeforeTheWordIsNotItsV1EvenWhenV2IsWeak) {
    TempDir dir;
    scrivi_registrazioni();
    const std::array<double, 4> vero = confini_di("verita/apa1BK.TextGrid", "phones");
    const test_support::Sound pulito = test_support::read_sound("suoni/apa1BK.wav");
    constexpr double margine = 0.5;
    test_support::Sound s = pulito;
    s.frames.assign(static_cast<std::size_t>(margine * s.rate), 0.0);
    s.frames.insert(s.frames.end(), pulito.frames.begin(), pulito.frames.end());
    double picco = 0.0;
    for (const double v : s.frames) {
        picco = std::max(picco, std::abs(v));
    }
    for (auto k = static_cast<std::size_t>((margine + vero[2] - 0.005) * s.rate);
         k < s.frames.size(); ++k) {
        s.frames[k] *= 0.25;
    }
    const std::vector<double> evento = tosse(s.rate);
    const auto da = static_cast<std::size_t>((margine + vero[0] - 0.05) * s.rate) - evento.size();
    for (std::size_t k = 0; k < evento.size(); ++k) {
        s.frames[da + k] += 0.5 * picco * evento[k];
    }
    fs::create_directories("tosse");
    test_support::write_sound("tosse/apa1BK.wav", s);
    const RunResult run = run_vcv({"segmenta", "-o", "tosse", "tosse"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::array<double, 4> trovato = confini_di("tosse/apa1BK.TextGrid", "VCV");
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(trovato[k], margine + vero[k], 0.020) << "boundary " << k << "\n" << run.output;
    }
    EXPECT_THAT(run.output, HasSubstr(", prima della parola, non e' preso come sua parte; "
                                      "controlla l'inizio"))
        << run.output;
}

// A word whose segmentation cannot be right for its type gets a point on
// every boundary involved whatever --dubbio, and its line says why: here
// V1 cut down to 20 ms.
TEST(Segmenta, AnImplausibleSegmentationIsMarkedAndSaysWhy) {
    TempDir dir;
    scrivi_registrazioni();
    const std::array<double, 4> vero = confini_di("verita/apa1BK.TextGrid", "phones");
    test_support::Sound s = test_support::read_sound("suoni/apa1BK.wav");
    const auto da = static_cast<std::ptrdiff_t>(vero[0] * s.rate);
    const auto a = static_cast<std::ptrdiff_t>((vero[1] - 0.020) * s.rate);
    s.frames.erase(s.frames.begin() + da, s.frames.begin() + a);
    fs::create_directories("corte");
    test_support::write_sound("corte/apa1BK.wav", s);
    const RunResult run = run_vcv({"segmenta", "--dubbio", "1000", "-o", "corte", "corte"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr(" ms: troppo breve per una vocale; controlla l'inizio"))
        << run.output;
    const std::array<double, 4> trovato = confini_di("corte/apa1BK.TextGrid", "VCV");
    const std::vector<double> dubbi = punti_dubbi("corte/apa1BK.TextGrid");
    for (const double confine : {trovato[0], trovato[1]}) {
        EXPECT_TRUE(std::any_of(dubbi.begin(), dubbi.end(), [&](double p) {
            return std::abs(p - confine) < 1e-9;
        })) << confine;
    }
    // The clean recording has no such note.
    EXPECT_THAT(run_vcv({"segmenta", "-o", "pulite", "suoni/apa1BK.wav"}).output,
                Not(HasSubstr("troppo")));
}

// One word in a long recording: its loudest level is the word's, not that
// of the loudest 0.5 % of 200 s, which reaches down into the background.
TEST(Segmenta, OneWordInALongRecordingIsFound) {
    TempDir dir;
    genera_pronunce("apa", "10000");
    const test_support::Sound parola = test_support::read_sound("verita/apa1BK.wav");
    test_support::Sound lunga{10000, 1, 0, std::vector<double>(2000000, 0.0)};
    unsigned seme = 7;
    for (double& campione : lunga.frames) {
        seme = seme * 1103515245u + 12345u;
        campione = 1e-4 * (static_cast<double>((seme >> 8) % 2001) / 1000.0 - 1.0);
    }
    std::copy(parola.frames.begin(), parola.frames.end(), lunga.frames.begin() + 400000);
    test_support::write_sound("apa1BK.wav", lunga);
    const RunResult run = run_vcv({"segmenta", "-o", "fuori", "apa1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::array<double, 4> vero = confini_di("verita/apa1BK.TextGrid", "phones");
    const std::array<double, 4> trovato = confini_di("fuori/apa1BK.TextGrid", "VCV");
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(trovato[k], 40.0 + vero[k], 0.02) << k;
    }
}

// A geminate no longer than the same speaker's singleton would make the
// contrast vanish: a singleton said where a geminate is named (apa1BK
// copied as appa1BK) gets points at its V1/C and C/V2, whatever --dubbio,
// and a line; a true geminate of another speaker does not.
TEST(Segmenta, AGeminateNoLongerThanTheSpeakersSingletonIsMarked) {
    TempDir dir;
    genera_pronunce("apa,appa", "16000");
    fs::create_directories("suoni");
    fs::copy_file("verita/apa1BK.wav", "suoni/apa1BK.wav");
    fs::copy_file("verita/apa1BK.wav", "suoni/appa1BK.wav");
    fs::copy_file("verita/apa1FR.wav", "suoni/apa1FR.wav");
    fs::copy_file("verita/appa1FR.wav", "suoni/appa1FR.wav");
    const RunResult run = run_vcv({"segmenta", "--dubbio", "1000", "-o", "fuori", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("\nappa1BK\tC ")) << run.output;
    EXPECT_THAT(run.output, HasSubstr(" ms, non piu' lunga di quella di apa dello stesso parlante "
                                      "(mediana di 1: "))
        << run.output;
    EXPECT_THAT(run.output,
                HasSubstr(" ms): per una geminata e' improbabile; controlla V1/C e C/V2\n"))
        << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("\nappa1FR\tC "))) << run.output;
    EXPECT_TRUE(
        run.output.ends_with("Segmentate 4 registrazioni; 2 confini da rivedere; 0 non "
                             "segmentate\n"))
        << run.output;
    const std::array<double, 4> trovato = confini_di("fuori/appa1BK.TextGrid", "VCV");
    EXPECT_EQ(punti_dubbi("fuori/appa1BK.TextGrid"), (std::vector<double>{trovato[1], trovato[2]}));
    EXPECT_TRUE(punti_dubbi("fuori/appa1FR.TextGrid").empty());
    // A run stopped before its checks across the words left the geminate's
    // TextGrid as the recording alone gives it: the same command finishes
    // it, and counts the rest as there.
    ASSERT_EQ(
        run_vcv({"segmenta", "--dubbio", "1000", "-o", "fermata", "suoni/appa1BK.wav"}).status, 0);
    for (const char* nome : {"apa1BK", "apa1FR", "appa1FR"}) {
        fs::copy_file(std::string("fuori/") + nome + ".TextGrid",
                      std::string("fermata/") + nome + ".TextGrid");
    }
    const RunResult finita = run_vcv({"segmenta", "--dubbio", "1000", "-o", "fermata", "suoni"});
    EXPECT_EQ(finita.status, 0) << finita.errors;
    EXPECT_TRUE(finita.output.starts_with("appa1BK\t")) << finita.output;
    EXPECT_THAT(finita.output, HasSubstr("\nappa1BK\tC ")) << finita.output;
    EXPECT_TRUE(
        finita.output.ends_with("Segmentate 1 registrazioni; 2 confini da rivedere; 3 gia' "
                                "presenti, uguali; 0 non segmentate\n"))
        << finita.output;
    EXPECT_EQ(test_support::file_della_cartella("fermata"),
              test_support::file_della_cartella("fuori"));
}

// A room's echo: the sound convolved with exponentially decaying noise
// (60 dB down in 0.3 s), the echo 3 dB under the direct sound, at the
// direct sound's peak.
test_support::Sound con_eco(const test_support::Sound& asciutto) {
    const std::size_t lunga = static_cast<std::size_t>(0.3 * asciutto.rate);
    std::vector<double> risposta = rumore_di(lunga, 11);
    double energia = 0.0;
    for (std::size_t k = 0; k < lunga; ++k) {
        risposta[k] *= std::pow(10.0, -3.0 * static_cast<double>(k) / static_cast<double>(lunga));
        energia += risposta[k] * risposta[k];
    }
    for (double& r : risposta) {
        r *= std::sqrt(std::pow(10.0, -0.3) / energia);
    }
    risposta[0] = 1.0;
    test_support::Sound eco = asciutto;
    double picco = 0.0, picco_eco = 0.0;
    for (std::size_t t = 0; t < eco.frames.size(); ++t) {
        double somma = 0.0;
        for (std::size_t k = 0; k < lunga && k <= t; ++k) {
            somma += risposta[k] * asciutto.frames[t - k];
        }
        eco.frames[t] = somma;
        picco = std::max(picco, std::abs(asciutto.frames[t]));
        picco_eco = std::max(picco_eco, std::abs(somma));
    }
    for (double& x : eco.frames) {
        x *= picco / picco_eco;
    }
    return eco;
}

// A room that echoes draws out the end of every sound: when a speaker's
// words all fall slowly (BK's, recorded with an echo), they are segmented
// without the echo's tail, nearer the truth than the echo leaves them, and
// each of them gets points at V1/C, C/V2 and V2's end, whatever --dubbio,
// and its line says why; a dry speaker's words (FR's) do not, nor do too
// few words to tell a room by.
TEST(Segmenta, ASpeakerRecordedInARoomThatEchoesIsSegmentedWithoutTheEchoAndMarked) {
    TempDir dir;
    genera_pronunce("apa,afa,ama,ala,ata", "10000");
    fs::create_directories("suoni");
    const std::vector<std::string> tipi = {"apa", "afa", "ama", "ala", "ata"};
    for (const std::string& tipo : tipi) {
        test_support::write_sound("suoni/" + tipo + "1BK.wav",
                                  con_eco(test_support::read_sound("verita/" + tipo + "1BK.wav")));
        fs::copy_file("verita/" + tipo + "1FR.wav", "suoni/" + tipo + "1FR.wav");
    }
    const RunResult run = run_vcv({"segmenta", "--dubbio", "1000", "-o", "fuori", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // With the echo's tail, V2's end came 45-70 ms late in every word.
    std::size_t entro_20_ms = 0;
    for (const std::string& tipo : tipi) {
        const std::array<double, 4> trovato = confini_di("fuori/" + tipo + "1BK.TextGrid", "VCV");
        const std::array<double, 4> vero = confini_di("verita/" + tipo + "1BK.TextGrid", "phones");
        for (const std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            entro_20_ms += std::abs(trovato[k] - vero[k]) <= 0.020;
        }
        const std::size_t riga = run.output.find(tipo + "1BK\t0.");
        ASSERT_NE(riga, std::string::npos) << run.output;
        EXPECT_THAT(run.output.substr(riga, run.output.find('\n', riga) - riga),
                    HasSubstr(" s\t3 da rivedere\tl'eco della stanza allunga ogni suono (le "
                              "parole di BK cadono di 20 dB in "))
            << run.output;
        EXPECT_EQ(punti_dubbi("fuori/" + tipo + "1BK.TextGrid"),
                  (std::vector<double>{trovato[1], trovato[2], trovato[3]}))
            << tipo;
        EXPECT_TRUE(punti_dubbi("fuori/" + tipo + "1FR.TextGrid").empty()) << tipo;
        const std::size_t asciutta = run.output.find(tipo + "1FR\t0.");
        ASSERT_NE(asciutta, std::string::npos) << run.output;
        EXPECT_THAT(run.output.substr(asciutta, run.output.find('\n', asciutta) - asciutta),
                    Not(HasSubstr("l'eco")));
    }
    EXPECT_GE(entro_20_ms, 13u) << "of V1/C, C/V2 and V2's end of the five words";
    EXPECT_THAT(run.output, HasSubstr(" ms al piu' presto, mediana di 5): segmentata senza la coda "
                                      "dell'eco; controlla V1/C, C/V2 e la fine\napa1FR\t0."));
    // One line a recording, and the summary.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 11) << run.output;
    EXPECT_TRUE(run.output.ends_with(
        "Segmentate 10 registrazioni; 15 confini da rivedere; 0 non segmentate\n"))
        << run.output;
    // A run stopped halfway left some TextGrids whole and none of the
    // others: the same command tells the room again, leaves those and
    // writes the others as an uninterrupted run does.
    const RunResult intera = run_vcv({"segmenta", "-o", "intera", "suoni"});
    ASSERT_EQ(intera.status, 0) << intera.errors;
    fs::create_directories("fermata");
    std::size_t punti = 0;
    for (const std::string nome : {"afa1BK", "afa1FR", "ala1BK", "ala1FR", "ama1BK"}) {
        fs::copy_file("intera/" + nome + ".TextGrid", "fermata/" + nome + ".TextGrid");
    }
    for (const std::string nome : {"ama1FR", "apa1BK", "apa1FR", "ata1BK", "ata1FR"}) {
        punti += punti_dubbi("intera/" + nome + ".TextGrid").size();
    }
    const RunResult finita = run_vcv({"segmenta", "-o", "fermata", "suoni"});
    EXPECT_EQ(finita.status, 0) << finita.errors;
    EXPECT_TRUE(finita.output.ends_with("Segmentate 5 registrazioni; " + std::to_string(punti) +
                                        " confini da rivedere; 5 gia' presenti, uguali; 0 non "
                                        "segmentate\n"))
        << finita.output;
    EXPECT_EQ(test_support::file_della_cartella("fermata"),
              test_support::file_della_cartella("intera"));
    // Four words are too few to tell a room by.
    fs::remove("suoni/ata1BK.wav");
    const RunResult poche = run_vcv({"segmenta", "--dubbio", "1000", "-o", "poche", "suoni"});
    ASSERT_EQ(poche.status, 0) << poche.errors;
    EXPECT_THAT(poche.output, Not(HasSubstr("l'eco"))) << poche.output;
}

// The generator's sessions, one recording per speaker with its TextGrid
// (the truth), in verita/.
void scrivi_sessioni() {
    ASSERT_EQ(run_program(MKCORPUS_BIN,
                          {"--registrazioni", "sessioni", "--frequenza", "16000", "--canali", "1",
                           "verita"},
                          ".", "")
                  .status,
              0);
}

// The words of the truth's word tier, in order of speech.
std::string parole_della_verita(const std::string& griglia) {
    const platform::Result<textgrid::TextGrid> lettura =
        textgrid::leggi_textgrid(read_file(griglia));
    std::string elenco;
    for (const textgrid::Livello& livello : lettura->livelli) {
        for (const textgrid::Intervallo& i : livello.intervalli) {
            if (livello.nome == "parole" && !i.testo.empty()) {
                elenco += (elenco.empty() ? "" : ",") + i.testo;
            }
        }
    }
    return elenco;
}

// A list one word short does not pass by joining two words: the session's
// first seven words, the second and the third 0.2 s apart, listed as six,
// are refused where the third would have been left out of the second
// word's stretch without a word and the rest named one word late.
TEST(Segmenta, ASessionListOneWordShortIsRefusedEvenWhereTwoWordsCouldJoin) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(scrivi_sessioni());
    const platform::Result<textgrid::TextGrid> verita =
        textgrid::leggi_textgrid(read_file("verita/sessione_BK.TextGrid"));
    std::vector<std::pair<double, std::string>> parole;
    for (const textgrid::Livello& livello : verita->livelli) {
        for (const textgrid::Intervallo& i : livello.intervalli) {
            if (livello.nome == "parole" && !i.testo.empty()) {
                parole.emplace_back(i.xmin, i.testo);
            }
        }
    }
    ASSERT_GT(parole.size(), 7u);
    test_support::Sound sette = test_support::read_sound("verita/sessione_BK.wav");
    sette.frames.resize(static_cast<std::size_t>((parole[7].first - 0.05) * sette.rate));
    fs::create_directories("suoni");
    test_support::write_sound("suoni/sessione_BK.wav", sette);
    std::vector<std::string> elenco;
    for (std::size_t k = 0; k < 7; ++k) {
        elenco.push_back(parole[k].second);
    }
    ASSERT_EQ(run_vcv({"segmenta", "--tipi", platform::join(elenco, ","), "-o", "intera", "suoni"})
                  .status,
              0);
    elenco.erase(elenco.begin() + 2);
    const RunResult corta =
        run_vcv({"segmenta", "--tipi", platform::join(elenco, ","), "-o", "corta", "suoni"});
    EXPECT_EQ(corta.status, 1);
    EXPECT_THAT(corta.errors, HasSubstr("sessione_BK.wav: la parola 2 (0.79 s) ha accanto "
                                        "un'altra voce da 1.42 s, forse un'altra parola: --tipi "
                                        "elenca 6 parole, ne manca una? correggi l'elenco\n"))
        << corta.errors;
    EXPECT_FALSE(test_support::file_exists("corta/sessione_BK.TextGrid"));
}

// A session in a room that echoes, whose words the list does not match, is
// refused with the room as a cause: the echo joins words and covers their
// consonants. The same words recorded dry are refused without it. (The
// session's first seven words, so that the echo is quick to make, and a
// list of 20.)
TEST(Segmenta, ASessionRefusedInARoomThatEchoesSaysSo) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(scrivi_sessioni());
    const platform::Result<textgrid::TextGrid> verita =
        textgrid::leggi_textgrid(read_file("verita/sessione_BK.TextGrid"));
    std::vector<double> inizi;
    for (const textgrid::Livello& livello : verita->livelli) {
        for (const textgrid::Intervallo& i : livello.intervalli) {
            if (livello.nome == "parole" && !i.testo.empty()) {
                inizi.push_back(i.xmin);
            }
        }
    }
    ASSERT_GT(inizi.size(), 7u);
    test_support::Sound sette = test_support::read_sound("verita/sessione_BK.wav");
    sette.frames.resize(static_cast<std::size_t>((inizi[7] - 0.05) * sette.rate));
    fs::create_directories("asciutta");
    fs::create_directories("eco");
    test_support::write_sound("asciutta/sessione_BK.wav", sette);
    test_support::write_sound("eco/sessione_BK.wav", con_eco(sette));
    const std::string elenco = platform::join(std::vector<std::string>(20, "apa"), ",");
    const RunResult eco = run_vcv({"segmenta", "--tipi", elenco, "-o", "fuori", "eco"});
    EXPECT_EQ(eco.status, 1);
    EXPECT_THAT(eco.errors, HasSubstr("--tipi elenca 20 parole, la registrazione ne ha "))
        << eco.errors;
    EXPECT_THAT(eco.errors, HasSubstr(" ms al piu' presto (mediana di "));
    EXPECT_THAT(eco.errors,
                HasSubstr("): la stanza riverbera, e l'eco unisce le parole e ne copre le "
                          "consonanti\n"));
    const RunResult asciutta = run_vcv({"segmenta", "--tipi", elenco, "-o", "fuori", "asciutta"});
    EXPECT_EQ(asciutta.status, 1);
    EXPECT_THAT(asciutta.errors, HasSubstr("--tipi elenca 20 parole, la registrazione ne ha "))
        << asciutta.errors;
    EXPECT_THAT(asciutta.errors, Not(HasSubstr("riverbera"))) << asciutta.errors;
}

// A session: the words of --tipi found in order, each segmented, and the
// TextGrid imported by vcv importa --parole; a list one word short is
// refused with both counts, and nothing is written.
TEST(Segmenta, ASessionGivesEveryWordOfTheListInOrderAndAShortListIsRefused) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(scrivi_sessioni());
    fs::create_directories("suoni");
    fs::rename("verita/sessione_BK.wav", "suoni/sessione_BK.wav");
    const std::string elenco = parole_della_verita("verita/sessione_BK.TextGrid");
    ASSERT_EQ(std::count(elenco.begin(), elenco.end(), ','), 32) << elenco;

    const std::string corto = elenco.substr(0, elenco.rfind(','));
    RunResult run = run_vcv({"segmenta", "--tipi", corto, "-o", "suoni", "suoni"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("--tipi elenca 32 parole, la registrazione ne ha 33 (da "))
        << run.errors;
    EXPECT_FALSE(test_support::file_exists("suoni/sessione_BK.TextGrid"));

    run = run_vcv({"segmenta", "--tipi", elenco, "-o", "suoni", "suoni"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 33 + 1) << run.output;
    const RunResult confronto = run_vcv(
        {"confronta", "--tsv", "verita/sessione_BK.TextGrid", "suoni/sessione_BK.TextGrid"});
    ASSERT_EQ(confronto.status, 0) << confronto.errors;
    EXPECT_THAT(confronto.output, HasSubstr("\ntutti\ttutti\t132\t")) << confronto.output;
    EXPECT_TRUE(confronto.output.ends_with("\t100.0\t100.0\n")) << confronto.output;
    // The session's name says no manner; its word tier says each word's.
    EXPECT_THAT(confronto.output, HasSubstr("\ntutti\tsconosciuto\t132\t"));
    const RunResult per_modo =
        run_vcv({"confronta", "--tsv", "--parole", "parole", "verita/sessione_BK.TextGrid",
                 "suoni/sessione_BK.TextGrid"});
    ASSERT_EQ(per_modo.status, 0) << per_modo.errors;
    EXPECT_THAT(per_modo.output, Not(HasSubstr("sconosciuto"))) << per_modo.output;
    for (const char* riga : {"\ntutti\tocclusiva\t48\t", "\ntutti\tfricativa\t48\t",
                             "\ntutti\taffricata\t12\t", "\ntutti\tnasale\t24\t"}) {
        EXPECT_THAT(per_modo.output, HasSubstr(riga)) << riga << per_modo.output;
    }
    const RunResult senza = run_vcv({"confronta", "--parole", "nessuno",
                                     "verita/sessione_BK.TextGrid", "suoni/sessione_BK.TextGrid"});
    EXPECT_EQ(senza.status, 1);
    EXPECT_THAT(senza.errors, HasSubstr("manca il livello delle parole 'nessuno'")) << senza.errors;
    run = run_vcv({"importa", "--parole", "parole", "--parlante", "BK", "--tipi",
                   "apa,appa,ata,atta,asa,assa,ama,amma,ascia,esce,azza", "-o", "corpus", "suoni"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("Importate 33 pronunce; 0 non importate.")) << run.output;
}

// A session is never named by a list it does not fit: the list in another
// order is refused at the first word that sounds like another consonant,
// and the recording given as one word (by --tipo, or by a name that is a
// type) is refused with how many words it seems to hold and --tipi.
// Nothing is written.
TEST(Segmenta, ASessionInAnotherOrderOrWithoutItsListIsRefused) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(scrivi_sessioni());
    const std::string elenco = parole_della_verita("verita/sessione_BK.TextGrid");
    std::vector<std::string> parole = platform::split(elenco, ',');
    std::reverse(parole.begin(), parole.end());
    std::string rovescio;
    for (const std::string& parola : parole) {
        rovescio += (rovescio.empty() ? "" : ",") + parola;
    }
    RunResult run =
        run_vcv({"segmenta", "--tipi", rovescio, "-o", "fuori", "verita/sessione_BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("verita/sessione_BK.wav: la parola ")) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr(", l'elenco dice '")) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("': correggi l'ordine di --tipi")) << run.errors;

    run = run_vcv({"segmenta", "--tipo", "apa", "-o", "fuori", "verita/sessione_BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("verita/sessione_BK.wav: la registrazione sembra avere "))
        << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("e' una sessione? elenca le sue parole in ordine con --tipi"))
        << run.errors;
    fs::copy_file("verita/sessione_BK.wav", "apa1BK.wav");
    run = run_vcv({"segmenta", "-o", "fuori", "apa1BK.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("apa1BK.wav: la registrazione sembra avere ")) << run.errors;
    EXPECT_TRUE(fs::is_empty("fuori"));
}

}  // namespace
