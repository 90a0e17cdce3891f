// vcv mostra and vcv riepilogo: the numbers the pictures show, against what
// the tools measure and what the tables hold; and pictures that are
// well-formed XML with real text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "mostra/mostra.hpp"
#include "riepilogo/riepilogo.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"
#include "support/text_boxes.hpp"
#include "support/utterance_fixture.hpp"
#include "support/vcv_runner.hpp"
#include "support/xml_check.hpp"

namespace {

using test_support::read_file;
using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utterance;
using test_support::write_file;

bool contiene(const std::string& testo, const std::string& parte) {
    return testo.find(parte) != std::string::npos;
}

TEST(Mostra, ShowsTheDurationsAndLevelsTheToolsWrite) {
    TempDir dir;
    Utterance().write();  // the row 76 40 81 64 84 100 81 84
    const RunResult run = run_vcv({"mostra", "AMA1BK"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "AMA1BK.svg\n");
    const std::string svg = read_file("AMA1BK.svg");
    EXPECT_EQ(test_support::xml_fault(svg), "");
    for (const char* testo :
         {">AMA1BK</text>", ">V1 400.0 ms</text>", ">C 400.0 ms</text>", ">V2 400.0 ms</text>",
          "campi 2 e 3 (energia e potenza della consonante): 76 dB, 40 dB</text>",
          "campo 4 (finestra sull'inizio della consonante): 81 dB</text>",
          "campo 5 (finestra sul centro della consonante): 64 dB</text>",
          "campo 6 (finestra sul centro della prima vocale): 84 dB</text>",
          "Spettro al frame 77, 985.6-1011.2 ms (campi 8 e 9)</text>",
          "banda 2000-5000 Hz e totale: 81 dB, 84 dB</text>", ">tempo (ms)</text>",
          ">frequenza (Hz)</text>"}) {
        EXPECT_TRUE(contiene(svg, testo)) << testo;
    }
    // Beside it, which run drew it from which files.
    const std::string info = read_file("AMA1BK.svg.info");
    EXPECT_TRUE(contiene(info, "\ncomando: vcv mostra AMA1BK\n")) << info;
    EXPECT_TRUE(contiene(info, "\npronunce: 1\nfile: 3\n")) << info;
}

TEST(Mostra, AFailedMeasureIsShownAsNoValueWithItsReason) {
    TempDir dir;
    Utterance u;
    u.bounds = {0, 50, 100, 12000, 16000};  // no window fits around samples 75 and 100
    u.write();
    unlink("AMA1BK.FFT");
    const std::optional<mostra::PronunciaDaMostrare> p =
        mostra::raccogli(test_support::here(), "AMA1BK", stderr);
    ASSERT_TRUE(p);
    EXPECT_EQ(mostra::etichetta(p->finestre[0]), "nessun valore (fuori dal segnale)");
    EXPECT_EQ(mostra::etichetta(p->finestre[1]), "64 dB");
    EXPECT_EQ(mostra::etichetta(p->finestre[2]), "nessun valore (fuori dal segnale)");
    EXPECT_EQ(mostra::etichetta(p->spettro), "nessun valore (file .FFT mancante)");
    const std::string svg = mostra::disegna(*p);
    EXPECT_EQ(test_support::xml_fault(svg), "");
    EXPECT_TRUE(contiene(svg,
                         "campo 4 (finestra sull'inizio della consonante): nessun valore "
                         "(fuori dal segnale)</text>"));
    Utterance muta;
    muta.name = "MUTA";
    muta.consonant_amplitude = 0;
    muta.write();
    const std::optional<mostra::PronunciaDaMostrare> m =
        mostra::raccogli(test_support::here(), "MUTA", stderr);
    ASSERT_TRUE(m);
    EXPECT_EQ(mostra::etichetta(m->intervallo),
              "nessun valore (silenzio digitale (tutti i campioni a 0))");
}

TEST(Mostra, RefusesWhatCannotBeRead) {
    TempDir dir;
    EXPECT_EQ(run_vcv({"mostra", "nessuno"}).status, 1);
    Utterance().write();
    EXPECT_EQ(run_vcv({"mostra", "-o", "altrove/x.svg", "AMA1BK"}).status, 1);
    EXPECT_EQ(run_vcv({"mostra", "-o", "x.svg", "AMA1BK.SIG"}).output, "x.svg\n");
}

// A signal file that gives no signal is named with the true reason: missing,
// or no regular file, never "empty".
TEST(Mostra, ASignalFileThatIsNotThereSaysWhy) {
    const std::pair<void (*)(), const char*> casi[] = {
        {[] { unlink("AMA1BK.SIG"); }, "manca"},
        {[] {
             unlink("AMA1BK.SIG");
             mkdir("AMA1BK.SIG", 0755);
         },
         "non e' un file regolare"},
        {[] {
             unlink("AMA1BK.SIG");
             mkfifo("AMA1BK.SIG", 0644);
         },
         "non e' un file regolare"},
    };
    for (const auto& [prepara, motivo] : casi) {
        TempDir dir;
        Utterance().write();
        prepara();
        const RunResult run = run_vcv({"mostra", "AMA1BK"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.starts_with(
            std::string("vcv mostra: il segnale AMA1BK.SIG non si legge: ") + motivo))
            << run.errors;
    }
}

// A boundary past the signal is refused as vcv esporta refuses it, with the
// file and line; no figure is drawn whose shading runs off the waveform.
TEST(Mostra, ABoundaryPastTheSignalIsRefusedWithItsLine) {
    TempDir dir;
    Utterance u;
    u.samples = 14000;  // V2 ends at sample 16000
    u.write();
    const RunResult run = run_vcv({"mostra", "AMA1BK"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "vcv mostra: AMA1BK.KEY:10: il segmento V2 finisce oltre il segnale (14000 "
              "campioni)\n");
    EXPECT_FALSE(test_support::file_exists("AMA1BK.svg"));
}

// Consonants and vowels too short for their labels: each label that does
// not fit moves up, with a line down to its segment, and none overlaps.
TEST(Mostra, LabelsThatDoNotFitTheirSegmentMoveAboveAndNoneOverlap) {
    TempDir dir;
    double riga_dentro = 0;  // where a label that fits stands
    for (const auto& [nome, confini, spostate] :
         std::vector<std::tuple<std::string, std::array<unsigned, 5>, std::size_t>>{
             {"APA1BK", {0, 4000, 8000, 12000, 16000}, 0},   // all fit
             {"APA2BK", {0, 4000, 8000, 8050, 16000}, 1},    // a C of 5 ms
             {"APA3BK", {0, 9000, 9050, 9100, 9150}, 3}}) {  // three of 5 ms
        Utterance u;
        u.name = nome;
        u.bounds = confini;
        u.write();
        const std::optional<mostra::PronunciaDaMostrare> p =
            mostra::raccogli(test_support::here(), nome, stderr);
        ASSERT_TRUE(p) << nome;
        const std::string svg = mostra::disegna(*p);
        EXPECT_EQ(test_support::overlapping_labels(svg), std::vector<std::string>{}) << nome;
        std::map<std::string, double> altezza;
        for (const test_support::Label& l : test_support::labels_of(svg)) {
            altezza[l.text.substr(0, l.text.find(' '))] = l.box.basso;
        }
        if (nome == "APA1BK") {
            riga_dentro = altezza["V1"];
            EXPECT_EQ(altezza["C"], riga_dentro);
            EXPECT_EQ(altezza["V2"], riga_dentro);
        } else {
            EXPECT_LT(altezza["C"], riga_dentro) << nome << ": C moves above";
        }
        std::size_t linee_guida = 0;
        for (std::size_t at = 0; (at = svg.find("stroke:#555555", at)) != std::string::npos; ++at) {
            ++linee_guida;
        }
        EXPECT_EQ(linee_guida, spostate) << nome << ": one line to each label moved";
    }
}

TEST(Mostra, InTheRecordingsTimeTheAxisStartsWhereTheCutStarted) {
    TempDir dir;
    Utterance u;
    u.write();
    write_file("AMA1BK.KEY",
               test_support::replace_first(
                   test_support::replace_first(u.label(), "frames",
                                               "Frame da sessione.wav, livello phones, taglio "
                                               "da 12.5 s"),
                   "campioni", "Campioni da sessione.wav, livello phones, taglio da 12.5 s"));
    RunResult run = run_vcv({"mostra", "--tempo-originale", "AMA1BK"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string svg = read_file("AMA1BK.svg");
    EXPECT_TRUE(contiene(svg, ">tempo in sessione.wav (ms)</text>"));
    // 1920 ms from 12 500 ms: ticks every 500 ms from 12 500.
    EXPECT_TRUE(contiene(svg, ">12500</text>"));
    EXPECT_TRUE(contiene(svg, ">14000</text>"));
    EXPECT_FALSE(contiene(svg, ">tempo (ms)</text>"));
    // The spectrum's frame in the same time as the axis: 985.6 ms into the
    // utterance is 12 500 + 985.6 ms into the recording.
    EXPECT_TRUE(contiene(
        svg, ">Spettro al frame 77, 13485.6-13511.2 ms in sessione.wav (campi 8 e 9)</text>"));
    EXPECT_FALSE(contiene(svg, "985.6-1011.2 ms"));

    Utterance().write();  // the headings of a corpus not made by vcv importa
    run = run_vcv({"mostra", "--tempo-originale", "AMA1BK"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "vcv mostra: AMA1BK.KEY:1: la prima riga non dice da quale registrazione viene la "
              "pronuncia (vcv importa vi scrive 'Frame da FILE, livello L, taglio da T s'), "
              "quindi il tempo della registrazione non si ricava\n");
}

// Two speakers of apa, one of appa; one empty cell in each table.
void scrivi_tabelle() {
    write_file("apa.DUR",
               "\r\n\r\n\r\n\r\n"
               "apa1BK\t100.0\t50.0\t100.0\t250.0\t0.500\t\r\n"
               "apa2BK\t120.0\t60.0\t100.0\t280.0\t0.500\t\r\n"
               "apa1OW\t\t\t\t\t\t\r\n"
               "apa2OW\t80.0\t40.0\t90.0\t210.0\t0.500\t\r\n");
    write_file("APPA.dur", "\r\n\r\n\r\n\r\nappa1BK\t90.0\t120.0\t100.0\t310.0\t1.333\t\r\n");
    write_file("Energie.txt",
               "NOME\r\n"
               "apa1BK\t70\t40\t60\t62\t80\t  2\t21\t24\t\r\n"
               "APA2BK\t72\t42\t61\t63\t81\t  3\t\t\t\r\n"
               "prova\t1\t1\t1\t1\t1\t1\t1\t1\t\r\n");
}

// riepilogo.tsv of scrivi_tabelle, worked out by hand. Means and deviations
// (n - 1) of the values that exist, with three decimals:
//   apa BK: V1 100, 120 -> 110, sqrt(200) = 14.142; C 50, 60 -> 55, 7.071;
//     V2 100, 100 -> 100, 0; total 250, 280 -> 265, 21.213; C/V1 0.5, 0.5;
//     fields 2 to 7 from apa1BK and APA2BK (70, 72 -> 71, 1.414; ...;
//     2, 3 -> 2.5, 0.707), fields 8 and 9 from apa1BK alone (no deviation);
//   apa OW: apa2OW alone (apa1OW is empty), no energy row: counts 0;
//   apa tutti: V1 100, 120, 80 -> 100, sqrt(800 / 2) = 20; C 50, 60, 40 ->
//     50, 10; V2 100, 100, 90 -> 96.667, sqrt(66.667 / 2) = 5.774; total 250,
//     280, 210 -> 246.667, sqrt(2466.667 / 2) = 35.119; the energy as BK;
//   appa: appa1BK alone, no energy row.
const std::string riepilogo_delle_tabelle =
    "tipo\tparlante\tn_V1\tmedia_V1\tds_V1\tn_C\tmedia_C\tds_C\tn_V2\tmedia_V2\tds_V2\t"
    "n_totale\tmedia_totale\tds_totale\tn_C_V1\tmedia_C_V1\tds_C_V1\t"
    "n_campo2\tmedia_campo2\tds_campo2\tn_campo3\tmedia_campo3\tds_campo3\t"
    "n_campo4\tmedia_campo4\tds_campo4\tn_campo5\tmedia_campo5\tds_campo5\t"
    "n_campo6\tmedia_campo6\tds_campo6\tn_campo7\tmedia_campo7\tds_campo7\t"
    "n_campo8\tmedia_campo8\tds_campo8\tn_campo9\tmedia_campo9\tds_campo9\n"
    "apa\tBK\t2\t110.000\t14.142\t2\t55.000\t7.071\t2\t100.000\t0.000\t"
    "2\t265.000\t21.213\t2\t0.500\t0.000\t2\t71.000\t1.414\t2\t41.000\t1.414\t"
    "2\t60.500\t0.707\t2\t62.500\t0.707\t2\t80.500\t0.707\t2\t2.500\t0.707\t"
    "1\t21.000\t\t1\t24.000\t\n"
    "apa\tOW\t1\t80.000\t\t1\t40.000\t\t1\t90.000\t\t1\t210.000\t\t1\t0.500\t\t"
    "0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\n"
    "apa\ttutti\t3\t100.000\t20.000\t3\t50.000\t10.000\t3\t96.667\t5.774\t"
    "3\t246.667\t35.119\t3\t0.500\t0.000\t2\t71.000\t1.414\t2\t41.000\t1.414\t"
    "2\t60.500\t0.707\t2\t62.500\t0.707\t2\t80.500\t0.707\t2\t2.500\t0.707\t"
    "1\t21.000\t\t1\t24.000\t\n"
    "appa\tBK\t1\t90.000\t\t1\t120.000\t\t1\t100.000\t\t1\t310.000\t\t1\t1.333\t\t"
    "0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\n"
    "appa\ttutti\t1\t90.000\t\t1\t120.000\t\t1\t100.000\t\t1\t310.000\t\t1\t1.333\t\t"
    "0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\t0\t\t\n";

TEST(Riepilogo, CountsMeansAndDeviationsOfTheTablesLeavingEmptyCellsOut) {
    TempDir dir;
    scrivi_tabelle();
    const riepilogo::Tabelle tabelle =
        riepilogo::leggi_tabelle(test_support::here(), corpus::Disegno{});
    const std::vector<riepilogo::ValoriDellaPronuncia>& righe = tabelle.righe;
    EXPECT_EQ(tabelle.lette, 3u);
    // prova is no name of the design; apa1OW's row holds no number.
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(tabelle.senza_numeri, (std::vector<std::string>{"apa1OW"}));
    const std::string tsv = riepilogo::tabella_riepilogo(righe);
    std::vector<std::string> linee;
    for (std::size_t at = 0; at < tsv.size();) {
        const std::size_t fine = tsv.find('\n', at);
        linee.push_back(tsv.substr(at, fine - at));
        at = fine + 1;
    }
    ASSERT_EQ(linee.size(), 1u + 3u + 2u);  // apa: BK, OW, tutti; appa: BK, tutti
    EXPECT_TRUE(linee[0].starts_with("tipo\tparlante\tn_V1\tmedia_V1\tds_V1\tn_C\t"));
    EXPECT_TRUE(linee[0].ends_with("\tn_campo9\tmedia_campo9\tds_campo9"));
    // apa by BK: V1 100 and 120; field 8 only in one row.
    EXPECT_TRUE(linee[1].starts_with("apa\tBK\t2\t110.000\t14.142\t2\t55.000\t7.071\t"));
    EXPECT_TRUE(contiene(linee[1], "\t2\t71.000\t1.414\t"));        // field 2
    EXPECT_TRUE(linee[1].ends_with("\t1\t21.000\t\t1\t24.000\t"));  // fields 8 and 9
    // apa by OW: the empty row is left out of the counts.
    EXPECT_TRUE(linee[2].starts_with("apa\tOW\t1\t80.000\t\t1\t40.000\t\t"));
    EXPECT_TRUE(contiene(linee[2], "\t0\t\t\t0\t\t\t"));  // no energy row
    EXPECT_TRUE(linee[3].starts_with("apa\ttutti\t3\t100.000\t20.000\t"));
    EXPECT_TRUE(linee[5].starts_with("appa\ttutti\t1\t90.000\t\t1\t120.000\t"));
    for (const std::string& linea : linee) {
        EXPECT_EQ(std::count(linea.begin(), linea.end(), '\t'), 2 + 13 * 3 - 1) << linea;
    }
}

TEST(Riepilogo, WritesTheTableAndAPictureWithAxesAndLegends) {
    TempDir dir;
    scrivi_tabelle();
    std::filesystem::create_directory("fuori");
    const RunResult run = run_vcv({"riepilogo", "-o", "fuori", "."});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "vcv riepilogo: 1 riga senza numeri lasciata fuori: apa1OW\n");
    EXPECT_TRUE(
        run.output.ends_with("fuori/riepilogo.tsv\n" + dir.path() + "/fuori/riepilogo.svg\n"))
        << run.output;
    const std::string svg = read_file("fuori/riepilogo.svg");
    EXPECT_EQ(test_support::xml_fault(svg), "");
    for (const char* testo : {">durata media (ms)</text>", ">apa</text>", ">appa</text>",
                              ">V1</text>", ">C</text>", ">V2</text>", ">BK</text>", ">OW</text>",
                              ">247</text>", ">310</text>", "Riepilogo dello studio: 4 pronunce"}) {
        EXPECT_TRUE(contiene(svg, testo)) << testo;
    }
    EXPECT_EQ(read_file("fuori/riepilogo.tsv"), riepilogo_delle_tabelle);
}

// Cells that are numbers but none that durate or energia writes (a
// duration past the 16-bit samples, a level past energia's), cells that are
// no number (inf, nan, 0x10) and a name given twice leave their row out,
// each named. The picture is still drawn, with finite coordinates.
TEST(Riepilogo, CellsNoToolWritesLeaveTheirRowOutNamedAndNothingBreaks) {
    TempDir dir;
    write_file("apa.DUR",
               "\r\n\r\n\r\n\r\napa1BK\t1e308\t1e308\t1.0\t1e308\t1.0\t\r\n"
               "apa2BK\tinf\t1.0\t1.0\t3.0\t1.0\t\r\n");
    write_file("appa.DUR",
               "\r\n\r\n\r\n\r\nappa1BK\t100.0\t50.0\t100.0\t250.0\t0.500\t\r\n"
               "appa1BK\t100.0\t50.0\t100.0\t250.0\t0.500\t\r\n");
    write_file("Energie.txt",
               "NOME\r\napa1BK\t1e308\t1\t1\t1\t1\t1\t1\t1\t\r\n"
               "apa2BK\t0x10\t1\t1\t1\t1\t1\t1\t1\t\r\n"
               "appa1BK\t-1e308\t1\t1\t1\t1\t1\t1\t1\t\r\n"
               "appa2BK\t70\t60\t50\t40\t90\t100000\t60\t60\t\r\n"
               "appa3BK\t70\t60\t50\t40\t90\t-1\t60\t60\t\r\n");
    const RunResult run = run_vcv({"riepilogo", "."});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors,
              "vcv riepilogo: apa.DUR, riga apa1BK: il valore V1 1e+308 non e' tra 0 "
              "e 6553.5, che durate scrive: la riga resta fuori\n"
              "vcv riepilogo: apa.DUR, riga apa2BK: il campo 2 ('inf') non e' un numero: la "
              "riga resta fuori\n"
              "vcv riepilogo: appa.DUR, riga appa1BK: la pronuncia ha gia' una riga in appa.DUR: "
              "la riga resta fuori\n"
              "vcv riepilogo: Energie.txt, riga apa1BK: il campo 2 (1e+308) va oltre i 32767 dB "
              "che energia scrive: la riga resta fuori\n"
              "vcv riepilogo: Energie.txt, riga apa2BK: il campo 2 ('0x10') non e' un numero: la "
              "riga resta fuori\n"
              "vcv riepilogo: Energie.txt, riga appa1BK: il campo 2 (-1e+308) va oltre i 32767 "
              "dB che energia scrive: la riga resta fuori\n"
              "vcv riepilogo: Energie.txt, riga appa3BK: il campo 7 (-1) non e' un rapporto che "
              "energia scrive: la riga resta fuori\n");
    const std::string tsv = read_file("riepilogo.tsv");
    EXPECT_TRUE(contiene(tsv, "\nappa\tBK\t1\t100.000\t\t1\t50.000\t")) << tsv;
    const std::string svg = read_file("riepilogo.svg");
    EXPECT_EQ(test_support::xml_fault(svg), "");
    for (const char* numero_rotto : {"=\"nan", "=\"-nan", "=\"inf", "=\"-inf"}) {
        EXPECT_FALSE(contiene(svg, numero_rotto)) << numero_rotto;
    }
}

// The centres of the circles of a picture (the first speaker's dots) at
// height `cy`.
std::vector<std::string> cerchi_a(const std::string& svg, const std::string& cy) {
    std::vector<std::string> cx;
    const std::regex cerchio("<circle cx=\"([^\"]*)\" cy=\"" + cy + "\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cerchio);
         it != std::sregex_iterator(); ++it) {
        cx.push_back((*it)[1].str());
    }
    return cx;
}

TEST(Riepilogo, BarsShowTheirSpreadAndCountEqualRatiosShowAsManyDotsAndLevelsHaveAPanel) {
    TempDir dir;
    scrivi_tabelle();
    ASSERT_EQ(run_vcv({"riepilogo", "."}).status, 0);
    const std::string svg = read_file("riepilogo.svg");
    // apa: three utterances, V1 100 +- 20; appa: one, no whisker.
    for (const char* testo :
         {">n=3</text>", ">n=1</text>", "baffi: \u00b11 deviazione standard",
          "(c) Livelli medi per tipo", ">campo 2: energia della consonante</text>",
          ">campo 8: banda 2000-5000 Hz</text>", ">campo 9: spettro intero</text>",
          "ogni passo di 3/8 dB dello spettro"}) {
        EXPECT_TRUE(contiene(svg, testo)) << testo;
    }
    // apa1BK and apa2BK both have the ratio 0.5: two dots of BK side by
    // side, not one over the other.
    const std::regex punto_di_bk("<circle cx=\"[^\"]*\" cy=\"([^\"]*)\"");
    std::smatch primo;
    ASSERT_TRUE(std::regex_search(svg, primo, punto_di_bk));
    const std::vector<std::string> cx = cerchi_a(svg, primo[1].str());
    ASSERT_GE(cx.size(), 2u);
    EXPECT_NE(cx[0], cx[1]);
}

// A marker of a picture (a fill and a black outline): its shape (the
// element, and a polygon's count of corners) and its centre.
struct Marcatore {
    std::string forma;
    double x = 0;
    double y = 0;
};

std::vector<Marcatore> marcatori(const std::string& svg) {
    std::vector<Marcatore> trovati;
    const std::regex marcatore(
        "<(circle|rect|polygon|line) ([^>]*)style=\"fill:#[0-9a-f]{6};stroke:#000000");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), marcatore);
         it != std::sregex_iterator(); ++it) {
        const std::string elemento = (*it)[1].str();
        const std::string attributi = " " + (*it)[2].str();
        const auto numero = [&](const char* nome) {
            return std::stod(test_support::attribute(attributi, nome));
        };
        Marcatore m{elemento};
        if (elemento == "circle") {
            m.x = numero("cx");
            m.y = numero("cy");
        } else if (elemento == "rect") {
            m.x = numero("x") + numero("width") / 2;
            m.y = numero("y") + numero("height") / 2;
        } else if (elemento == "line") {
            m.x = (numero("x1") + numero("x2")) / 2;
            m.y = (numero("y1") + numero("y2")) / 2;
        } else {
            std::stringstream angoli(test_support::attribute(attributi, "points"));
            double n = 0;
            for (std::string angolo; angoli >> angolo; ++n) {
                m.x += std::stod(angolo.substr(0, angolo.find(',')));
                m.y += std::stod(angolo.substr(angolo.find(',') + 1));
            }
            m.x /= n;
            m.y /= n;
            m.forma += std::to_string(static_cast<int>(n));
        }
        trovati.push_back(m);
    }
    return trovati;
}

// The markers whose centres stand between the heights `da` and `a`.
std::vector<Marcatore> marcatori_tra(const std::string& svg, double da, double a) {
    std::vector<Marcatore> tra;
    for (const Marcatore& m : marcatori(svg)) {
        if (m.y >= da && m.y < a) {
            tra.push_back(m);
        }
    }
    return tra;
}

// Their shapes.
std::set<std::string> forme_tra(const std::string& svg, double da, double a) {
    std::set<std::string> forme;
    for (const Marcatore& m : marcatori_tra(svg, da, a)) {
        forme.insert(m.forma);
    }
    return forme;
}

// The height of a panel's title, from its start.
double altezza_del_titolo(const std::string& svg, const std::string& inizio) {
    for (const test_support::Label& l : test_support::labels_of(svg)) {
        if (l.text.starts_with(inizio)) {
            return l.box.basso;
        }
    }
    return 0;
}

// `quanti` types in singleton and geminate pairs: aba, abba, ada, adda, ...,
// then eba, ebba, ...
std::vector<std::string> tipi_a_coppie(std::size_t quanti) {
    std::vector<std::string> tipi;
    for (const char vocale : std::string("aeiou")) {
        for (const char consonante : std::string("bdfgklmnprstvz")) {
            const std::string v(1, vocale);
            const std::string c(1, consonante);
            for (const std::string& tipo : {v + c + v, v + c + c + v}) {
                if (tipi.size() < quanti) {
                    tipi.push_back(tipo);
                }
            }
        }
    }
    return tipi;
}

// A study of 14 types (or of `tipi`), 6 speakers and 3 repetitions, the
// ratio of every third repetition 1.
std::vector<riepilogo::ValoriDellaPronuncia> studio_intero(std::vector<std::string> tipi = {
                                                               "apa", "appa", "ata", "atta", "aka",
                                                               "akka", "asa", "assa", "afa", "affa",
                                                               "ama", "amma", "ala", "alla"}) {
    std::vector<riepilogo::ValoriDellaPronuncia> righe;
    unsigned seme = 7;
    const auto caso = [&seme](double da, double a) {
        seme = seme * 1103515245u + 12345u;
        return da + (a - da) * static_cast<double>((seme >> 8) % 1000) / 999.0;
    };
    for (const std::string& tipo : tipi) {
        for (const char* parlante : {"BK", "OW", "LP", "PC", "RY", "FR"}) {
            for (int r = 1; r <= 3; ++r) {
                riepilogo::ValoriDellaPronuncia riga;
                riga.nome = tipo + std::to_string(r) + std::string(parlante);
                riga.parti = {tipo, r, parlante};
                const double v1 = caso(80, 180);
                const double c = r == 3 ? v1 : caso(40, 260);
                const double v2 = caso(80, 200);
                riga.durate = {v1, c, v2, v1 + c + v2, c / v1};
                riga.energie = {caso(60, 100), caso(30, 60), caso(60, 90), caso(60, 90),
                                caso(70, 95),  caso(0, 20),  caso(10, 90), caso(20, 95)};
                righe.push_back(riga);
            }
        }
    }
    return righe;
}

// A study of any size gets a picture in which no two labels meet: the
// panels grow with the types. The dots of panel (b) stay between its y axis
// and its legend, equal ratios too.
TEST(Riepilogo, AStudyOfAnySizeHasNoLabelsThatMeetAndNoDotOutOfItsPanel) {
    corpus::Disegno disegno;
    disegno.parlanti = {"BK", "OW", "LP", "PC", "RY", "FR"};
    for (const std::size_t quanti : {2u, 11u, 20u, 28u, 112u}) {
        SCOPED_TRACE(std::to_string(quanti) + " tipi");
        const std::string svg = riepilogo::disegna_riepilogo(studio_intero(tipi_a_coppie(quanti)),
                                                             disegno, quanti == 28);
        EXPECT_EQ(test_support::xml_fault(svg), "");
        const std::vector<std::string> sovrapposte = test_support::overlapping_labels(svg);
        EXPECT_EQ(sovrapposte.size(), 0u)
            << (sovrapposte.empty() ? "" : sovrapposte.front() + ", ...");
        const std::vector<Marcatore> punti =
            marcatori_tra(svg, altezza_del_titolo(svg, "(b) "), altezza_del_titolo(svg, "(c) "));
        ASSERT_FALSE(punti.empty());
        // The legend's markers stand furthest right, 22 px past the panel.
        double legenda = 0;
        for (const Marcatore& m : punti) {
            legenda = std::max(legenda, m.x);
        }
        for (const Marcatore& m : punti) {
            if (m.x < legenda) {
                EXPECT_GE(m.x - 4, 90.0) << m.x << ", " << m.y;
                EXPECT_LE(m.x + 4, legenda - 22) << m.x << ", " << m.y;
            }
        }
    }
}

TEST(Riepilogo, NoTwoLabelsOverlapAndTheSvgRendersAsItIs) {
    corpus::Disegno disegno;
    disegno.parlanti = {"BK", "OW", "LP", "PC", "RY", "FR"};
    for (const bool per_parlante : {false, true}) {
        const std::string svg =
            riepilogo::disegna_riepilogo(studio_intero(), disegno, per_parlante);
        EXPECT_EQ(test_support::xml_fault(svg), "");
        EXPECT_EQ(test_support::overlapping_labels(svg), std::vector<std::string>{})
            << per_parlante;
        EXPECT_EQ(contiene(svg, ">Parlante FR: durate medie di V1, C e V2 per tipo</text>"),
                  per_parlante);
    }
}

// Panel (c) marks fields 2, 8 and 9 with shapes of its own: none of them
// is a shape panel (b) gives a speaker.
TEST(Riepilogo, TheLevelsPanelMarksItsFieldsWithShapesNoSpeakerHas) {
    corpus::Disegno disegno;
    disegno.parlanti = {"BK", "OW", "LP", "PC", "RY", "FR"};
    const std::string svg = riepilogo::disegna_riepilogo(studio_intero(), disegno, false);
    const double b = altezza_del_titolo(svg, "(b) ");
    const double c = altezza_del_titolo(svg, "(c) ");
    ASSERT_GT(c, b);
    const std::set<std::string> parlanti = forme_tra(svg, b, c);
    const std::set<std::string> campi = forme_tra(svg, c, 1e9);
    EXPECT_EQ(parlanti.size(), 5u);  // the two triangles have the same corners
    EXPECT_EQ(campi.size(), 3u);
    for (const std::string& forma : campi) {
        EXPECT_FALSE(parlanti.count(forma)) << forma;
    }
}

TEST(Riepilogo, SingletonsStandBesideTheirGeminates) {
    EXPECT_EQ(riepilogo::ordine_dei_tipi({"atta", "ascia", "appa", "ata", "apa", "az^a", "amma"}),
              (std::vector<std::string>{"amma", "apa", "appa", "ascia", "ata", "atta", "az^a"}));
}

TEST(Statistica, SampleDeviationOverTheValuesThatExist) {
    const riepilogo::Statistica s = riepilogo::statistica({2.0, std::nullopt, 4.0, 6.0});
    EXPECT_EQ(s.n, 3u);
    EXPECT_DOUBLE_EQ(*s.media, 4.0);
    EXPECT_DOUBLE_EQ(*s.ds, 2.0);
    EXPECT_FALSE(riepilogo::statistica({1.0}).ds);
    EXPECT_FALSE(riepilogo::statistica({std::nullopt}).media);
}

}  // namespace
