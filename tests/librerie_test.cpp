// The libraries that vcv's subcommands drive, each on small inputs whose
// answer is known: the comparison of two segmentations (confronto), the
// long table's lines (tabella) and the plan of an import (importazione).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "confronto/confronto.hpp"
#include "importazione/importazione.hpp"
#include "tabella/tabella.hpp"

namespace {

using ::testing::HasSubstr;

TEST(Confronto, RowsPerBoundaryAndMannerWithMedianMeanAndShares) {
    // Two stops and a nasal, V1/C off by 2, 8 and 30 ms.
    const std::vector<confronto::Scarto> scarti = {
        {1, "occlusiva", 0.002}, {1, "occlusiva", -0.008}, {1, "nasale", 0.030}};
    const std::vector<confronto::RigaDelConfronto> righe = confronto::tabella(scarti);
    const auto riga = [&](const std::string& confine, const std::string& modo) {
        for (const confronto::RigaDelConfronto& r : righe) {
            if (r.confine == confine && r.modo == modo) {
                return r;
            }
        }
        ADD_FAILURE() << confine << " " << modo;
        return confronto::RigaDelConfronto{};
    };
    const confronto::RigaDelConfronto occlusive = riga("V1/C", "occlusiva");
    EXPECT_EQ(occlusive.n, 2u);
    EXPECT_NEAR(occlusive.media_ms, 5.0, 1e-9);
    EXPECT_NEAR(occlusive.entro[0], 50.0, 1e-9);   // within 5 ms: one of two
    EXPECT_NEAR(occlusive.entro[1], 100.0, 1e-9);  // within 10 ms: both
    const confronto::RigaDelConfronto tutte = riga("V1/C", "tutti");
    EXPECT_EQ(tutte.n, 3u);
    EXPECT_NEAR(tutte.mediana_ms, 8.0, 1e-9);
    EXPECT_NEAR(tutte.entro[2], 100.0 * 2 / 3, 1e-9);  // within 20 ms: two of three
    EXPECT_EQ(riga("tutti", "tutti").n, 3u);
}

TEST(Confronto, TwoSegmentationsOfDifferentLengthsAreRefusedWithBothCounts) {
    const textgrid::Vcv uno{};
    const auto diversi = confronto::scarti({uno, uno}, {uno});
    ASSERT_FALSE(diversi);
    EXPECT_THAT(diversi.reason(), HasSubstr("2"));
    EXPECT_THAT(diversi.reason(), HasSubstr("1"));
}

TEST(Tabella, ALineKeepsItsFieldsApartInEitherFormat) {
    struct Caso {
        std::vector<std::string> valori;
        tabella::Formato formato;
        std::string linea;
    };
    const Caso casi[] = {
        {{"apa1BK", "NA", "12.5"}, tabella::Formato::tsv, "apa1BK\tNA\t12.5\n"},
        {{"a\tb", "c\nd"}, tabella::Formato::tsv, "a b\tc d\n"},  // no row splits
        {{"a,b", "say \"x\"", "c"}, tabella::Formato::csv, "\"a,b\",\"say \"\"x\"\"\",c\n"},
        {{"riga\ndue"}, tabella::Formato::csv, "\"riga\ndue\"\n"},
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(tabella::linea(caso.valori, caso.formato), caso.linea);
    }
}

std::string griglia(const std::string& intervalli, int quanti, double fine) {
    return "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\nxmin = 0\nxmax = " +
           std::to_string(fine) +
           "\ntiers? <exists>\nsize = 1\nitem []:\n    item [1]:\n        class = "
           "\"IntervalTier\"\n"
           "        name = \"phones\"\n        xmin = 0\n        xmax = " +
           std::to_string(fine) + "\n        intervals: size = " + std::to_string(quanti) + "\n" +
           intervalli;
}

std::string intervallo(int k, double da, double a, const std::string& testo) {
    return "        intervals [" + std::to_string(k) +
           "]:\n            xmin = " + std::to_string(da) +
           "\n            xmax = " + std::to_string(a) + "\n            text = \"" + testo + "\"\n";
}

TEST(Importazione, ALongRecordingIsCutAroundItsWordWithTheMargin) {
    // 10 s, more than an utterance's 65535 samples can hold: V1 C V2 at 5 s.
    const std::string byte = griglia(
        intervallo(1, 0, 5.0, "") + intervallo(2, 5.0, 5.1, "a") + intervallo(3, 5.1, 5.2, "p") +
            intervallo(4, 5.2, 5.3, "a") + intervallo(5, 5.3, 10.0, ""),
        5, 10.0);
    importazione::Opzioni opzioni;
    const importazione::Registrazione registrazione{"apa1BK.wav", "apa1BK.TextGrid"};
    const importazione::Piano piano =
        importazione::pianifica(opzioni, registrazione, byte, suono::Info{10000, 1, 100000, false});
    ASSERT_FALSE(piano.rifiuto) << *piano.rifiuto;
    ASSERT_EQ(piano.pronunce.size(), 1u);
    const importazione::PronunciaCollocata& p = piano.pronunce[0];
    EXPECT_EQ(p.nome, "apa1BK");
    EXPECT_FALSE(p.rifiuto);
    EXPECT_TRUE(p.tagliata);
    EXPECT_EQ(p.taglio.inizio, 47000);      // 0.3 s before V1
    EXPECT_EQ(p.taglio.fine, 56000);        // 0.3 s after V2
    EXPECT_EQ(p.confini[1].inizio, 3000u);  // V1 in samples of the cut
    // The TextGrid's length against the sound's, beyond --tolleranza.
    const importazione::Piano corto =
        importazione::pianifica(opzioni, registrazione, byte, suono::Info{10000, 1, 90000, false});
    ASSERT_TRUE(corto.rifiuto);
    EXPECT_THAT(*corto.rifiuto, HasSubstr("il TextGrid dura"));
}

}  // namespace
