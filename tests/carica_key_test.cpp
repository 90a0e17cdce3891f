// The energy tool's reading of a label file, with its console echo.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "labels/etichette.hpp"
#include "support/test_support.hpp"

namespace {

using test_support::Capture;
using test_support::TempDir;
using test_support::write_file;

const std::string ben_fatto =
    "frames\n0 9\n9 16\n16 27\n27 34\ncampioni\n0 1200\n1200 2150\n2150 3450\n3450 4400\n";
const std::string eco_ben_fatto =
    "0\t9\n9\t16\n16\t27\n27\t34\n0\t1200\n1200\t2150\n2150\t3450\n3450\t4400\n";
const std::string intestazione = "Lettura del file a.KEY \t\tPRONUNCIA NUMERO: 7\n";

std::string sostituisci(std::string testo, const std::string& da, const std::string& a) {
    testo.replace(testo.find(da), da.size(), a);
    return testo;
}

std::string con_crlf(const std::string& testo) {
    std::string crlf;
    for (char c : testo) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return crlf;
}

struct CasoKey {
    const char* nome;
    std::string byte;
    std::int16_t risultato;
    std::string console;  // after the heading line
};

std::ostream& operator<<(std::ostream& os, const CasoKey& caso) {
    return os << caso.nome;
}

class CaricaKey : public ::testing::TestWithParam<CasoKey> {};

TEST_P(CaricaKey, EchoesEveryPairAsRead) {
    const CasoKey& caso = GetParam();
    TempDir dir;
    write_file("a.KEY", caso.byte);
    Capture out;
    labels::SegmentiMat segmenti_mat{};
    EXPECT_EQ(labels::carica_key("a.KEY", 7, segmenti_mat, out.stream()), caso.risultato);
    EXPECT_EQ(out.text(), intestazione + caso.console);
}

const std::string rifiutato = "Errore nella lettura del file a.KEY \n";

INSTANTIATE_TEST_SUITE_P(
    FileEtichetta, CaricaKey,
    ::testing::Values(
        CasoKey{"lf", ben_fatto, 0, eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"crlf", con_crlf(ben_fatto), 0, eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"headings_with_numbers", sostituisci(ben_fatto, "campioni", "5 6 7"), 0,
                eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"blank_line_between_2_and_3", sostituisci(ben_fatto, "9 16", "\n9 16"), 0,
                eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"no_final_line_feed", ben_fatto.substr(0, ben_fatto.size() - 1), 0,
                eco_ben_fatto + "Fatto.\n\n"},
        CasoKey{"end_below_start_echoed_unchanged", sostituisci(ben_fatto, "16 27", "500 400"), 0,
                sostituisci(eco_ben_fatto, "16\t27", "500\t400") + "Fatto.\n\n"},
        CasoKey{"ends_after_fifteen_numbers", ben_fatto.substr(0, ben_fatto.rfind(' ')), -1,
                eco_ben_fatto.substr(0, eco_ben_fatto.rfind("3450\t")) + rifiutato},
        CasoKey{"letter_in_the_frame_block", sostituisci(ben_fatto, "9 16", "x 16"), -1,
                "0\t9\n" + rifiutato},
        CasoKey{"ctrl_z_in_the_sample_block", sostituisci(ben_fatto, "2150 3450", "\x1a"), -1,
                eco_ben_fatto.substr(0, eco_ben_fatto.find("2150\t")) + rifiutato},
        CasoKey{"empty", "", -1, rifiutato}),
    [](const ::testing::TestParamInfo<CasoKey>& info) { return std::string(info.param.nome); });

TEST(CaricaKey, FillsBothBlocks) {
    TempDir dir;
    write_file("a.KEY", ben_fatto);
    Capture out;
    labels::SegmentiMat segmenti_mat{};
    ASSERT_EQ(labels::carica_key("a.KEY", 1, segmenti_mat, out.stream()), 0);
    EXPECT_EQ(segmenti_mat[labels::frames][2].inizio, 16);
    EXPECT_EQ(segmenti_mat[labels::frames][2].fine, 27);
    EXPECT_EQ(segmenti_mat[labels::campioni][1].inizio, 1200);
    EXPECT_EQ(segmenti_mat[labels::campioni][3].fine, 4400);
}

TEST(CaricaKey, AMissingFileIsReportedByName) {
    TempDir dir;
    Capture out;
    labels::SegmentiMat segmenti_mat{};
    EXPECT_EQ(labels::carica_key("X.KEY", 1, segmenti_mat, out.stream()), -1);
    EXPECT_EQ(out.text(), "Errore nell'apertura del file X.KEY \n");
}

}  // namespace
