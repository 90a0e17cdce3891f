// vcv confronta: two segmentations paired by name and their agreement per
// boundary and manner, on hand-made TextGrids whose figures are worked out
// by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"
#include "support/vcv_runner.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;

// A TextGrid of one utterance with V1 C V2 at the four boundaries given, on
// a segment tier named `livello` after a tier of other labels.
void scrivi(const std::string& percorso, const std::vector<double>& confini,
            const std::string& livello = "phones") {
    test_support::write_textgrid(
        percorso, 1.0,
        {test_support::tier("note", {0, 1.0}, {"x"}),
         test_support::tier(livello, {0, confini[0], confini[1], confini[2], confini[3], 1.0},
                            {"", "a", "p", "a", ""})});
}

// The errors, in ms, of the automatic boundaries:
//   apa1BK (occlusiva)  0, +3, -12, +61
//   asa1BK (fricativa) -4, +8, +26,   0
//   ama1BK (nasale)     0,  0,   0,   0
// so that, over the three utterances,
//   inizio V1  0 4 0    median 0, mean 1.3, all within 5 ms
//   V1/C       3 8 0    median 3, mean 3.7, 66.7 % within 5, all within 10
//   C/V2      12 26 0   median 12, mean 12.7, 33.3 % within 5 and 10, 66.7 % within 20
//   fine V2   61 0 0    median 0, mean 20.3, 66.7 % within 5, 10, 20 and 50
//   all twelve: median (0 + 3) / 2 = 1.5, mean 114 / 12 = 9.5; within 5 ms 8,
//   10 ms 9, 20 ms 10 and 50 ms 11 of 12.
void scrivi_coppie() {
    std::filesystem::create_directories("rif");
    std::filesystem::create_directories("auto");
    scrivi("rif/apa1BK.TextGrid", {0.2, 0.3, 0.4, 0.5});
    scrivi("auto/APA1BK.TextGrid", {0.2, 0.303, 0.388, 0.561});
    scrivi("rif/asa1BK.TextGrid", {0.2, 0.3, 0.4, 0.5});
    scrivi("auto/asa1BK.TextGrid", {0.196, 0.308, 0.426, 0.5});
    scrivi("rif/ama1BK.TextGrid", {0.25, 0.35, 0.45, 0.55});
    scrivi("auto/ama1BK.TextGrid", {0.25, 0.35, 0.45, 0.55});
}

TEST(Confronta, TheTableOfAHandMadePairHoldsTheFiguresWorkedOutByHand) {
    TempDir dir;
    scrivi_coppie();
    const RunResult run = run_vcv({"confronta", "--tsv", "rif", "auto"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::string atteso =
        "confine\tmodo\tn\tmediana_ms\tmedia_ms\tentro_5_ms\tentro_10_ms\tentro_20_ms\t"
        "entro_50_ms\n"
        "inizio V1\tocclusiva\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "inizio V1\tfricativa\t1\t4.0\t4.0\t100.0\t100.0\t100.0\t100.0\n"
        "inizio V1\tnasale\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "inizio V1\ttutti\t3\t0.0\t1.3\t100.0\t100.0\t100.0\t100.0\n"
        "V1/C\tocclusiva\t1\t3.0\t3.0\t100.0\t100.0\t100.0\t100.0\n"
        "V1/C\tfricativa\t1\t8.0\t8.0\t0.0\t100.0\t100.0\t100.0\n"
        "V1/C\tnasale\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "V1/C\ttutti\t3\t3.0\t3.7\t66.7\t100.0\t100.0\t100.0\n"
        "C/V2\tocclusiva\t1\t12.0\t12.0\t0.0\t0.0\t100.0\t100.0\n"
        "C/V2\tfricativa\t1\t26.0\t26.0\t0.0\t0.0\t0.0\t100.0\n"
        "C/V2\tnasale\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "C/V2\ttutti\t3\t12.0\t12.7\t33.3\t33.3\t66.7\t100.0\n"
        "fine V2\tocclusiva\t1\t61.0\t61.0\t0.0\t0.0\t0.0\t0.0\n"
        "fine V2\tfricativa\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "fine V2\tnasale\t1\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "fine V2\ttutti\t3\t0.0\t20.3\t66.7\t66.7\t66.7\t66.7\n"
        "tutti\tocclusiva\t4\t7.5\t19.0\t50.0\t50.0\t75.0\t75.0\n"
        "tutti\tfricativa\t4\t6.0\t9.5\t50.0\t75.0\t75.0\t100.0\n"
        "tutti\tnasale\t4\t0.0\t0.0\t100.0\t100.0\t100.0\t100.0\n"
        "tutti\ttutti\t12\t1.5\t9.5\t66.7\t75.0\t83.3\t91.7\n";
    EXPECT_EQ(run.output, atteso);
    // The text table holds the same figures, in columns.
    const RunResult testo = run_vcv({"confronta", "rif/apa1BK.TextGrid", "auto/APA1BK.TextGrid"});
    ASSERT_EQ(testo.status, 0) << testo.errors;
    EXPECT_THAT(testo.output,
                HasSubstr("tutti      tutti             4   7.5 ms  19.0 ms   50.0%   "
                          "50.0%   75.0%   75.0%"))
        << testo.output;
}

TEST(Confronta, WhatHasNoPairOrCannotBeComparedIsNamedAndTheRestIsCompared) {
    TempDir dir;
    scrivi_coppie();
    scrivi("rif/atta1BK.TextGrid", {0.2, 0.3, 0.4, 0.5});  // no automatic one
    test_support::write_file("auto/asa1BK.TextGrid", "non e' un TextGrid");
    RunResult run = run_vcv({"confronta", "rif", "auto"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "auto/asa1BK.TextGrid: riga 1: atteso un valore (testo tra virgolette, numero o "
              "<exists>)\n"
              "vcv confronta: senza coppia, solo in rif: atta1BK.TextGrid\n");
    EXPECT_THAT(run.output, HasSubstr("tutti      tutti             8")) << run.output;

    run = run_vcv({"confronta", "rif", "nessuna"});
    EXPECT_EQ(run.status, 2);
    run = run_vcv({"confronta", "rif/atta1BK.TextGrid", "rif/atta1BK.TextGrid", "rif"});
    EXPECT_EQ(run.status, 2);
    std::filesystem::create_directories("vuota");
    run = run_vcv({"confronta", "vuota", "vuota"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vcv confronta: nessuna coppia di TextGrid confrontata\n");
}

TEST(Confronta, EachSideIsReadOnItsOwnTier) {
    TempDir dir;
    std::filesystem::create_directories("rif");
    std::filesystem::create_directories("auto");
    // A phoneme tier against vcv segmenta's tier, one boundary 3 ms off.
    scrivi("rif/apa1BK.TextGrid", {0.2, 0.3, 0.4, 0.5}, "phones");
    scrivi("auto/apa1BK.TextGrid", {0.2, 0.303, 0.4, 0.5}, "VCV");
    RunResult run = run_vcv({"confronta", "--tsv", "--livello", "phones", "--livello-automatica",
                             "VCV", "rif", "auto"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("V1/C\ttutti\t1\t3.0\t3.0\t100.0")) << run.output;
    // --livello alone names the tier of both sides, as it always did.
    run = run_vcv({"confronta", "--livello", "phones", "rif", "auto"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("auto/apa1BK.TextGrid: ")) << run.errors;
    run = run_vcv({"confronta", "--livello-automatic", "VCV", "rif", "auto"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.errors, HasSubstr("(forse --livello-automatica?)")) << run.errors;
}

}  // namespace
