// Fields of the energy table, written from known signals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "energia/tabella_energie.hpp"
#include "support/test_support.hpp"

namespace {

using test_support::Capture;
using test_support::read_file;
using test_support::TempDir;

TEST(PuntoMedio, TruncatesAndDoesNotWrap) {
    EXPECT_EQ(misure::punto_medio({1001, 2000}), 1500);
    EXPECT_EQ(misure::punto_medio({1000, 1001}), 1000);
    EXPECT_EQ(misure::punto_medio({65535, 65535}), 65535);
    EXPECT_EQ(misure::punto_medio({40000, 30000}), 35000);
}

// A signal of alternating +a/-a around the consonant's middle (sample 1000)
// and +b/-b around the first vowel's middle (sample 3000): the window levels
// are trunc(24.08 + 20·log10 a) and the same for b.
std::string campo_7(int a, int b) {
    std::vector<std::int16_t> segnale(4000, 1);
    for (int k = 0; k < 4000; ++k) {
        const int ampiezza = k < 2000 ? a : b;
        segnale[static_cast<std::size_t>(k)] =
            static_cast<std::int16_t>(k % 2 == 0 ? ampiezza : -ampiezza);
    }
    pronuncia::SegmentiMat segmenti_mat{};
    segmenti_mat[pronuncia::campioni][2] = {500, 1500};
    segmenti_mat[pronuncia::campioni][1] = {2500, 3500};
    TempDir dir;
    platform::TextFile fenergia;
    EXPECT_TRUE(fenergia.open("t.txt", platform::TextFile::Mode::create));
    Capture out;
    misure::Misure misure;
    misure::misura_tempo(misure::punti_di_misura(segmenti_mat), segnale, misure);
    energia::scrivi_misure_tempo(fenergia, misure, out.stream());
    EXPECT_TRUE(fenergia.close());
    const std::string riga = read_file("t.txt");
    return riga.substr(riga.rfind('\t', riga.size() - 2) + 1);  // the last field
}

TEST(TabellaEnergie, RelativeEnergyIsRoundedInThreeCharacters) {
    struct Caso {
        int b;  // vowel amplitude against a consonant of 100 (level 64)
        const char* campo;
    };
    const Caso casi[] = {
        {100, "  1\t"},   // equal levels
        {75, "  1\t"},    // 3 dB lower: 0.501
        {63, "  0\t"},    // 4 dB lower: 0.398
        {3162, "1000\t"}  // 30 dB higher
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(campo_7(100, caso.b), caso.campo) << caso.b;
    }
}

TEST(TabellaEnergie, ARowThatCannotBeWrittenIsReported) {
    TempDir dir;
    const test_support::FullDisk pieno;
    Capture out;
    platform::TextFile fenergia;
    ASSERT_TRUE(energia::apri_tabella(fenergia, "Energie.txt", out.stream()));
    fenergia.write("AMA1BK\t");
    EXPECT_FALSE(energia::chiudi_riga(fenergia, out.stream()));
    EXPECT_EQ(out.text(), "Errore nella scrittura del file Energie.txt\n");
}

}  // namespace
