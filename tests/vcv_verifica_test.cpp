// vcv verifica on planted corpora: one defect of every kind, each in a
// directory of its own, reported with its file and line; all of them at
// once, and nothing else. A clean generated corpus gives no problem at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "controlli/controlli.hpp"
#include "platform/lists.hpp"
#include "support/label_fixture.hpp"
#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"
#include "support/vcv_runner.hpp"
#include "vcv/verifica.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::read_file;
using test_support::replace_first;
using test_support::TempDir;
using test_support::Utterance;
using test_support::write_file;

using Atteso = std::tuple<std::string, std::size_t, std::string>;  // file, line, code

Utterance pronuncia(const std::string& nome) {
    Utterance u;
    u.name = nome;
    return u;
}

// Writes the utterance with `cambia` applied to its label file.
void con_etichetta(const std::string& nome, const std::string& da, const std::string& a) {
    Utterance u = pronuncia(nome);
    u.write();
    write_file(nome + ".KEY", replace_first(u.label(), da, a));
}

// One defect of a corpus: how it is planted, and what verifica reports of
// it, under the design of speaker BK with one repetition.
struct Difetto {
    const char* nome;
    std::function<void()> pianta;
    std::vector<Atteso> attesi;
};

const std::vector<Difetto>& difetti() {
    static const std::vector<Difetto> tutti = {
        // The label file ends after line 9, before its tenth line: with or
        // without the line end after line 9.
        {"corto",
         [] { con_etichetta("ata1BK", "8000\t12000\n12000\t16000\n", "8000\t12000\n"); },
         {{"ata1BK.KEY", 10, "corto"}}},
        {"corto_senza_a_capo",
         [] { con_etichetta("utu1BK", "8000\t12000\n12000\t16000\n", "8000\t12000"); },
         {{"utu1BK.KEY", 9, "corto"}}},
        // Line 9 holds a word where both tools read a pair.
        {"non_numero",
         [] { con_etichetta("aka1BK", "8000\t12000", "x\t12000"); },
         {{"aka1BK.KEY", 9, "non_numero"}}},
        // A sign and a number above 65535, both harmless in pair 0.
        {"modulo_segno",
         [] { con_etichetta("aba1BK", "campioni\n0\t4000", "campioni\n+0\t4000"); },
         {{"aba1BK.KEY", 7, "modulo"}}},
        {"modulo_oltre",
         [] { con_etichetta("ada1BK", "campioni\n0\t4000", "campioni\n65536\t4000"); },
         {{"ada1BK.KEY", 7, "modulo"}}},
        // The second vowel ends before it starts, in both blocks.
        {"fine_prima",
         [] {
             con_etichetta("aga1BK", "93\t125\ncampioni", "93\t85\ncampioni");
             write_file("aga1BK.KEY",
                        replace_first(read_file("aga1BK.KEY"), "12000\t16000", "12000\t11000"));
         },
         {{"aga1BK.KEY", 5, "fine_prima"}, {"aga1BK.KEY", 10, "fine_prima"}}},
        // Pairing.
        {"manca_key",
         [] {
             pronuncia("afa1BK").write();
             unlink("afa1BK.KEY");
         },
         // afa has no label file, so durate --tutti has no table of it to
         // stop in: its missing repetitions are not counted twice.
         {{"afa1BK.SIG", 0, "manca_key"}}},
        {"manca_fft",
         [] {
             pronuncia("ava1BK").write();
             unlink("ava1BK.FFT");
         },
         {{"ava1BK.SIG", 0, "manca_fft"}}},
        {"senza_sig",
         [] {
             pronuncia("ama1BK").write();
             unlink("ama1BK.SIG");
         },
         {{"ama1BK.FFT", 0, "senza_sig"}, {"ama1BK.KEY", 0, "senza_sig"}}},
        {"maiuscole",
         [] {
             pronuncia("ana1BK").write();
             rename("ana1BK.KEY", "ANA1BK.KEY");
             write_file("ana1BK.KEY", pronuncia("ana1BK").label());
         },
         {{"ANA1BK.KEY", 0, "maiuscole"}}},
        // Signal and spectrum.
        {"segnale_vuoto",
         [] {
             pronuncia("ala1BK").write();
             write_file("ala1BK.SIG", "");
         },
         {{"ala1BK.SIG", 0, "segnale_vuoto"}}},
        {"segnale_lungo",
         [] {
             pronuncia("ara1BK").write();
             write_file("ara1BK.SIG", std::string(131072, '\1'));
         },
         {{"ara1BK.SIG", 0, "segnale_lungo"}}},
        {"spettro_corto",
         [] {
             pronuncia("epe1BK").write();
             write_file("epe1BK.FFT", read_file("epe1BK.FFT").substr(384));
         },
         {{"epe1BK.FFT", 0, "spettro_corto"}}},
        {"byte_dispari",
         [] {
             pronuncia("ete1BK").write();
             write_file("ete1BK.SIG", read_file("ete1BK.SIG") + "x");
         },
         {{"ete1BK.SIG", 0, "byte_dispari"}}},
        {"spettro_lungo",
         [] {
             pronuncia("eke1BK").write();
             write_file("eke1BK.FFT", read_file("eke1BK.FFT") + std::string(384, '\0'));
         },
         {{"eke1BK.FFT", 0, "spettro_lungo"}}},
        {"saturato",
         [] {
             Utterance saturata = pronuncia("ebe1BK");
             saturata.vowel_amplitude = 32767;
             saturata.write();
         },
         {{"ebe1BK.SIG", 0, "saturato"}}},
        // Measures: windows outside the signal, digital silence, the
        // consonant's middle frame beyond the spectrum file.
        {"misura_fuori",
         [] {
             Utterance fuori = pronuncia("ede1BK");
             fuori.bounds = {0, 50, 100, 12000, 16000};
             fuori.write();
         },
         {{"ede1BK.KEY", 8, "misura"},    // field 6: the vowel's middle, sample 75
          {"ede1BK.KEY", 9, "misura"}}},  // field 4: the consonant's start, sample 100
        // V2 ends at sample 20000 of a signal of 19200, its frames too.
        {"oltre_segnale",
         [] {
             Utterance lunga = pronuncia("odo1BK");
             lunga.bounds = {0, 4000, 8000, 12000, 20000};
             lunga.write();
         },
         {{"odo1BK.KEY", 10, "oltre_segnale"}}},
        {"misura_silenzio",
         [] {
             Utterance muta = pronuncia("ege1BK");
             muta.consonant_amplitude = 0;
             muta.write();
         },
         {{"ege1BK.KEY", 9, "misura"},    // fields 2 and 3
          {"ege1BK.KEY", 9, "misura"}}},  // field 5
        {"misura_frame",
         [] { con_etichetta("ese1BK", "62\t93\n", "62\t400\n"); },
         {{"ese1BK.KEY", 4, "frame_campioni"},
          {"ese1BK.KEY", 4, "misura"}}},  // fields 8 and 9: frame 231 is not in the file
        // Layout: a heading holding numbers, a blank line, frames off the samples.
        {"intestazione_numeri",
         [] { con_etichetta("efe1BK", "frames\n", "5\t6\n"); },
         {{"efe1BK.KEY", 1, "intestazione_numeri"}}},
        {"riga_vuota",
         [] { con_etichetta("eve1BK", "31\t62\n", "\n31\t62\n"); },
         {{"eve1BK.KEY", 3, "riga_vuota"},
          {"eve1BK.KEY", 6, "intestazione_numeri"}}},  // the blank line moved a pair onto line 6
        {"frame_campioni",
         [] { con_etichetta("eme1BK", "31\t62\n", "31\t70\n"); },
         {{"eme1BK.KEY", 3, "frame_campioni"}}},
        // Lines after the tenth, far past what verifica reads; and a heading
        // so long that the tenth line ends past it.
        {"lungo",
         [] {
             con_etichetta("idi1BK", "12000\t16000\n",
                           "12000\t16000\n" + std::string(70000, 'x') + "\n");
         },
         {{"idi1BK.KEY", 0, "lungo"}}},
        {"righe_lunghe",
         [] { con_etichetta("ivi1BK", "campioni\n", "campioni" + std::string(70000, ' ') + "\n"); },
         {{"ivi1BK.KEY", 0, "lungo"}, {"ivi1BK.KEY", 6, "righe_lunghe"}}},
        // V1, C and V2 overlapping, leaving a gap, out of order.
        {"sovrapposti",
         [] { con_etichetta("ene1BK", "8000\t12000", "7900\t12000"); },
         {{"ene1BK.KEY", 9, "sovrapposti"}}},
        {"lacuna",
         [] { con_etichetta("ele1BK", "8000\t12000", "8100\t12000"); },
         {{"ele1BK.KEY", 9, "lacuna"}}},
        {"ordine",
         [] {
             con_etichetta("ere1BK", "8000\t12000", "3000\t12000");
             write_file("ere1BK.KEY", replace_first(read_file("ere1BK.KEY"), "62\t93", "23\t93"));
         },
         {{"ere1BK.KEY", 9, "ordine"}}},
        // Names.
        {"nome_non_durate",
         [] { pronuncia("prova").write(); },
         {{"prova.SIG", 0, "nome_non_durate"}}},
        {"nome_controllo",
         [] { pronuncia("a\tb").write(); },
         {{"a\tb.FFT", 0, "nome_controllo"},
          {"a\tb.KEY", 0, "nome_controllo"},
          {"a\tb.SIG", 0, "nome_controllo"},
          {"a\tb.SIG", 0, "nome_non_durate"}}},
        {"provvisorio",
         [] { write_file(".apa1BK.SIG.999999999.0.tmp", ""); },  // a process that is gone
         {{".apa1BK.SIG.999999999.0.tmp", 0, "provvisorio"}}},
        {"fuori_disegno",
         [] { pronuncia("apa1LP").write(); },
         {{"disegno.txt", 0, "fuori_disegno"}}},
        {"sig_non_regolare",
         [] {
             ASSERT_EQ(mkdir("cartella.SIG", 0755), 0);
             ASSERT_EQ(symlink("nessuno", "pendente.SIG"), 0);
             ASSERT_EQ(mkfifo("coda.SIG", 0644), 0);
         },
         {{"cartella.SIG", 0, "sig_non_regolare"},
          {"coda.SIG", 0, "sig_non_regolare"},
          {"pendente.SIG", 0, "sig_non_regolare"}}},
    };
    return tutti;
}

std::vector<Atteso> trovati_in(const controlli::Rapporto& rapporto) {
    std::vector<Atteso> trovati;
    for (const controlli::Problema& p : rapporto.problemi) {
        trovati.emplace_back(p.file, p.riga, controlli::voce_di(p.codice).nome);
        EXPECT_FALSE(p.messaggio.empty());
    }
    return trovati;
}

const corpus::Disegno solo_bk{{"BK"}, 1};

// Every defect on its own, in a directory of its own: it is reported with
// its file and line.
TEST(Verifica, ReportsEachPlantedDefectWithItsFileAndLine) {
    for (const Difetto& difetto : difetti()) {
        SCOPED_TRACE(difetto.nome);
        TempDir dir;
        difetto.pianta();
        EXPECT_EQ(trovati_in(controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk)),
                  difetto.attesi);
    }
}

void pianta_corpus() {
    pronuncia("apa1BK").write();  // clean
    for (const Difetto& difetto : difetti()) {
        difetto.pianta();
    }
}

// All the defects at once, beside a clean utterance: each is still reported,
// and nothing else.
TEST(Verifica, ReportsEveryPlantedDefectAndNothingElse) {
    TempDir dir;
    pianta_corpus();
    std::vector<Atteso> attesi;
    for (const Difetto& difetto : difetti()) {
        attesi.insert(attesi.end(), difetto.attesi.begin(), difetto.attesi.end());
    }
    std::stable_sort(attesi.begin(), attesi.end(), [](const Atteso& a, const Atteso& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk);
    EXPECT_EQ(trovati_in(rapporto), attesi);
    EXPECT_EQ(rapporto.pronunce, 31u);
}

TEST(Verifica, MessagesSayWhatTheToolsWouldDo) {
    TempDir dir;
    pianta_corpus();
    const test_support::RunResult run =
        test_support::run_vcv({"verifica", "--parlanti", "BK", "--ripetizioni", "1"});
    EXPECT_EQ(run.status, 1);
    const std::string righe = "\n" + run.output;
    const auto riga = [&](const std::string& inizio) {
        const std::size_t at = righe.find("\n" + inizio);
        return at == std::string::npos ? std::string("(missing)")
                                       : righe.substr(at + 1, righe.find('\n', at + 1) - at - 1);
    };
    EXPECT_EQ(riga("ada1BK.KEY:7:"),
              "ada1BK.KEY:7: errore: il numero 65536 supera 65535: gli strumenti lo leggono "
              "modulo 65536, come 0");
    EXPECT_EQ(riga("aka1BK.KEY:9:"),
              "aka1BK.KEY:9: errore: qui si legge una coppia, ma la riga non contiene due "
              "numeri: durate ed energia rifiutano il file");
    EXPECT_EQ(riga("ede1BK.KEY:9:"),
              "ede1BK.KEY:9: errore: campo 4 (finestra sull'inizio della consonante, campione "
              "100): fuori dal segnale, il campo resta vuoto");
    EXPECT_THAT(riga("eve1BK.KEY:3:"),
                HasSubstr("energia legge la coppia 1 dei frame dalla riga 4"));
    EXPECT_THAT(riga("ANA1BK.KEY:"), HasSubstr("ANA1BK.KEY, ana1BK.KEY differiscono solo per le "
                                               "maiuscole"));
    EXPECT_EQ(riga("odo1BK.KEY:10"),
              "odo1BK.KEY:10: errore: il segmento V2 finisce al campione 20000, oltre il segnale "
              "(19200 campioni): durate ne scrive una durata che non e' stata registrata, vcv "
              "mostra e vcv esporta rifiutano il file");
    EXPECT_EQ(riga("idi1BK.KEY:"),
              "idi1BK.KEY: avviso: il file va oltre i 65536 byte: durate ed energia ne leggono "
              "solo le prime dieci righe e vcv verifica i primi 65536 byte; togli quello che "
              "segue la riga 10");
    EXPECT_EQ(riga("ivi1BK.KEY:6:"),
              "ivi1BK.KEY:6: errore: la decima riga non finisce nei primi 65536 byte, i soli "
              "che vcv verifica legge: accorcia le righe che la precedono");
    EXPECT_NE(riga("a\\tb.SIG: errore"), "(missing)");  // the tab is shown, not written
    EXPECT_TRUE(run.output.ends_with("Controllate 31 pronunce: 25 errori, 20 avvisi.\n"))
        << run.output;
}

TEST(Verifica, ATableForROrPandas) {
    TempDir dir;
    con_etichetta("aka1BK", "8000\t12000", "x\t12000");
    const test_support::RunResult run =
        test_support::run_vcv({"verifica", "--tsv", "--parlanti", "BK", "--ripetizioni", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "file\triga\tgravita\tcodice\tmessaggio\n"
              "aka1BK.KEY\t9\terrore\tnon_numero\tqui si legge una coppia, ma la riga non "
              "contiene due numeri: durate ed energia rifiutano il file\n");
}

TEST(Verifica, ABlankLineAtTheTopShiftsDurateAndIsRefusedByEnergia) {
    TempDir dir;
    con_etichetta("apa1BK", "frames\n", "\nframes\n");
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk);
    std::vector<Atteso> trovati;
    for (const controlli::Problema& p : rapporto.problemi) {
        trovati.emplace_back(p.file, p.riga, controlli::voce_di(p.codice).nome);
    }
    EXPECT_EQ(trovati, (std::vector<Atteso>{{"apa1BK.KEY", 1, "riga_vuota"},
                                            {"apa1BK.KEY", 2, "non_numero"},
                                            {"apa1BK.KEY", 6, "intestazione_numeri"}}));
    // The warning says what each tool would take: durate the pairs one line
    // up, pair 0 as V1; energia nothing.
    EXPECT_EQ(rapporto.problemi[0].messaggio,
              "riga vuota dove l'impaginazione vuole una coppia o un'intestazione: sembra "
              "spostata; durate legge le righe 8-10 come V1 0-4000, C 4000-8000, V2 8000-12000; "
              "energia rifiuta il file");
}

// The sample block's heading dropped and a pair added at the end: line 6
// holds numbers, and both tools take every pair one place late. The warning
// names what each reading takes.
TEST(Verifica, AShiftedLayoutSaysWhatEachToolWouldMeasure) {
    TempDir dir;
    con_etichetta("apa1BK", "campioni\n", "");  // the sample block's heading dropped
    write_file("apa1BK.KEY", read_file("apa1BK.KEY") + "16000\t19200\n");
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk);
    std::string messaggio;
    for (const controlli::Problema& p : rapporto.problemi) {
        if (p.codice == controlli::Codice::intestazione_numeri) {
            messaggio = p.messaggio;
        }
    }
    EXPECT_EQ(messaggio,
              "la riga d'intestazione contiene una coppia di numeri: l'impaginazione sembra "
              "spostata; "
              "durate legge le righe 8-10 come V1 8000-12000, C 12000-16000, V2 16000-19200; "
              "energia legge V1 8000-12000, C 12000-16000, V2 16000-19200 dalle righe 8-10");
}

TEST(Verifica, MissingLabelFilesOfTheDesignAreErrorsAndTheFirstStopsDurate) {
    TempDir dir;
    test_support::write_type_labels("apa", [](unsigned) { return pronuncia("x").label(); });
    unlink("apa2OW.KEY");
    unlink("apa3JW.KEY");
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), corpus::Disegno{});
    std::vector<std::string> mancanti;
    for (const controlli::Problema& p : rapporto.problemi) {
        if (p.codice == controlli::Codice::manca_ripetizione) {
            mancanti.push_back(p.file + ": " + p.messaggio);
            EXPECT_TRUE(p.errore) << p.file;  // durate stops there
        }
    }
    EXPECT_EQ(mancanti, (std::vector<std::string>{
                            "apa2OW.KEY: manca il file di etichette del tipo apa: durate si "
                            "ferma qui (con --continua ne lascia vuota la riga)",
                            "apa3JW.KEY: manca il file di etichette del tipo apa"}));
}

TEST(Verifica, ALabelFileThatIsAFifoIsReportedWithoutWaiting) {
    TempDir dir;
    pronuncia("apa1BK").write();
    unlink("apa1BK.KEY");
    ASSERT_EQ(mkfifo("apa1BK.KEY", 0644), 0);
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk);
    ASSERT_EQ(rapporto.problemi.size(), 1u);
    EXPECT_EQ(rapporto.problemi[0].file, "apa1BK.SIG");
    EXPECT_EQ(rapporto.problemi[0].codice, controlli::Codice::manca_key);
    EXPECT_EQ(rapporto.problemi[0].messaggio,
              "manca apa1BK.KEY come file regolare: energia si ferma qui");
}

// An import writes the label file last: a signal and spectrum without it
// are an utterance the import left half made, and the same import remakes
// it.
TEST(Verifica, AHalfMadeUtteranceGetsItsFix) {
    TempDir dir;
    pronuncia("apa1BK").write();
    unlink("apa1BK.KEY");
    const controlli::Rapporto rapporto =
        controlli::controlla(*corpus::LetturaCorpus::leggi("."), solo_bk);
    ASSERT_FALSE(rapporto.problemi.empty());
    EXPECT_EQ(rapporto.problemi.back().codice, controlli::Codice::manca_key);
    EXPECT_EQ(rapporto.problemi.back().messaggio,
              "manca apa1BK.KEY: energia si ferma qui; se viene da vcv importa, e' rimasta a "
              "meta' (il file di etichette si scrive per ultimo): la stessa importazione la "
              "rifa'");
}

// A tab or a line end inside a message (a name that holds one) never
// splits a row of the table or adds a column.
TEST(Verifica, TheTableKeepsFiveColumnsWhateverAMessageHolds) {
    TempDir dir;
    pronuncia("a\tb1BK").write();
    unlink("a\tb1BK.FFT");
    write_file("a\nb1BK.KEY", read_file("a\tb1BK.KEY"));
    const test_support::RunResult run = test_support::run_vcv({"verifica", "--tsv", "."});
    std::size_t righe = 0;
    for (const std::string& riga : platform::split(run.output, '\n')) {
        if (!riga.empty()) {
            EXPECT_EQ(std::count(riga.begin(), riga.end(), '\t'), 4) << riga;
            ++righe;
        }
    }
    EXPECT_GT(righe, 3u) << run.output;
}

// vcv mostra and vcv tabella read a label file as vcv verifica does: its
// first 64 KiB, never a file of any length. Ten lines that end within them
// are read however much follows; a tenth line that does not is not, and
// each command says so.
TEST(Verifica, MostraAndTabellaReadTheLabelFileAsVerificaDoes) {
    const std::string coda(70000, 'x');
    for (const auto& [caso, cambia, letta] :
         std::vector<std::tuple<std::string, std::function<std::string(std::string)>, bool>>{
             {"70000 byte dopo le dieci righe", [&](std::string t) { return t + coda; }, true},
             {"la prima riga di 70000 byte", [&](std::string t) { return coda + t; }, false}}) {
        SCOPED_TRACE(caso);
        TempDir dir;
        const Utterance u = pronuncia("apa1BK");
        u.write();
        write_file("apa1BK.KEY", cambia(u.label()));
        const test_support::RunResult mostra = test_support::run_vcv({"mostra", "apa1BK"});
        const test_support::RunResult tabella = test_support::run_vcv({"tabella"});
        ASSERT_EQ(tabella.status, 0) << tabella.errors;
        const std::string riga =
            read_file("pronunce.tsv").substr(read_file("pronunce.tsv").find('\n') + 1);
        if (letta) {
            EXPECT_EQ(mostra.status, 0) << mostra.errors;
            EXPECT_TRUE(riga.starts_with(
                "apa1BK\tapa\tBK\t1\ta\tp\tocclusiva\t0\ta\t400.0\t400.0\t400.0\t"))
                << riga;
        } else {
            EXPECT_EQ(mostra.status, 1);
            EXPECT_EQ(mostra.errors,
                      "vcv mostra: apa1BK.KEY non valido: la decima riga non finisce nei primi "
                      "65536 byte, i soli che vcv legge\n");
            EXPECT_TRUE(riga.starts_with(
                "apa1BK\tapa\tBK\t1\ta\tp\tocclusiva\t0\ta\tNA\tNA\tNA\tNA\tNA\tNA\tNA\t"))
                << riga;
            EXPECT_THAT(riga, HasSubstr("errore: la decima riga non finisce nei primi 65536 byte"))
                << riga;
        }
    }
}

// A table that could not be written is no success: vcv verifica --tsv >
// a full disk said nothing and exited 0.
TEST(Verifica, ATableOnAFullDiskIsAFailure) {
    TempDir dir;
    pronuncia("apa1BK").write();
    const test_support::RunResult run = test_support::run_program(
        VCV_BIN, {"verifica", "--tsv", "--parlanti", "BK", "--ripetizioni", "1", "."}, ".", "",
        "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vcv: l'uscita standard non si scrive: No space left on device\n");
    // The same when the line goes out whole, past the stream's buffer.
    const test_support::RunResult tabella = test_support::run_program(
        VCV_BIN, {"tabella", "--parlanti", "BK", "--ripetizioni", "1", "."}, ".", "", "/dev/full");
    EXPECT_EQ(tabella.status, 1);
    EXPECT_EQ(tabella.errors, "vcv: l'uscita standard non si scrive: No space left on device\n");
}

TEST(Verifica, ADirectoryWithoutUtteranceFilesIsAFailureThatNamesIt) {
    TempDir dir;
    std::filesystem::create_directory("vuota");
    test_support::write_file("vuota/note.txt", "");
    const test_support::RunResult run = test_support::run_vcv({"verifica", "vuota"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "vcv verifica: nessun file di pronuncia (.KEY, .SIG, .FFT) in vuota: "
              "e' la cartella del corpus?\n");
    EXPECT_EQ(run.output, "");
}

TEST(Verifica, AGeneratedCorpusIsClean) {
    TempDir dir;
    ASSERT_EQ(
        test_support::run_program(MKCORPUS_BIN, {"--tipi", "apa,az^a,ascia", "."}, dir.path(), "")
            .status,
        0);
    const test_support::RunResult run = test_support::run_vcv({"verifica"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Controllate 54 pronunce: 0 errori, 0 avvisi.\n");
}

// A signal file that goes away or shrinks after the directory was read:
// the system's reason, or how long the file was said to be.
TEST(Verifica, ASignalThatCannotBeReadSaysWhy) {
    TempDir dir;
    for (const char* nome : {"apa1BK", "apa2BK"}) {
        Utterance u;
        u.name = nome;
        u.write();
    }
    platform::Result<corpus::LetturaCorpus> lettura = corpus::LetturaCorpus::leggi(".");
    ASSERT_TRUE(lettura);
    ASSERT_EQ(unlink("apa1BK.SIG"), 0);
    ASSERT_EQ(truncate("apa2BK.SIG", 100), 0);
    std::map<std::string, std::string> messaggi;
    for (const controlli::Problema& p : controlli::controlla(*lettura, solo_bk).problemi) {
        if (p.codice == controlli::Codice::segnale_illeggibile) {
            messaggi[p.file] = p.messaggio;
        }
    }
    EXPECT_EQ(messaggi["apa1BK.SIG"], std::string("il segnale non si apre: ") +
                                          std::strerror(ENOENT) + ": energia si ferma qui");
    EXPECT_EQ(messaggi["apa2BK.SIG"],
              "il file finisce prima dei suoi 38400 byte (e' cambiato durante la lettura?): "
              "energia si ferma qui");
}

}  // namespace

namespace {

// The codes the tables of docs/vcv.md list, `code` or `code1`, `code2` in the
// first cell of each row, the errors' table first.
std::pair<std::set<std::string>, std::set<std::string>> codici_della_guida() {
    const std::string readme =
        test_support::read_file(std::string(FIXTURES_DIR) + "/../../docs/vcv.md");
    const std::size_t errori = readme.find("\nErrors \xe2\x80\x94");
    const std::size_t avvisi = readme.find("\nWarnings \xe2\x80\x94", errori);
    const std::size_t fine = readme.find("\n\n#", avvisi);
    const auto codici_fra = [&](std::size_t da, std::size_t a) {
        std::set<std::string> codici;
        for (const std::string& riga : platform::split(readme.substr(da, a - da), '\n')) {
            if (!riga.starts_with("| `")) {
                continue;
            }
            const std::string cella = riga.substr(2, riga.find(" |", 2) - 2);
            for (std::size_t k = cella.find('`'); k != std::string::npos;
                 k = cella.find('`', cella.find('`', k + 1) + 1)) {
                codici.insert(cella.substr(k + 1, cella.find('`', k + 1) - k - 1));
            }
        }
        return codici;
    };
    return {codici_fra(errori, avvisi), codici_fra(avvisi, fine)};
}

TEST(Verifica, TheDocsListEveryCodeAsErrorOrWarningAsTheTableDoes) {
    std::set<std::string> errori;
    std::set<std::string> avvisi;
    for (const controlli::VoceCodice& voce : controlli::codici) {
        (voce.errore ? errori : avvisi).insert(voce.nome);
    }
    const auto [nella_guida_errori, nella_guida_avvisi] = codici_della_guida();
    EXPECT_EQ(nella_guida_errori, errori);
    EXPECT_EQ(nella_guida_avvisi, avvisi);
}

}  // namespace
