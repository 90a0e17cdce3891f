// An utterance's files as the import writes them: the spectrum's known
// answer, the label file's lines, and writing without half-written files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "pronuncia/etichette.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "support/test_support.hpp"

namespace {

std::vector<std::int16_t> tono(std::size_t bin, double ampiezza, std::size_t n) {
    std::vector<std::int16_t> campioni(n);
    for (std::size_t k = 0; k < n; ++k) {
        campioni[k] = static_cast<std::int16_t>(std::lround(
            ampiezza * std::sin(2.0 * std::numbers::pi * 39.0625 * static_cast<double>(bin) *
                                static_cast<double>(k) / 10000.0)));
    }
    return campioni;
}

TEST(FettaSpettro, ASinusoidAtABinsCentreReadsItsAmplitudeInDecibels) {
    struct Caso {
        std::size_t bin;
        double ampiezza;
    };
    for (const Caso caso : {Caso{5, 1000.0}, Caso{51, 100.0}, Caso{100, 30000.0}, Caso{20, 20.0}}) {
        const auto fetta = pronuncia::fetta_spettro(tono(caso.bin, caso.ampiezza, 512), 128);
        const double atteso = std::round(20.0 * std::log10(caso.ampiezza / 10.0) / 0.375);
        EXPECT_NEAR(fetta[caso.bin], atteso, 1.0) << caso.bin;
        EXPECT_EQ(std::max_element(fetta.begin(), fetta.end()) - fetta.begin(),
                  static_cast<std::ptrdiff_t>(caso.bin));
    }
    const std::vector<std::int16_t> silenzio(256, 0);
    const auto zero = pronuncia::fetta_spettro(silenzio, 0);
    EXPECT_TRUE(std::all_of(zero.begin(), zero.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(FileSpettro, HasARecordForEveryFrameButTheLastWithZerosAround) {
    const std::vector<std::int16_t> campioni = tono(10, 5000.0, 128 * 5 + 17);
    const std::string fft = pronuncia::file_spettro(campioni);
    ASSERT_EQ(fft.size(), 4u * 384u);
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(fft.substr(r * 384, 128), std::string(128, '\0'));
        EXPECT_EQ(fft.substr(r * 384 + 256, 128), std::string(128, '\0'));
        // A tone of amplitude 5000 at bin 10 reads 20·log10(5000/10) = 53.98 dB
        // there: 144 steps of 3/8 dB, the highest bin of its slice.
        const std::string fetta = fft.substr(r * 384 + 128, 128);
        EXPECT_NEAR(static_cast<unsigned char>(fetta[10]), 144, 1) << r;
        EXPECT_EQ(std::max_element(fetta.begin(), fetta.end(),
                                   [](char a, char b) {
                                       return static_cast<unsigned char>(a) <
                                              static_cast<unsigned char>(b);
                                   }) -
                      fetta.begin(),
                  10)
            << r;
    }
    EXPECT_EQ(pronuncia::file_spettro(std::vector<std::int16_t>(255, 1)), "");
}

// The windows' overlap-add gives back what it was given: gains of 1 the
// samples themselves (to the rounding, to the last sample of a length that
// is no multiple of the window's step), a gain of 0.5 on every bin half of
// them, gains of 0 silence; every sample lies in four windows, handed over
// in order.
TEST(RifattoDagliSpettri, GivesTheSamplesBackWeighedByTheGainsOfEveryBin) {
    std::vector<std::int16_t> campioni = tono(7, 8000.0, 1001);
    unsigned seme = 3;
    for (std::int16_t& c : campioni) {
        seme = seme * 1103515245u + 12345u;
        c = static_cast<std::int16_t>(c + static_cast<int>((seme >> 16) % 2001) - 1000);
    }
    for (const double guadagno : {1.0, 0.5, 0.0}) {
        std::size_t finestre = 0;
        const std::vector<std::int16_t> rifatti = pronuncia::rifatto_dagli_spettri(
            campioni, [&](std::span<const double> potenze, std::span<double> guadagni) {
                EXPECT_EQ(potenze.size(), 129u);
                ++finestre;
                std::fill(guadagni.begin(), guadagni.end(), guadagno);
            });
        ASSERT_EQ(rifatti.size(), campioni.size());
        for (std::size_t k = 0; k < campioni.size(); ++k) {
            ASSERT_NEAR(rifatti[k], guadagno * campioni[k], 1.0) << guadagno << " " << k;
        }
        EXPECT_EQ(finestre, (1001u + 192u + 63u) / 64u);
    }
}

TEST(FileEtichetta, TenCrLfLinesWithTheFrameBlockDividedBy128) {
    EXPECT_EQ(pronuncia::file_etichetta(
                  "Frame da a.wav", "Campioni da a.wav",
                  {pronuncia::Coppia{0, 1200}, {1200, 2150}, {2150, 3450}, {3450, 4400}}),
              "Frame da a.wav\r\n0\t9\r\n9\t16\r\n16\t26\r\n26\t34\r\n"
              "Campioni da a.wav\r\n0\t1200\r\n1200\t2150\r\n2150\t3450\r\n3450\t4400\r\n");
}

TEST(ScriviPronuncia, WritesAllThreeOrLeavesTheOlderFilesAsTheyWere) {
    test_support::TempDir dir;
    ASSERT_TRUE(pronuncia::scrivi_pronuncia(".", "apa1BK", "k", "s", "f"));
    EXPECT_EQ(test_support::read_file("apa1BK.KEY"), "k");
    EXPECT_EQ(test_support::read_file("apa1BK.SIG"), "s");
    EXPECT_EQ(test_support::read_file("apa1BK.FFT"), "f");
    ASSERT_TRUE(pronuncia::scrivi_pronuncia(".", "apa1BK", "k2", "s2", "f2"));
    EXPECT_EQ(test_support::read_file("apa1BK.FFT"), "f2");

    // An older utterance whose signal name no file can take: the new label
    // file must not stay beside it.
    test_support::write_file("apa2BK.KEY", "old");
    ASSERT_EQ(mkdir("apa2BK.SIG", 0755), 0);
    EXPECT_FALSE(pronuncia::scrivi_pronuncia(".", "apa2BK", "k", "s", "f"));
    EXPECT_EQ(test_support::read_file("apa2BK.KEY"), "old");
    EXPECT_FALSE(test_support::file_exists("apa2BK.FFT"));
    for (const auto& voce : std::filesystem::directory_iterator(".")) {
        EXPECT_FALSE(voce.path().string().ends_with(".tmp")) << voce.path();
    }
}

}  // namespace
