// vcv importa stopped half way, by Ctrl-C or by a kill it cannot catch, at
// several moments of a real import: every utterance it leaves is whole or
// absent once it stops (Ctrl-C) or once the same command is run again (any
// signal), and no temporary file stays behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/programs.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::RunResult;
using test_support::TempDir;

constexpr int registrazioni = 120;

// Runs `vcv importa` on the recordings, sends `segnale` once it has reported
// `righe` utterances (at once for 0), and gives its exit status: a number,
// or -1 when the signal ended it.
int importa_e_interrompi(const std::string& cartella, int segnale, int righe) {
    int tubo[2];
    EXPECT_EQ(pipe(tubo), 0);
    std::fflush(nullptr);
    const pid_t figlio = fork();
    if (figlio == 0) {
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[0]);
        close(tubo[1]);
        if (chdir(cartella.c_str()) != 0) {
            _exit(127);
        }
        execl(VCV_BIN, VCV_BIN, "importa", "--lavori", "2", "-o", "corpus", "registrazioni",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    std::FILE* uscita = fdopen(tubo[0], "r");
    int lette = 0;
    bool mandato = false;
    char riga[512];
    while (true) {
        if (!mandato && lette >= righe) {
            kill(figlio, segnale);
            mandato = true;
        }
        if (std::fgets(riga, sizeof riga, uscita) == nullptr) {
            break;
        }
        ++lette;
    }
    std::fclose(uscita);
    int stato = 0;
    waitpid(figlio, &stato, 0);
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// The utterances of the corpus and how many of their three files each has,
// after checking that each file it has is complete and, when `pulito`, that
// no temporary file is there.
std::map<std::string, int> pronunce(const std::string& corpus, bool pulito = true) {
    std::map<std::string, int> file;
    if (!fs::exists(corpus)) {
        return file;
    }
    for (const auto& voce : fs::directory_iterator(corpus)) {
        const std::string nome = voce.path().filename().string();
        EXPECT_FALSE(pulito && nome.ends_with(".tmp")) << nome;
        const std::string ext = voce.path().extension().string();
        if (ext == ".KEY" || ext == ".SIG" || ext == ".FFT") {
            ++file[voce.path().stem().string()];
        }
        if (ext == ".SIG") {
            const auto byte = fs::file_size(voce.path());
            const fs::path fft = fs::path(voce.path()).replace_extension(".FFT");
            if (fs::exists(fft)) {
                EXPECT_EQ(fs::file_size(fft), (byte / 2 / 128 - 1) * 384) << nome;
            }
        }
    }
    return file;
}

TEST(Interruzione, EveryUtteranceIsWholeOrAbsentAndTheSameCommandFinishes) {
    TempDir dir;
    ASSERT_EQ(test_support::run_program(MKCORPUS_BIN,
                                        {"--registrazioni", "pronunce", "--count",
                                         std::to_string(registrazioni), "registrazioni"},
                                        dir.path(), "")
                  .status,
              0);
    struct Prova {
        int segnale;
        int righe;
    };
    for (const Prova prova : {Prova{SIGINT, 0}, Prova{SIGINT, 1}, Prova{SIGINT, 40},
                              Prova{SIGTERM, 10}, Prova{SIGKILL, 1}, Prova{SIGKILL, 25}}) {
        SCOPED_TRACE("segnale " + std::to_string(prova.segnale) + " dopo " +
                     std::to_string(prova.righe) + " righe");
        fs::remove_all("corpus");
        const int stato = importa_e_interrompi(dir.path(), prova.segnale, prova.righe);
        if (prova.segnale != SIGKILL) {
            // 1: stopped; 0: it had ended; -1: the signal came before the
            // import watched for it, and before it wrote anything.
            EXPECT_TRUE(stato == 1 || stato == 0 || stato == -1) << stato;
            for (const auto& [nome, quanti] : pronunce("corpus")) {
                EXPECT_EQ(quanti, 3) << nome;
            }
        }
        // The same command again: the utterances already whole are refused
        // as existing, the others made, the half-made ones made again.
        std::size_t intere = 0;
        // A kill leaves temporary files: the next run removes them.
        for (const auto& [nome, quanti] : pronunce("corpus", prova.segnale != SIGKILL)) {
            intere += quanti == 3 ? 1 : 0;
        }
        const RunResult di_nuovo = test_support::run_program(
            VCV_BIN, {"importa", "-o", "corpus", "registrazioni"}, dir.path(), "");
        const std::string riassunto = "\nImportate " + std::to_string(registrazioni - intere) +
                                      " pronunce; " + std::to_string(intere) + " non importate.\n";
        EXPECT_NE(("\n" + di_nuovo.output).find(riassunto), std::string::npos) << riassunto;
        const std::map<std::string, int> fatte = pronunce("corpus");
        EXPECT_EQ(fatte.size(), static_cast<std::size_t>(registrazioni));
        for (const auto& [nome, quanti] : fatte) {
            EXPECT_EQ(quanti, 3) << nome;
        }
    }
}

}  // namespace
