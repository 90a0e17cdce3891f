// vcv verifica on a planted corpus: one fault of every kind, each in an
// utterance of its own; every fault is reported with its file and line, and
// nothing else. A clean generated corpus gives no problem at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "support/label_fixture.hpp"
#include "support/programs.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"
#include "support/vcv_runner.hpp"
#include "vcv/verifica.hpp"

namespace {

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

void pianta_corpus() {
    pronuncia("apa1BK").write();  // clean
    // The label file ends on line 9, before its tenth line.
    con_etichetta("ata1BK", "8000\t12000\n12000\t16000\n", "8000\t12000");
    // Line 9 holds a word where both tools read a pair.
    con_etichetta("aka1BK", "8000\t12000", "x\t12000");
    // A sign and a number above 65535, both harmless in pair 0.
    con_etichetta("aba1BK", "campioni\n0\t4000", "campioni\n+0\t4000");
    con_etichetta("ada1BK", "campioni\n0\t4000", "campioni\n65536\t4000");
    // The second vowel ends before it starts, in both blocks.
    con_etichetta("aga1BK", "93\t125\ncampioni", "93\t85\ncampioni");
    write_file("aga1BK.KEY",
               replace_first(read_file("aga1BK.KEY"), "12000\t16000", "12000\t11000"));
    // Pairing.
    pronuncia("afa1BK").write();
    unlink("afa1BK.KEY");
    pronuncia("ava1BK").write();
    unlink("ava1BK.FFT");
    pronuncia("ama1BK").write();
    unlink("ama1BK.SIG");
    pronuncia("ana1BK").write();
    rename("ana1BK.KEY", "ANA1BK.KEY");
    write_file("ana1BK.KEY", pronuncia("ana1BK").label());
    // Signal and spectrum.
    pronuncia("ala1BK").write();
    write_file("ala1BK.SIG", "");
    pronuncia("ara1BK").write();
    write_file("ara1BK.SIG", std::string(131072, '\1'));
    pronuncia("epe1BK").write();
    write_file("epe1BK.FFT", read_file("epe1BK.FFT").substr(384));
    pronuncia("ete1BK").write();
    write_file("ete1BK.SIG", read_file("ete1BK.SIG") + "x");
    pronuncia("eke1BK").write();
    write_file("eke1BK.FFT", read_file("eke1BK.FFT") + std::string(384, '\0'));
    Utterance saturata = pronuncia("ebe1BK");
    saturata.vowel_amplitude = 32767;
    saturata.write();
    // Measures: windows outside the signal, digital silence.
    Utterance fuori = pronuncia("ede1BK");
    fuori.bounds = {0, 50, 100, 12000, 16000};
    fuori.write();
    Utterance muta = pronuncia("ege1BK");
    muta.consonant_amplitude = 0;
    muta.write();
    // The consonant's middle frame beyond the spectrum file.
    con_etichetta("ese1BK", "62\t93\n", "62\t400\n");
    // Layout: a heading holding numbers, a blank line, frames off the samples.
    con_etichetta("efe1BK", "frames\n", "5\t6\n");
    con_etichetta("eve1BK", "31\t62\n", "\n31\t62\n");
    con_etichetta("eme1BK", "31\t62\n", "31\t70\n");
    // V1, C and V2 overlapping, leaving a gap, out of order.
    con_etichetta("ene1BK", "8000\t12000", "7900\t12000");
    con_etichetta("ele1BK", "8000\t12000", "8100\t12000");
    con_etichetta("ere1BK", "8000\t12000", "3000\t12000");
    write_file("ere1BK.KEY", replace_first(read_file("ere1BK.KEY"), "62\t93", "23\t93"));
    // Names.
    pronuncia("prova").write();
    pronuncia("a\tb").write();
    ASSERT_EQ(mkdir("cartella.SIG", 0755), 0);
    ASSERT_EQ(symlink("nessuno", "pendente.SIG"), 0);
    ASSERT_EQ(mkfifo("coda.SIG", 0644), 0);
}

TEST(Verifica, ReportsEveryPlantedFaultWithItsFileAndLineAndNothingElse) {
    TempDir dir;
    pianta_corpus();
    corpus::Disegno disegno;
    disegno.parlanti = {"BK"};
    disegno.ripetizioni = 1;
    const vcv::Rapporto rapporto = vcv::controlla(*corpus::LetturaCorpus::leggi("."), disegno);
    std::vector<Atteso> trovati;
    for (const vcv::Problema& p : rapporto.problemi) {
        trovati.emplace_back(p.file, p.riga, p.codice);
        EXPECT_FALSE(p.messaggio.empty());
    }
    const std::vector<Atteso> attesi = {
        {"ANA1BK.KEY", 0, "maiuscole"},
        {"a\tb.FFT", 0, "nome_controllo"},
        {"a\tb.KEY", 0, "nome_controllo"},
        {"a\tb.SIG", 0, "nome_controllo"},
        {"a\tb.SIG", 0, "nome_non_durate"},
        {"aba1BK.KEY", 7, "modulo"},
        {"ada1BK.KEY", 7, "modulo"},
        {"afa1BK.KEY", 0, "manca_ripetizione"},
        {"afa1BK.SIG", 0, "manca_key"},
        {"aga1BK.KEY", 5, "fine_prima"},
        {"aga1BK.KEY", 10, "fine_prima"},
        {"aka1BK.KEY", 9, "non_numero"},
        {"ala1BK.SIG", 0, "segnale_vuoto"},
        {"ama1BK.FFT", 0, "senza_sig"},
        {"ama1BK.KEY", 0, "senza_sig"},
        {"ara1BK.SIG", 0, "segnale_lungo"},
        {"ata1BK.KEY", 9, "corto"},
        {"ava1BK.SIG", 0, "manca_fft"},
        {"cartella.SIG", 0, "sig_non_regolare"},
        {"coda.SIG", 0, "sig_non_regolare"},
        {"ebe1BK.SIG", 0, "saturato"},
        {"ede1BK.KEY", 8, "misura"},  // field 6: the vowel's middle, sample 75
        {"ede1BK.KEY", 9, "misura"},  // field 4: the consonant's start, sample 100
        {"efe1BK.KEY", 1, "intestazione_numeri"},
        {"ege1BK.KEY", 9, "misura"},  // fields 2 and 3: silence
        {"ege1BK.KEY", 9, "misura"},  // field 5: silence
        {"eke1BK.FFT", 0, "spettro_lungo"},
        {"ele1BK.KEY", 9, "lacuna"},
        {"eme1BK.KEY", 3, "frame_campioni"},
        {"ene1BK.KEY", 9, "sovrapposti"},
        {"epe1BK.FFT", 0, "spettro_corto"},
        {"ere1BK.KEY", 9, "ordine"},
        {"ese1BK.KEY", 4, "frame_campioni"},
        {"ese1BK.KEY", 4, "misura"},  // fields 8 and 9: frame 231 is not in the file
        {"ete1BK.SIG", 0, "byte_dispari"},
        {"eve1BK.KEY", 3, "riga_vuota"},
        {"eve1BK.KEY", 6, "intestazione_numeri"},  // the blank line moved a pair onto line 6
        {"pendente.SIG", 0, "sig_non_regolare"},
        {"prova.SIG", 0, "nome_non_durate"},
    };
    EXPECT_EQ(trovati, attesi);
    EXPECT_EQ(rapporto.pronunce, 26u);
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
    EXPECT_NE(riga("eve1BK.KEY:3:").find("energia legge la coppia 1 dei frame dalla riga 4"),
              std::string::npos);
    EXPECT_NE(riga("ANA1BK.KEY:")
                  .find("ANA1BK.KEY, ana1BK.KEY differiscono solo per le "
                        "maiuscole"),
              std::string::npos);
    EXPECT_NE(riga("a\\tb.SIG: errore"), "(missing)");  // the tab is shown, not written
    EXPECT_TRUE(run.output.ends_with("Controllate 26 pronunce: 22 errori, 17 avvisi.\n"))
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
    const vcv::Rapporto rapporto = vcv::controlla(*corpus::LetturaCorpus::leggi("."), corpus::Disegno{{"BK"}, 1});
    std::vector<Atteso> trovati;
    for (const vcv::Problema& p : rapporto.problemi) {
        trovati.emplace_back(p.file, p.riga, p.codice);
    }
    EXPECT_EQ(trovati, (std::vector<Atteso>{{"apa1BK.KEY", 1, "riga_vuota"},
                                            {"apa1BK.KEY", 2, "non_numero"},
                                            {"apa1BK.KEY", 6, "intestazione_numeri"}}));
}

TEST(Verifica, MissingLabelFilesOfTheDesignAreListedAndTheFirstStopsDurate) {
    TempDir dir;
    test_support::write_type_labels("apa", [](unsigned) { return pronuncia("x").label(); });
    unlink("apa2OW.KEY");
    unlink("apa3JW.KEY");
    const vcv::Rapporto rapporto = vcv::controlla(*corpus::LetturaCorpus::leggi("."), corpus::Disegno{});
    std::vector<std::string> mancanti;
    for (const vcv::Problema& p : rapporto.problemi) {
        if (p.codice == "manca_ripetizione") {
            mancanti.push_back(p.file + ": " + p.messaggio);
        }
    }
    EXPECT_EQ(mancanti, (std::vector<std::string>{
                            "apa2OW.KEY: manca il file di etichette del tipo apa: durate si "
                            "ferma qui",
                            "apa3JW.KEY: manca il file di etichette del tipo apa"}));
}

TEST(Verifica, ALabelFileThatIsAFifoIsReportedWithoutWaiting) {
    TempDir dir;
    pronuncia("apa1BK").write();
    unlink("apa1BK.KEY");
    ASSERT_EQ(mkfifo("apa1BK.KEY", 0644), 0);
    const vcv::Rapporto rapporto = vcv::controlla(*corpus::LetturaCorpus::leggi("."), corpus::Disegno{{"BK"}, 1});
    ASSERT_EQ(rapporto.problemi.size(), 1u);
    EXPECT_EQ(rapporto.problemi[0].file, "apa1BK.SIG");
    EXPECT_EQ(rapporto.problemi[0].codice, "manca_key");
    EXPECT_EQ(rapporto.problemi[0].messaggio,
              "manca apa1BK.KEY come file regolare: energia si ferma qui");
}

TEST(Verifica, AGeneratedCorpusIsClean) {
    TempDir dir;
    ASSERT_EQ(
        test_support::run_program(MKCORPUS_BIN, {"--types", "apa,az^a,ascia", "."}, dir.path(), "")
            .status,
        0);
    const test_support::RunResult run = test_support::run_vcv({"verifica"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Controllate 54 pronunce: 0 errori, 0 avvisi.\n");
}

}  // namespace
