// The energy tool's reading of a label file, with its console echo.
#include <gtest/gtest.h>

#include <string>

#include "pronuncia/etichette.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using pronuncia::EsitoKey;
using test_support::Capture;
using test_support::PrintTo;
using test_support::replace_first;
using test_support::TempDir;
using test_support::write_file;

// The text the refusal and tolerance cases start from: each changes one fragment with
// replace_first or cuts the end, so an outcome can be traced to a single difference. The fragments
// named in the cases, such as "16 27", must stay in the sample or the edits have nothing to
// change.
const std::string ben_fatto = test_support::sample_label();
const std::string eco_ben_fatto = test_support::sample_label_echo;
// The 7 is the utterance number the parameterised test passes to carica_key; change both together.
const std::string intestazione = "Lettura del file a.KEY \t\tPRONUNCIA NUMERO: 7\n";

// One label file and what reading it must give. The bytes go to disk as they stand, so a case
// controls its own line ends and final line feed.
struct CasoKey {
    const char* nome;
    std::string byte;
    EsitoKey risultato;
    std::string console;  // after the heading line
};

class CaricaKey : public ::testing::TestWithParam<CasoKey> {};

TEST_P(CaricaKey, EchoesEveryPairAsRead) {
    const CasoKey& caso = GetParam();
    TempDir dir;
    write_file("a.KEY", caso.byte);
    Capture out;
    pronuncia::SegmentiMat segmenti_mat{};
    // Echo and error go to the same capture, so the comparison below also fixes their order:
    // heading, pairs, then any error line.
    EXPECT_EQ(pronuncia::carica_key(test_support::here(), "a.KEY", 7, segmenti_mat, out.stream(),
                                    out.stream()),
              caso.risultato);
    EXPECT_EQ(out.text(), intestazione + caso.console);
}

// Follows the pairs already echoed, because the echo is printed while reading and is not withdrawn
// when a later number is bad.
const std::string rifiutato = "Errore nella lettura del file a.KEY \n";

// A pair is echoed only once both its numbers are read. Cutting at the last space drops 4400, the
// sixteenth number, so 3450 is read but its pair is not shown. The tab in the searches for
// "2150\t" and "3450\t" matters: each number also closes the pair before, where a line feed
// follows it, so only the start of the wanted pair matches.
INSTANTIATE_TEST_SUITE_P(
    FileEtichetta, CaricaKey,
    ::testing::Values(
        CasoKey{"lf", ben_fatto, EsitoKey::letto, eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"crlf", test_support::sample_label("\r\n"), EsitoKey::letto,
                eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"headings_with_numbers", replace_first(ben_fatto, "campioni", "5 6 7"),
                EsitoKey::letto, eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"blank_line_between_2_and_3", replace_first(ben_fatto, "9 16", "\n9 16"),
                EsitoKey::letto, eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"no_final_line_feed", ben_fatto.substr(0, ben_fatto.size() - 1), EsitoKey::letto,
                eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"end_below_start_echoed_unchanged", replace_first(ben_fatto, "16 27", "500 400"),
                EsitoKey::letto, replace_first(eco_ben_fatto, "16\t27", "500\t400") + "Fatto.\n\n"},
        CasoKey{"ends_after_fifteen_numbers", ben_fatto.substr(0, ben_fatto.rfind(' ')),
                EsitoKey::non_valido,
                eco_ben_fatto.substr(0, eco_ben_fatto.rfind("3450\t")) + rifiutato},
        CasoKey{"letter_in_the_frame_block", replace_first(ben_fatto, "9 16", "x 16"),
                EsitoKey::non_valido, "0\t9\n" + rifiutato},
        CasoKey{"ctrl_z_in_the_sample_block", replace_first(ben_fatto, "2150 3450", "\x1a"),
                EsitoKey::non_valido,
                eco_ben_fatto.substr(0, eco_ben_fatto.find("2150\t")) + rifiutato},
        CasoKey{"empty", "", EsitoKey::non_valido, rifiutato}),
    test_support::CaseName());

// The array starts as zeros, so the non-zero values checked can only come from the file. The first
// index picks the block and the second the pair, counted from 0: [frames][2] is the third frame
// pair, 16 27.
TEST(CaricaKey, FillsBothBlocks) {
    TempDir dir;
    write_file("a.KEY", ben_fatto);
    Capture out;
    pronuncia::SegmentiMat segmenti_mat{};
    ASSERT_EQ(pronuncia::carica_key(test_support::here(), "a.KEY", 1, segmenti_mat, out.stream(),
                                    out.stream()),
              EsitoKey::letto);
    EXPECT_EQ(segmenti_mat[pronuncia::frames][2].inizio, 16);
    EXPECT_EQ(segmenti_mat[pronuncia::frames][2].fine, 27);
    EXPECT_EQ(segmenti_mat[pronuncia::campioni][1].inizio, 1200);
    EXPECT_EQ(segmenti_mat[pronuncia::campioni][3].fine, 4400);
}

// The bad token replaces the very last number, after fifteen good ones. Storing pairs as they are
// read would therefore change the array before the refusal, and this test would catch it.
TEST(CaricaKey, ARefusedFileLeavesTheArrayAsItWas) {
    TempDir dir;
    write_file("a.KEY", replace_first(ben_fatto, "3450 4400", "3450 x"));
    Capture out;
    pronuncia::SegmentiMat segmenti_mat{};
    // Marks at both ends of the array, different from the file's own values there (0 9 and 3450
    // 4400), so overwriting either end shows.
    segmenti_mat[pronuncia::frames][0] = {11, 22};
    segmenti_mat[pronuncia::campioni][3] = {33, 44};
    const pronuncia::SegmentiMat prima = segmenti_mat;
    ASSERT_EQ(pronuncia::carica_key(test_support::here(), "a.KEY", 1, segmenti_mat, out.stream(),
                                    out.stream()),
              EsitoKey::non_valido);
    for (std::size_t blocco = 0; blocco < 2; ++blocco) {
        for (std::size_t coppia = 0; coppia < 4; ++coppia) {
            EXPECT_EQ(segmenti_mat[blocco][coppia].inizio, prima[blocco][coppia].inizio);
            EXPECT_EQ(segmenti_mat[blocco][coppia].fine, prima[blocco][coppia].fine);
        }
    }
}

// The whole output is the one error line: the heading is not printed for a file that cannot be
// opened.
TEST(CaricaKey, AMissingFileIsReportedByName) {
    TempDir dir;
    Capture out;
    pronuncia::SegmentiMat segmenti_mat{};
    EXPECT_EQ(pronuncia::carica_key(test_support::here(), "X.KEY", 1, segmenti_mat, out.stream(),
                                    out.stream()),
              EsitoKey::non_apribile);
    EXPECT_EQ(out.text(), "Errore nell'apertura del file X.KEY \n");
}

}  // namespace
