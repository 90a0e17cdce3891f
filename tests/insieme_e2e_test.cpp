// Two runs at once in one directory, as a shared lab directory sees them:
// the second waits for the first, so that no table holds a row twice, no
// utterance mixes the files of two runs, and the design file names the
// speakers of both.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory_lock.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;
using test_support::file_della_cartella;
using test_support::run_program;
using test_support::RunResult;
using test_support::TempDir;

// The same command twice at once, in `cartella`.
std::pair<RunResult, RunResult> due_insieme(const std::string& programma,
                                            const std::vector<std::string>& primo,
                                            const std::vector<std::string>& secondo,
                                            const std::string& cartella) {
    RunResult a;
    RunResult b;
    std::thread uno([&] { a = run_program(programma, primo, cartella, ""); });
    std::thread due([&] { b = run_program(programma, secondo, cartella, ""); });
    uno.join();
    due.join();
    return {a, b};
}

void scrivi_corpus(const std::string& cartella) {
    ASSERT_EQ(run_program(MKCORPUS_BIN, {cartella}, ".", "").status, 0);
}

TEST(Insieme, TwoTableRunsAtOnceWriteEachTableOnce) {
    TempDir dir;
    scrivi_corpus("solo");
    ASSERT_EQ(run_program(ENERGIA_BIN, {"--senza-pausa"}, "solo", "").status, 0);
    ASSERT_EQ(run_program(DURATE_BIN, {"--tutti"}, "solo", "").status, 0);
    const std::map<std::string, std::string> attesi = file_della_cartella("solo");
    for (int prova = 0; prova < 4; ++prova) {
        SCOPED_TRACE(prova);
        fs::remove_all("insieme");
        scrivi_corpus("insieme");
        for (const auto& [programma, argomenti] :
             {std::pair{std::string(ENERGIA_BIN), std::vector<std::string>{"--senza-pausa"}},
              std::pair{std::string(DURATE_BIN), std::vector<std::string>{"--tutti"}}}) {
            const auto [a, b] = due_insieme(programma, argomenti, argomenti, "insieme");
            EXPECT_EQ(a.status, 0) << a.errors;
            EXPECT_EQ(b.status, 0) << b.errors;
        }
        EXPECT_EQ(file_della_cartella("insieme"), attesi);
    }
}

// A run that finds the directory held says so and waits; it goes on once
// the other run is over.
TEST(Insieme, ARunWaitsForTheOneThatHoldsTheDirectory) {
    TempDir dir;
    scrivi_corpus("c");
    std::optional<platform::DirectoryLock> altro = platform::lock_for_run("c", "prova", stderr);
    ASSERT_TRUE(altro);
    RunResult run;
    std::thread energia([&] { run = run_program(ENERGIA_BIN, {"--senza-pausa"}, "c", ""); });
    for (int attesa = 0; attesa < 200 && !fs::exists("c/Energie.txt"); ++attesa) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(fs::exists("c/Energie.txt")) << "written while another run held the directory";
    altro.reset();
    energia.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "energia: un'altra esecuzione scrive in .: aspetto che finisca\n");
    EXPECT_TRUE(fs::exists("c/Energie.txt"));
}

// Two imports of recordings with the same names into one directory: every
// utterance holds the three files of one run, the second refuses what the
// first wrote, and the design holds the speakers of both.
TEST(Insieme, TwoImportsAtOnceNeverMixAnUtterance) {
    TempDir dir;
    for (const auto& [seme, cartella] : {std::pair{"1", "a"}, std::pair{"99", "b"}}) {
        ASSERT_EQ(run_program(MKCORPUS_BIN,
                              {"--registrazioni", "pronunce", "--tipi", "apa,ama", "--seme", seme,
                               std::string("tutte_") + cartella},
                              ".", "")
                      .status,
                  0);
        ASSERT_EQ(run_program(VCV_BIN,
                              {"importa", "-o", std::string("rif_") + cartella,
                               std::string("tutte_") + cartella},
                              ".", "")
                      .status,
                  0);
    }
    // Speakers BK, OW, RY from one set, FR, HT, JW and BK again from the other.
    for (const char* cartella : {"a", "b"}) {
        fs::create_directories(cartella);
        for (const auto& voce : fs::directory_iterator(std::string("tutte_") + cartella)) {
            const std::string nome = voce.path().stem().string();
            const std::string parlante = nome.substr(nome.size() - 2);
            const bool prima = parlante == "BK" || parlante == "OW" || parlante == "RY";
            if ((std::string(cartella) == "a") == prima || parlante == "BK") {
                fs::copy_file(voce.path(), fs::path(cartella) / voce.path().filename());
            }
        }
    }
    const auto a = file_della_cartella("rif_a");
    const auto b = file_della_cartella("rif_b");
    for (int prova = 0; prova < 5; ++prova) {
        SCOPED_TRACE(prova);
        fs::remove_all("corpus");
        const auto [uno, due] = due_insieme(VCV_BIN, {"importa", "-o", "corpus", "a"},
                                            {"importa", "-o", "corpus", "b"}, ".");
        // BK is in both sets: one run writes it, the other refuses it.
        EXPECT_NE(uno.status == 0, due.status == 0) << uno.errors << due.errors;
        const auto corpus = file_della_cartella("corpus");
        for (const auto& [nome, byte] : corpus) {
            if (!nome.ends_with(".KEY")) {
                continue;
            }
            const std::string base = nome.substr(0, nome.size() - 4);
            const auto da = [&](const std::map<std::string, std::string>& rif) {
                for (const char* ext : {".KEY", ".SIG", ".FFT"}) {
                    if (corpus.count(base + ext) == 0 || rif.count(base + ext) == 0 ||
                        corpus.at(base + ext) != rif.at(base + ext)) {
                        return false;
                    }
                }
                return true;
            };
            EXPECT_TRUE(da(a) || da(b)) << base;
        }
        const std::string disegno = test_support::read_file("corpus/disegno.txt");
        for (const char* parlante : {"BK", "OW", "RY", "FR", "HT", "JW"}) {
            EXPECT_THAT(disegno, HasSubstr(parlante)) << parlante << "\n" << disegno;
        }
    }
}

// A run killed outright leaves its temporaries: the next run of the same
// tool removes those of the files it writes, and says so, and leaves the
// others' to their own tools.
TEST(Insieme, EachToolRemovesTheStaleTemporariesOfItsOwnFiles) {
    TempDir dir;
    scrivi_corpus("c");
    ASSERT_EQ(
        run_program(MKCORPUS_BIN, {"--registrazioni", "pronunce", "--tipi", "apa", "r"}, ".", "")
            .status,
        0);
    const struct {
        std::string programma;
        std::vector<std::string> argomenti;
        std::string cartella;  // where it writes
        std::string suo;       // a stale temporary of one of its files
        std::string annuncio;
    } casi[] = {
        {DURATE_BIN, {"--tutti"}, "c", ".apa.DUR.999999999.0.tmp", "durate: rimossi 1 file"},
        {ENERGIA_BIN,
         {"--senza-pausa"},
         "c",
         ".Energie.txt.999999999.0.tmp",
         "energia: rimossi 1 file"},
        {VCV_BIN,
         {"segmenta", "-o", "../s", "."},
         "r",
         "../s/.apa1BK.TextGrid.999999999.0.tmp",
         "vcv segmenta: rimossi 1 file"},
        {VCV_BIN,
         {"esporta", "-o", "../e", "apa1BK"},
         "c",
         "../e/.apa1BK.wav.999999999.0.tmp",
         "vcv esporta: rimossi 1 file"},
    };
    fs::create_directories("s");
    fs::create_directories("e");
    const std::string altrui = "c/.pronunce.tsv.999999999.0.tmp";
    test_support::write_file(altrui, "");
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.suo);
        const std::string suo = caso.cartella + "/" + caso.suo;
        test_support::write_file(suo, "");
        const RunResult run = run_program(caso.programma, caso.argomenti, caso.cartella, "");
        EXPECT_FALSE(fs::exists(suo)) << run.errors;
        EXPECT_THAT(run.errors, HasSubstr(caso.annuncio)) << run.errors;
        EXPECT_TRUE(fs::exists(altrui));
    }
}

}  // namespace
