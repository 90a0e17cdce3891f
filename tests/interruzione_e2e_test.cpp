// vcv importa stopped half way, by Ctrl-C or by a kill it cannot catch, at
// several moments of a real import: every utterance it leaves is whole or
// absent once it stops (Ctrl-C) or once the same command is run again (any
// signal), and no temporary file stays behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "textgrid/textgrid.hpp"

namespace {

using ::testing::HasSubstr;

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
                                        {"--registrazioni", "pronunce", "--quante",
                                         std::to_string(registrazioni), "registrazioni"},
                                        dir.path(), "")
                  .status,
              0);
    ASSERT_EQ(test_support::run_program(VCV_BIN, {"importa", "-o", "intero", "registrazioni"},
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
            // 128 + the signal: stopped, as a shell reports a program the
            // signal ended; 0: it had ended; -1: the signal came before the
            // import watched for it, and before it wrote anything.
            EXPECT_TRUE(stato == 128 + prova.segnale || stato == 0 || stato == -1) << stato;
            for (const auto& [nome, quanti] : pronunce("corpus")) {
                EXPECT_EQ(quanti, 3) << nome;
            }
            // The design file is the finishing run's to write: one written
            // now would name the speakers in the order their utterances
            // happened to finish.
            if (stato == 128 + prova.segnale) {
                EXPECT_FALSE(fs::exists("corpus/disegno.txt"));
            }
        }
        // The same command again finishes the job: the utterances already
        // whole are counted as there, the others made, the half-made ones
        // made again, and the corpus is the uninterrupted import's.
        std::size_t intere = 0;
        // A kill leaves temporary files: the next run removes them.
        for (const auto& [nome, quanti] : pronunce("corpus", prova.segnale != SIGKILL)) {
            intere += quanti == 3 ? 1 : 0;
        }
        const RunResult di_nuovo = test_support::run_program(
            VCV_BIN, {"importa", "-o", "corpus", "registrazioni"}, dir.path(), "");
        const std::string uguali =
            intere > 0 ? std::to_string(intere) + " gia' presenti, uguali; " : "";
        const std::string riassunto = "\nImportate " + std::to_string(registrazioni - intere) +
                                      " pronunce; " + uguali + "0 non importate.\n";
        EXPECT_THAT(("\n" + di_nuovo.output), HasSubstr(riassunto)) << riassunto;
        EXPECT_EQ(di_nuovo.status, 0) << di_nuovo.output;
        EXPECT_EQ(test_support::file_della_cartella("corpus"),
                  test_support::file_della_cartella("intero"));
        const std::map<std::string, int> fatte = pronunce("corpus");
        EXPECT_EQ(fatte.size(), static_cast<std::size_t>(registrazioni));
        for (const auto& [nome, quanti] : fatte) {
            EXPECT_EQ(quanti, 3) << nome;
        }
    }
}

// What process `pid` waits on, as the kernel tells it ("pipe_read",
// "anon_pipe_write", ...; "0" while it runs); empty once it is gone.
std::string attende(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/wchan").c_str(), "r");
    if (file == nullptr) {
        return "";
    }
    char testo[128] = {};
    const std::size_t letti = std::fread(testo, 1, sizeof testo - 1, file);
    std::fclose(file);
    return std::string(testo, letti);
}

// Whether this kernel tells what a process waits on: a child blocked on a
// pipe's read shows it within a second. Where it does not, the handshake
// falls back to waiting a while.
bool si_vede_l_attesa() {
    static const bool si_vede = [] {
        int tubo[2];
        if (pipe(tubo) != 0) {
            return false;
        }
        const pid_t figlio = fork();
        if (figlio == 0) {
            char c;
            close(tubo[1]);
            _exit(read(tubo[0], &c, 1) < 0 ? 1 : 0);
        }
        close(tubo[0]);
        bool visto = false;
        for (int k = 0; k < 1000 && !visto; ++k) {
            visto = attende(figlio).find("pipe") != std::string::npos;
            usleep(1000);
        }
        close(tubo[1]);
        waitpid(figlio, nullptr, 0);
        return visto;
    }();
    return si_vede;
}

// Returns once process `pid` waits on a pipe (its input, or an output
// nothing reads), or has ended: the moment to send it a signal. Without
// the kernel's word, after `riserva` microseconds.
void aspetta_che_attenda(pid_t pid, useconds_t riserva) {
    if (!si_vede_l_attesa()) {
        usleep(riserva);
        return;
    }
    for (int k = 0; k < 20000; ++k) {  // 20 s at most
        const std::string su = attende(pid);
        if (su.empty() || su.find("pipe") != std::string::npos) {
            return;
        }
        usleep(1000);
    }
}

// A run of durate or energia stopped by a signal.
struct Fermata {
    int stato = -2;      // the exit status, or -1 when the signal ended it
    std::string uscita;  // all it wrote on standard output
};

// Runs `programma` with `argomenti` in the current directory, its standard
// input held open and its standard output (or, with `flusso`, its standard
// error) a pipe of one page, full from the start with `piena`. The signal is
// sent once the program waits (as the kernel tells it): on the pipe, full
// because nothing is read from it, or, with `attesa`, once its output holds
// `attesa`, on its input or on the pipe.
Fermata ferma(const char* programma, const std::vector<std::string>& argomenti, int segnale,
              const std::string& attesa = "", int flusso = STDOUT_FILENO, bool piena = false) {
    int ingresso[2];
    int uscita[2];
    EXPECT_EQ(pipe(ingresso), 0);
    EXPECT_EQ(pipe(uscita), 0);
    fcntl(uscita[1], F_SETPIPE_SZ, 4096);
    if (piena) {
        const std::string pagina(static_cast<std::size_t>(fcntl(uscita[1], F_GETPIPE_SZ)), '.');
        EXPECT_EQ(write(uscita[1], pagina.data(), pagina.size()),
                  static_cast<ssize_t>(pagina.size()));
    }
    std::fflush(nullptr);
    const pid_t figlio = fork();
    if (figlio == 0) {
        dup2(ingresso[0], STDIN_FILENO);
        dup2(uscita[1], flusso);
        for (int fd : {ingresso[0], ingresso[1], uscita[0], uscita[1]}) {
            close(fd);
        }
        std::vector<char*> argv = {const_cast<char*>(programma)};
        for (const std::string& a : argomenti) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(programma, argv.data());
        _exit(127);
    }
    close(ingresso[0]);
    close(uscita[1]);
    Fermata fermata;
    char blocco[4096];
    while (!attesa.empty() && fermata.uscita.find(attesa) == std::string::npos) {
        const ssize_t letti = read(uscita[0], blocco, sizeof blocco);
        if (letti <= 0) {
            break;
        }
        fermata.uscita.append(blocco, static_cast<std::size_t>(letti));
    }
    aspetta_che_attenda(figlio, attesa.empty() ? 500000 : 200000);
    kill(figlio, segnale);
    for (ssize_t letti; (letti = read(uscita[0], blocco, sizeof blocco)) > 0;) {
        fermata.uscita.append(blocco, static_cast<std::size_t>(letti));
    }
    close(uscita[0]);
    close(ingresso[1]);
    int stato = 0;
    waitpid(figlio, &stato, 0);
    fermata.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    return fermata;
}

// How many temporary files the current directory holds.
std::size_t temporanei() {
    std::size_t n = 0;
    for (const auto& voce : fs::directory_iterator(".")) {
        n += voce.path().filename().string().ends_with(".tmp") ? 1 : 0;
    }
    return n;
}

// Every line of a table after its first `intestazione` lines is a whole
// row: it ends with CR LF and holds `tab` tabs.
void righe_intere(const std::string& tabella, std::size_t intestazione, std::size_t tab) {
    const std::string testo = test_support::read_file(tabella);
    ASSERT_TRUE(testo.ends_with("\r\n")) << tabella;
    std::size_t riga = 0;
    for (std::size_t da = 0; da < testo.size(); ++riga) {
        const std::size_t a = testo.find("\r\n", da);
        ASSERT_NE(a, std::string::npos) << tabella;
        if (riga >= intestazione) {
            EXPECT_EQ(static_cast<std::size_t>(
                          std::count(testo.begin() + static_cast<std::ptrdiff_t>(da),
                                     testo.begin() + static_cast<std::ptrdiff_t>(a), '\t')),
                      tab)
                << tabella << " riga " << riga + 1;
        }
        da = a + 2;
    }
}

TEST(Interruzione, DurateStopsBetweenRowsAndWithContinuaKeepsTheOldTables) {
    TempDir dir;
    ASSERT_EQ(test_support::run_program(MKCORPUS_BIN, {"."}, dir.path(), "").status, 0);
    for (const int segnale : {SIGINT, SIGTERM}) {
        for (const auto& voce : fs::directory_iterator(".")) {
            if (voce.path().extension() == ".DUR") {
                fs::remove(voce.path());
            }
        }
        Fermata f = ferma(DURATE_BIN, {"--tutti"}, segnale);
        EXPECT_EQ(f.stato, 128 + segnale)
            << f.uscita.substr(f.uscita.size() > 300 ? f.uscita.size() - 300 : 0);
        const std::size_t dove = f.uscita.find("\nInterrotto: ");
        ASSERT_NE(dove, std::string::npos);
        std::size_t righe = 0;
        char tabella[64] = "";
        ASSERT_EQ(std::sscanf(f.uscita.c_str() + dove, "\nInterrotto: %zu righe scritte in %63[^,]",
                              &righe, tabella),
                  2);
        const std::string nome(tabella);
        righe_intere(nome, 4, 6);
        const std::string scritta = test_support::read_file(nome);
        EXPECT_EQ(std::count(scritta.begin(), scritta.end(), '\n'),
                  static_cast<std::ptrdiff_t>(4 + righe));
        // The tables finished before it are named, each whole: 6 speakers
        // by 3 repetitions.
        const std::string dopo = " nessuna a meta'.\nTabelle finite: ";
        const std::size_t elenco = f.uscita.find(dopo, dove);
        ASSERT_NE(elenco, std::string::npos) << f.uscita.substr(dove);
        EXPECT_TRUE(f.uscita.ends_with(".\n"));
        std::vector<std::string> finite;
        const std::string testo =
            f.uscita.substr(elenco + dopo.size(), f.uscita.size() - elenco - dopo.size() - 2);
        for (std::size_t da = 0; da <= testo.size();) {
            const std::size_t a = std::min(testo.find(", ", da), testo.size());
            finite.push_back(testo.substr(da, a - da));
            da = a + 2;
        }
        EXPECT_FALSE(finite.empty());
        std::vector<std::string> scritte;
        for (const auto& voce : fs::directory_iterator(".")) {
            const std::string file = voce.path().filename().string();
            if (voce.path().extension() == ".DUR" && file != nome) {
                scritte.push_back(file);
                righe_intere(file, 4, 6);
                const std::string intera = test_support::read_file(file);
                EXPECT_EQ(std::count(intera.begin(), intera.end(), '\n'), 4 + 18) << file;
            }
        }
        std::sort(scritte.begin(), scritte.end());
        std::vector<std::string> in_ordine = finite;
        std::sort(in_ordine.begin(), in_ordine.end());
        EXPECT_EQ(in_ordine, scritte);
    }
    // With --continua the tables there before stay as they were.
    ASSERT_EQ(test_support::run_program(DURATE_BIN, {"--tutti"}, dir.path(), "").status, 0);
    const std::string prima = test_support::read_file("apa.DUR");
    test_support::write_file("ama.DUR", "vecchia\r\n");
    Fermata f = ferma(DURATE_BIN, {"--tutti", "--continua"}, SIGINT);
    EXPECT_EQ(f.stato, 130);
    EXPECT_THAT(f.uscita, HasSubstr("\nInterrotto: la tabella "));
    EXPECT_THAT(f.uscita, HasSubstr(" di prima resta com'era.\n"));
    EXPECT_EQ(test_support::read_file("apa.DUR"), prima);
    EXPECT_EQ(temporanei(), 0u);
}

TEST(Interruzione, EnergiaStopsBetweenRowsAndWithContinuaKeepsTheOldTable) {
    TempDir dir;
    ASSERT_EQ(test_support::run_program(MKCORPUS_BIN, {"."}, dir.path(), "").status, 0);
    // It waits for a key after 18 rows.
    Fermata f = ferma(ENERGIA_BIN, {}, SIGINT, "Premere un tasto");
    EXPECT_EQ(f.stato, 130);
    EXPECT_TRUE(
        f.uscita.ends_with("\nInterrotto: 18 righe scritte in Energie.txt, nessuna a meta'.\n"))
        << f.uscita.substr(f.uscita.size() > 200 ? f.uscita.size() - 200 : 0);
    righe_intere("Energie.txt", 1, 9);
    const std::string scritta = test_support::read_file("Energie.txt");
    EXPECT_EQ(std::count(scritta.begin(), scritta.end(), '\n'), 19);

    test_support::write_file("Energie.txt", "vecchia\r\n");
    f = ferma(ENERGIA_BIN, {"--continua"}, SIGTERM, "Premere un tasto");
    EXPECT_EQ(f.stato, 143);
    EXPECT_TRUE(
        f.uscita.ends_with("\nInterrotto: la tabella Energie.txt di prima resta com'era.\n"));
    EXPECT_EQ(test_support::read_file("Energie.txt"), "vecchia\r\n");
    EXPECT_EQ(temporanei(), 0u);
}

TEST(Interruzione, SegmentaStopsBetweenRecordingsAndLeavesEveryTextGridWhole) {
    TempDir dir;
    ASSERT_EQ(test_support::run_program(MKCORPUS_BIN, {"--registrazioni", "pronunce", "suoni"},
                                        dir.path(), "")
                  .status,
              0);
    for (const auto& voce : fs::directory_iterator("suoni")) {
        if (voce.path().extension() == ".TextGrid") {
            fs::remove(voce.path());
        }
    }
    const Fermata f =
        ferma(VCV_BIN, {"segmenta", "--lavori", "1", "-o", "auto", "suoni"}, SIGINT, "\n");
    EXPECT_EQ(f.stato, 130);
    std::size_t scritte = 0;
    for (const auto& voce : fs::directory_iterator("auto")) {
        EXPECT_EQ(voce.path().extension(), ".TextGrid") << voce.path();
        EXPECT_TRUE(textgrid::leggi_textgrid(test_support::read_file(voce.path().string())))
            << voce.path();
        ++scritte;
    }
    EXPECT_GT(scritte, 0u);
    EXPECT_LT(scritte, 198u) << "stopped before the end";
    EXPECT_EQ(static_cast<std::size_t>(std::count(f.uscita.begin(), f.uscita.end(), '\n')),
              scritte);
    // The same command again finishes the job: what is there is counted,
    // the rest made, and the TextGrids are those of a run never stopped.
    const RunResult di_nuovo =
        test_support::run_program(VCV_BIN, {"segmenta", "-o", "auto", "suoni"}, dir.path(), "");
    EXPECT_EQ(di_nuovo.status, 0) << di_nuovo.errors;
    EXPECT_THAT(di_nuovo.output, HasSubstr("; " + std::to_string(scritte) +
                                           " gia' presenti, uguali; 0 non segmentate\n"))
        << di_nuovo.output;
    ASSERT_EQ(
        test_support::run_program(VCV_BIN, {"segmenta", "-o", "intero", "suoni"}, dir.path(), "")
            .status,
        0);
    EXPECT_EQ(test_support::file_della_cartella("auto"),
              test_support::file_della_cartella("intero"));
}

// A corpus with its tables, whose reading makes vcv riepilogo and vcv
// tabella say more on standard error than a pipe holds before they write:
// 200 rows of durations durate cannot have written, 600 label files whose
// names durate does not build; and the files of an earlier run.
void studio_rumoroso() {
    ASSERT_EQ(test_support::run_program(MKCORPUS_BIN, {"."}, ".", "").status, 0);
    ASSERT_EQ(test_support::run_program(DURATE_BIN, {"--tutti"}, ".", "").status, 0);
    std::string rotta;
    for (int k = 0; k < 200; ++k) {
        rotta += "apa1BK\t1e308\t1\t1\t1\t1\t\r\n";
    }
    test_support::write_file("rotta.DUR", "\r\n\r\n\r\n\r\n" + rotta);
    for (int k = 0; k < 600; ++k) {
        test_support::write_file("nome" + std::to_string(k) + ".KEY", "");
    }
    for (const char* vecchio : {"riepilogo.tsv", "riepilogo.svg", "pronunce.tsv", "apa1BK.svg"}) {
        test_support::write_file(vecchio, "vecchio\n");
    }
}

// The files of an earlier run that vcv riepilogo, vcv tabella or vcv
// mostra writes again, each with its .info beside it.
const std::map<std::string, std::vector<std::string>> scritti = {
    {"riepilogo", {"riepilogo.tsv", "riepilogo.svg"}},
    {"tabella", {"pronunce.tsv"}},
    {"mostra", {"apa1BK.svg"}}};

// A signal before they write stops them: a message, the files there before
// as they were, no temporary file, 128 + the signal.
TEST(Interruzione, RiepilogoAndTabellaStoppedBeforeTheyWriteLeaveTheOldFiles) {
    TempDir dir;
    studio_rumoroso();
    for (const char* comando : {"riepilogo", "tabella"}) {
        for (const int segnale : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(comando) + ", segnale " + std::to_string(segnale));
            const Fermata f = ferma(VCV_BIN, {comando}, segnale, "", STDERR_FILENO);
            EXPECT_EQ(f.stato, 128 + segnale);
            EXPECT_TRUE(f.uscita.ends_with(std::string("\nvcv ") + comando +
                                           ": Interrotto prima di scrivere: nessun file scritto, "
                                           "quelli di prima restano com'erano.\n"))
                << f.uscita.substr(f.uscita.size() > 300 ? f.uscita.size() - 300 : 0);
            for (const std::string& file : scritti.at(comando)) {
                EXPECT_EQ(test_support::read_file(file), "vecchio\n") << file;
                EXPECT_FALSE(fs::exists(file + ".info")) << file;
            }
            EXPECT_EQ(temporanei(), 0u);
        }
    }
}

// A signal once they have written, while they say where: the files stand
// whole with their .info, the line that names them is whole, and the run
// ends as one that did its work.
TEST(Interruzione, RiepilogoTabellaAndMostraStoppedAfterTheyWroteEndWhole) {
    TempDir dir;
    studio_rumoroso();
    fs::remove("rotta.DUR");
    for (int k = 0; k < 600; ++k) {
        fs::remove("nome" + std::to_string(k) + ".KEY");
    }
    for (const auto& [comando, argomenti, righe] :
         std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
             {"riepilogo",
              {"riepilogo"},
              dir.path() + "/riepilogo.tsv\n" + dir.path() + "/riepilogo.svg\n"},
             {"tabella", {"tabella", "-o", "pronunce.tsv"}, "pronunce.tsv: 198 pronunce\n"},
             {"mostra", {"mostra", "apa1BK"}, "apa1BK.svg\n"}}) {
        SCOPED_TRACE(comando);
        const Fermata f = ferma(VCV_BIN, argomenti, SIGINT, "", STDOUT_FILENO, true);
        EXPECT_EQ(f.stato, 0);
        // After the page that filled the pipe.
        EXPECT_EQ(f.uscita.substr(std::min(f.uscita.find_first_not_of('.'), f.uscita.size())),
                  righe);
        for (const std::string& file : scritti.at(comando)) {
            EXPECT_NE(test_support::read_file(file), "vecchio\n") << file;
            EXPECT_TRUE(fs::exists(file + ".info")) << file;
        }
        EXPECT_EQ(temporanei(), 0u);
    }
}

}  // namespace
