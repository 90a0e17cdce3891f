// The energy measures on known answers: levels, window and range energies,
// relative energy, band and total spectral energy, and every refused argument.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "misure/banda.hpp"
#include "misure/livello.hpp"
#include "misure/tempo.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro.hpp"
#include "support/test_support.hpp"

namespace {

using misure::Esito;
using misure::livello_con_segno;
using test_support::PrintTo;

// The level is 10·log10 of the energy with its fraction dropped, kept in an unsigned 16-bit word.
// livello_con_segno reads that word back as a signed number, so the table can list negative
// levels.
TEST(LivelloDb, TruncatesTowardZeroAndKeepsTheLow16Bits) {
    struct Caso {
        double energia;
        int livello;
    };
    // The cases near a whole number tell truncation from rounding: 500000 is 56.99 dB and must
    // give 56, and 9.99 is 9.996 dB and must give 9. The negative ones tell it from rounding down:
    // 0.25 is -6.02 dB and must give -6, where a floor would give -7.
    const Caso casi[] = {{1.0, 0},  {2560000.0, 64}, {0.25, -6}, {500000.0, 56},      {2500.0, 33},
                         {9.99, 9}, {10.0, 10},      {0.1, -10}, {1.0 / 65535.0, -48}};
    for (const Caso& caso : casi) {
        // 999 is none of the expected levels, so a call that returns true without storing anything
        // is caught too.
        std::uint16_t livello = 999;
        ASSERT_TRUE(misure::livello_db(caso.energia, livello)) << caso.energia;
        EXPECT_EQ(livello_con_segno(livello), caso.livello) << caso.energia;
    }
    // The stored word itself is checked here, without the signed reading: -6 wraps to 65536 - 6 =
    // 65530.
    std::uint16_t meno_sei = 0;
    misure::livello_db(0.25, meno_sei);
    EXPECT_EQ(meno_sei, 65530);
}

// The logarithm has no finite value at zero and none at all below it. The call must return false
// and leave the caller's variable alone, so a caller has to test the result before using the
// level.
TEST(LivelloDb, ZeroEnergyHasNoLevel) {
    std::uint16_t livello = 999;
    EXPECT_FALSE(misure::livello_db(0.0, livello));
    EXPECT_FALSE(misure::livello_db(-1.0, livello));
    EXPECT_EQ(livello, 999);
}

// One range of a signal, with ti included and tf excluded, and the levels expected of its whole
// energy and of its energy per sample.
struct CasoIntervallo {
    const char* nome;
    std::vector<std::int16_t> segnale;
    std::uint16_t ti, tf;
    int energia_db, potenza_db;
};

class EnergiaPotenza : public ::testing::TestWithParam<CasoIntervallo> {};

TEST_P(EnergiaPotenza, MeasuresTheRange) {
    const CasoIntervallo& caso = GetParam();
    std::uint16_t energia_db = 0;
    std::uint16_t potenza_db = 0;
    // The measure must succeed before the levels mean anything, so a refusal stops the case here.
    ASSERT_EQ(
        misure::energia_potenza_neltempo(caso.ti, caso.tf, caso.segnale, energia_db, potenza_db),
        Esito::misurata);
    EXPECT_EQ(livello_con_segno(energia_db), caso.energia_db);
    EXPECT_EQ(livello_con_segno(potenza_db), caso.potenza_db);
}

// The energy is the sum of the squares and the power is that sum over tf - ti. For 200 samples of
// 50 the sum is 500000, 56.99 dB, and the power 2500, 33.98 dB. The two samples of -32768 add up
// to 2^31, one more than a signed 32-bit sum can hold, so the sum needs a wider type.
INSTANTIATE_TEST_SUITE_P(
    Intervalli, EnergiaPotenza,
    ::testing::Values(CasoIntervallo{"one_zero_zero_zero", {1, 0, 0, 0}, 0, 4, 0, -6},
                      CasoIntervallo{"one_sample_of_300", {7, 300, 7}, 1, 2, 49, 49},
                      CasoIntervallo{"two_hundred_of_50", std::vector<std::int16_t>(200, 50), 0,
                                     200, 56, 33},
                      CasoIntervallo{"negative_samples", {-32768, -32768}, 0, 2, 93, 90},
                      CasoIntervallo{"range_up_to_the_end", {0, 0, 0, 1}, 3, 4, 0, 0}),
    test_support::CaseName());

TEST(EnergiaPotenza, RefusedRangesStoreNothing) {
    const std::vector<std::int16_t> segnale = {5, 5, 5, 0, 0, 0};
    struct Caso {
        std::uint16_t ti, tf;
        Esito esito;
    };
    // The order of the checks shows in {65535, 0}: ti lies far beyond the six samples, yet the
    // answer is an empty range, because ti >= tf is reported first. {3, 6} ends exactly at the
    // signal's length and so is a valid range, refused because its samples are all zero.
    const Caso casi[] = {
        {0, 7, Esito::fuori_dal_segnale},    {3, 3, Esito::intervallo_vuoto},
        {4, 2, Esito::intervallo_vuoto},     {3, 6, Esito::silenzio},
        {65535, 0, Esito::intervallo_vuoto}, {0, 65535, Esito::fuori_dal_segnale},
    };
    for (const Caso& caso : casi) {
        std::uint16_t energia_db = 999;
        std::uint16_t potenza_db = 999;
        EXPECT_EQ(
            misure::energia_potenza_neltempo(caso.ti, caso.tf, segnale, energia_db, potenza_db),
            caso.esito)
            << caso.ti << " " << caso.tf;
        // Both outputs must still hold what the caller put there, whatever the reason of the
        // refusal.
        EXPECT_EQ(energia_db, 999);
        EXPECT_EQ(potenza_db, 999);
    }
}

TEST(EnergiaistNeltempo, WindowOf256SamplesAroundTheCentre) {
    // The block of 100s fills samples 100 to 355, exactly the window of centre 228, which is 100 +
    // 128.
    std::vector<std::int16_t> segnale(1000, 0);
    for (int k = 100; k < 356; ++k) {
        segnale[static_cast<std::size_t>(k)] = 100;
    }
    std::uint16_t livello = 0;
    // This checks the sum but not the edges: a window one sample off would hold 2 550 000, still
    // 64 dB after truncation. The single-sample signals below pin the edges.
    ASSERT_EQ(misure::energiaist_neltempo(228, segnale, livello), Esito::misurata);
    EXPECT_EQ(livello, 64);  // 256 samples of 100: 2 560 000

    // Samples of 1 and -1 both have energy 1, hence level 0, so the sign of a sample must not
    // matter.
    for (std::int16_t uno : {std::int16_t{1}, std::int16_t{-1}}) {
        std::vector<std::int16_t> impulso(600, 0);
        impulso[300] = uno;
        // The window of centre t covers t-128 to t+127: sample 300 is in
        // it for centres 173 to 428 only.
        for (std::uint16_t t : {std::uint16_t{173}, std::uint16_t{300}, std::uint16_t{428}}) {
            // The expected level is 0, so the variable starts from another value to show that 0
            // was really stored.
            livello = 999;
            EXPECT_EQ(misure::energiaist_neltempo(t, impulso, livello), Esito::misurata) << t;
            EXPECT_EQ(livello, 0);
        }
        // Centre 172 covers samples 44 to 299 and centre 429 covers 301 to 556. Both windows fit
        // in the 600 samples and just miss the impulse, so the answer is silence and not a window
        // outside the signal.
        for (std::uint16_t t : {std::uint16_t{172}, std::uint16_t{429}}) {
            livello = 999;
            EXPECT_EQ(misure::energiaist_neltempo(t, impulso, livello), Esito::silenzio) << t;
            EXPECT_EQ(livello, 999);
        }
    }
}

TEST(EnergiaistNeltempo, AcceptsTheFirstAndLastCentresThatFit) {
    const std::vector<std::int16_t> segnale(300, 7);
    // In 300 samples the window of centre 128 starts at sample 0 and that of centre 172 ends at
    // sample 299. One step further on either side is refused, as the next test shows.
    for (std::uint16_t t : {std::uint16_t{128}, std::uint16_t{172}}) {
        std::uint16_t livello = 999;
        EXPECT_EQ(misure::energiaist_neltempo(t, segnale, livello), Esito::misurata) << t;
        EXPECT_EQ(livello, 40) << t;  // 256 · 49 = 12544
    }
}

TEST(EnergiaistNeltempo, RefusesWindowsOutsideTheSignal) {
    const std::vector<std::int16_t> segnale(300, 7);
    std::uint16_t livello = 999;
    // Centre 127 would need sample -1 and centre 173 sample 300. For 65535 the window's end must
    // be computed in more than 16 bits, or it would wrap round to a small index and look valid.
    for (int t : {0, 127, 173, 300, 65535}) {
        EXPECT_EQ(misure::energiaist_neltempo(static_cast<std::uint16_t>(t), segnale, livello),
                  Esito::fuori_dal_segnale)
            << t;
    }
    // With 255 samples no centre fits, as a window needs 256: centre 128 already asks for sample
    // 255.
    const std::vector<std::int16_t> corto(255, 7);
    EXPECT_EQ(misure::energiaist_neltempo(128, corto, livello), Esito::fuori_dal_segnale);
    EXPECT_EQ(misure::energiaist_neltempo(128, std::vector<std::int16_t>{}, livello),
              Esito::fuori_dal_segnale);
    EXPECT_EQ(livello, 999);
}

TEST(EnergiaRelativa, IsTenToTheLevelDifferenceOverTen) {
    EXPECT_EQ(misure::energia_relativa(70, 70), 1.0);
    EXPECT_DOUBLE_EQ(misure::energia_relativa(70, 60), 10.0);
    EXPECT_DOUBLE_EQ(misure::energia_relativa(60, 70), 0.1);
    // A difference of 9 dB gives 10^0.9 = 7.943.
    EXPECT_NEAR(misure::energia_relativa(80, 71), 7.94, 0.005);
    // Levels are read as unsigned: -6 (65530) is so far above 60 that the
    // ratio overflows to +inf, and -6 against 60 is 0 when read the other way.
    EXPECT_EQ(misure::energia_relativa(65530, 60), std::numeric_limits<double>::infinity());
    // The exponent is (60 - 65530) / 10 = -6547, far below what a double can hold, so the result
    // is exactly zero.
    EXPECT_EQ(misure::energia_relativa(60, 65530), 0.0);
}

// Builds a spectrum buffer of one 128-byte slice for each value, in the order given, every bin of
// a slice holding that value. Record r therefore starts at byte 128·r.
std::vector<std::uint8_t> fette(std::initializer_list<std::uint8_t> valori) {
    std::vector<std::uint8_t> buffer;
    for (std::uint8_t valore : valori) {
        buffer.insert(buffer.end(), 128, valore);
    }
    return buffer;
}

TEST(EnergiaistInfrequenza, BandAndTotalLevelsOfUniformSlices) {
    struct Caso {
        std::uint8_t valore;
        int banda, totale;
    };
    // A bin of value v adds 2·10^(0.075·v), and 2000 to 5000 Hz takes bins 51 to 127, 77 of the
    // 128. For v = 80 a bin adds 2 000 000: the band has 154 000 000, 81.9 dB, and the whole slice
    // 256 000 000, 84.1 dB. Even v = 0 adds 2 a bin, so an empty spectrum still has a level.
    const Caso casi[] = {{0, 21, 24}, {80, 81, 84}, {255, 213, 215}};
    const std::vector<std::uint8_t> buffer = fette({0, 80, 255});
    for (std::uint16_t r = 0; r < 3; ++r) {
        std::uint16_t banda = 0;
        std::uint16_t totale = 0;
        ASSERT_EQ(misure::energiaist_infrequenza(r, 2000, 5000, buffer, banda, totale),
                  Esito::misurata);
        EXPECT_EQ(banda, casi[r].banda) << int{casi[r].valore};
        EXPECT_EQ(totale, casi[r].totale) << int{casi[r].valore};
    }
}

TEST(EnergiaistInfrequenza, BandEdgesAreTruncatedBins) {
    // All other bins are 0 and add 2 each, so the level tells at once whether bin 51 was counted.
    std::vector<std::uint8_t> buffer = fette({0});
    buffer[51] = 80;  // bin 51: 1992 to 2031 Hz
    std::uint16_t banda = 0;
    std::uint16_t totale = 0;
    // Bins are 39.0625 Hz wide and the upper limit is excluded: 2000 Hz falls in bin 51 (51.2) and
    // 2039 Hz in bin 52 (52.2), which leaves bin 51 alone.
    ASSERT_EQ(misure::energiaist_infrequenza(0, 2000, 2039, buffer, banda, totale),
              Esito::misurata);
    EXPECT_EQ(banda, 63);   // the single bin 51: 2 000 000
    EXPECT_EQ(totale, 63);  // 2 000 000 + 127 · 2
    // From 0 to 5000 Hz the limits are bins 0 and 128, so the band is the whole slice.
    ASSERT_EQ(misure::energiaist_infrequenza(0, 0, 5000, buffer, banda, totale), Esito::misurata);
    EXPECT_EQ(banda, totale);
    ASSERT_EQ(misure::energiaist_infrequenza(0, 2040, 5000, buffer, banda, totale),
              Esito::misurata);
    EXPECT_EQ(banda, 21);  // bins 52 to 127: 76 · 2 = 152
}

TEST(EnergiaistInfrequenza, RefusedArgumentsStoreNothing) {
    const std::vector<std::uint8_t> buffer = fette({10, 20});
    struct Caso {
        std::uint16_t indice_frame, f_bassa, f_alta;
        Esito esito;
    };
    // The buffer holds records 0 and 1, so 2 is the first one missing. The band is judged in bins,
    // not in hertz: 5040 / 39.0625 = 129.02 passes the limit of 128, although the table's other
    // bands up to 5000 Hz stop exactly on it.
    const Caso casi[] = {
        // clang-format off
        {2, 2000, 5000, Esito::frame_assente},         // record not loaded
        {65535, 2000, 5000, Esito::frame_assente},     // record far beyond the buffer
        {0, 2000, 5040, Esito::banda_non_valida},      // bin limit 129
        {0, 0, 65535, Esito::banda_non_valida},        // bin limit 1677
        {0, 2000, 2000, Esito::banda_non_valida},      // empty band
        {0, 3000, 2000, Esito::banda_non_valida},      // band upside down
        // clang-format on
    };
    for (const Caso& caso : casi) {
        std::uint16_t banda = 999;
        std::uint16_t totale = 999;
        EXPECT_EQ(misure::energiaist_infrequenza(caso.indice_frame, caso.f_bassa, caso.f_alta,
                                                 buffer, banda, totale),
                  caso.esito)
            << caso.indice_frame << " " << caso.f_bassa << " " << caso.f_alta;
        EXPECT_EQ(banda, 999);
        EXPECT_EQ(totale, 999);
    }
}

// The two slices hold different values, so a wrong record shows: record 0 would give a band level
// of 29 in place of 36.
TEST(EnergiaistInfrequenza, TheLastRecordAndTheHighestBandEdgeAreAccepted) {
    const std::vector<std::uint8_t> buffer = fette({10, 20});
    std::uint16_t banda = 0;
    std::uint16_t totale = 0;
    // Record 1 is the last loaded; 5039 Hz still gives the bin limit 128.
    ASSERT_EQ(misure::energiaist_infrequenza(1, 2000, 5039, buffer, banda, totale),
              Esito::misurata);
    EXPECT_EQ(banda, 36);   // 77 bins of 7.5 dB: 77 · 2 · 10^1.5 = 4870
    EXPECT_EQ(totale, 39);  // 128 bins: 8095
}

}  // namespace
