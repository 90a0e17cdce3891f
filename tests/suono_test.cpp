// Sound files brought to the corpus's form: 10 kHz, one channel, 16 bits.
// A 10 kHz 16-bit input is copied unchanged; other rates keep a tone's
// frequency, level and timing; channels are averaged or one is taken;
// clipped samples are counted; stretches come out as the whole would.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "pronuncia/etichette.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "suono/suono.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using suono::Estratto;
using suono::Tratto;
using test_support::PrintTo;
using test_support::TempDir;

// The whole signal of a file, as one stretch.
Estratto tutto(const std::string& percorso, int canale = 0,
               suono::Precisione precisione = suono::Precisione::corpus) {
    // A function that returns a value cannot use ASSERT, so a failed read is recorded and the code
    // goes on with the stretch {0, 0} instead of dereferencing an empty info. Channel 0 mixes the
    // channels, 1 and up pick one.
    const auto info = suono::leggi_info(percorso, suono::TempoMp3::rifiuta);
    EXPECT_TRUE(info) << info.reason();
    Estratto risultato;
    // One stretch covers the whole length counted at 10 kHz, so the callback can ignore its index
    // and move the signal out.
    const platform::Status letto =
        suono::estrai(percorso, canale, suono::TempoMp3::rifiuta, precisione,
                      {Tratto{0, info ? suono::campioni_corpus(*info) : 0}},
                      [&](std::size_t, Estratto&& e) { risultato = std::move(e); });
    EXPECT_TRUE(letto) << letto.reason();
    return risultato;
}

TEST(Suono, A10kHz16BitMonoFileIsCopiedSampleForSample) {
    TempDir dir;
    std::vector<std::int16_t> campioni = {0, 1, -1, 32767, -32768, 12345, -2};
    // The products reach 2999 · 7919 = 23749081, well within an int, and the remainder less 32768
    // stays in the 16-bit range: k = 9 gives 5735 - 32768 = -27033.
    for (int k = 0; k < 3000; ++k) {
        campioni.push_back(static_cast<std::int16_t>((k * 7919) % 65536 - 32768));
    }
    test_support::write_corpus_wav("a.wav", campioni);
    const Estratto letto = tutto("a.wav");
    EXPECT_EQ(letto.campioni, campioni);
}

struct CasoFrequenza {
    const char* nome;
    int frequenza;
    int canali;
    int formato;
};

class Ricampionamento : public ::testing::TestWithParam<CasoFrequenza> {};

// A tone of amplitude 0.25 at bin 32 (1250 Hz) reads 20·log10(8192/10) =
// 58.27 dB there after the import, whatever the rate, channels and format,
// and so it does in the samples segmenta analyses, resampled more cheaply.
TEST_P(Ricampionamento, KeepsAToneAtItsLevelAndFrequency) {
    const CasoFrequenza& caso = GetParam();
    TempDir dir;
    // The bins are 10000 / 256 = 39.0625 Hz apart. Half a second becomes 5000 samples whatever the
    // source rate, for instance from 11025 frames at 22050 Hz.
    test_support::Sound tono =
        test_support::tone(caso.frequenza, caso.canali, 32 * 39.0625, 0.25, 0.5);
    tono.format = caso.formato;
    test_support::write_sound("t.snd", tono);
    for (const suono::Precisione precisione :
         {suono::Precisione::corpus, suono::Precisione::analisi}) {
        const Estratto letto = tutto("t.snd", 0, precisione);
        // ASSERT, because the slice below is taken at 2000 and needs a signal of the expected
        // length.
        ASSERT_EQ(letto.campioni.size(), 5000u);
        const std::array<std::uint8_t, 128> fetta = pronuncia::fetta_spettro(letto.campioni, 2000);
        const auto picco = std::max_element(fetta.begin(), fetta.end());
        EXPECT_EQ(picco - fetta.begin(), 32);
        // A byte counts steps of 0.375 dB, so 58.27 dB falls between 155 (58.125) and 156 (58.5).
        // The tolerance admits just these two: 154 is already 0.52 dB off.
        EXPECT_NEAR(*picco * 0.375, 20.0 * std::log10(8192.0 / 10.0), 0.4);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Registrazioni, Ricampionamento, ::testing::Values(
    CasoFrequenza{"wav_16k_mono", 16000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    CasoFrequenza{"wav_22050_stereo", 22050, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    CasoFrequenza{"flac_44100_stereo", 44100, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    CasoFrequenza{"aiff_48k_mono", 48000, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    CasoFrequenza{"wav_float_10k", 10000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT}),
    test_support::CaseName());
// clang-format on

TEST(Suono, AnImpulseStaysAtItsTimeAcrossTheResampling) {
    TempDir dir;
    test_support::Sound impulso{48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                                std::vector<double>(48000, 0.0)};
    impulso.frames[24000] = 0.9;  // 0.5 s
    test_support::write_sound("i.wav", impulso);
    const Estratto letto = tutto("i.wav");
    ASSERT_EQ(letto.campioni.size(), 10000u);
    const auto picco = std::max_element(letto.campioni.begin(), letto.campioni.end());
    // Frame 24000 at 48 kHz maps to 24000 · 10000 / 48000 = 5000. A filter delay left in the
    // output would move the peak.
    EXPECT_EQ(picco - letto.campioni.begin(), 5000);
}

TEST(Suono, ChannelsAreAveragedOrOneIsTaken) {
    TempDir dir;
    test_support::Sound due{10000, 2, 0, {}};
    // Each pass appends one interleaved frame, first channel first; in 16 bits the two values are
    // 16384 and -8192.
    for (int k = 0; k < 100; ++k) {
        due.frames.push_back(0.5);
        due.frames.push_back(-0.25);
    }
    test_support::write_sound("s.wav", due);
    EXPECT_EQ(tutto("s.wav").campioni.at(10), 4096);  // (16384 - 8192) / 2
    EXPECT_EQ(tutto("s.wav", 1).campioni.at(10), 16384);
    EXPECT_EQ(tutto("s.wav", 2).campioni.at(10), -8192);
    // Channels count from 1, so 3 is one too many here. The refusal must come even though no
    // stretch is asked for.
    const platform::Status letto =
        suono::estrai("s.wav", 3, suono::TempoMp3::rifiuta, suono::Precisione::corpus, {},
                      [](std::size_t, Estratto&&) {});
    EXPECT_EQ(letto.reason(), "il file ha 2 canali, non c'e' il canale 3");
}

// A channel of digital silence would halve every level: it is left out, and
// the stretches say so; a channel far weaker than the other is averaged,
// with a note and the option that takes the strong one alone.
TEST(Suono, AChannelOfDigitalSilenceIsLeftOutAndAWeakOneIsNamed) {
    TempDir dir;
    // In 16 bits 0.01 is stored as 328, so the mean is (16384 + 328) / 2 = 8356 and the gap
    // 20·log10(16384 / 328) = 33.97, told as 34 dB. With two silent channels of three the mean is
    // taken over the one left: 16384, not 5461. The 6 dB gap of the last case draws no note.
    const struct {
        std::vector<double> canali;  // a constant level per channel
        std::int16_t campione;
        const char* nota;
    } casi[] = {
        {{0.5, 0.0}, 16384, "canale 1 (il canale 2 e' silenzio digitale)"},
        {{0.0, 0.0, 0.5}, 16384, "canale 3 (i canali 1, 2 sono silenzio digitale)"},
        {{0.0, 0.0}, 0, ""},
        {{0.5, 0.01},
         8356,
         "il canale 2 e' 34 dB sotto il canale 1: la media lo mescola (--canale 1 prende solo "
         "quello)"},
        {{0.5, -0.25}, 4096, ""},
    };
    for (const auto& caso : casi) {
        test_support::Sound suono{10000, static_cast<int>(caso.canali.size()), 0, {}};
        for (int k = 0; k < 100; ++k) {
            suono.frames.insert(suono.frames.end(), caso.canali.begin(), caso.canali.end());
        }
        test_support::write_sound("s.wav", suono);
        const Estratto e = tutto("s.wav");
        EXPECT_EQ(e.campioni.at(10), caso.campione) << caso.nota;
        // The empty nota in the table stands for no note at all, which value_or turns into the
        // same string.
        EXPECT_EQ(suono::nota_canali(e.canali).value_or(""), caso.nota);
        // A channel asked for is taken as it is.
        EXPECT_EQ(suono::nota_canali(tutto("s.wav", 1).canali), std::nullopt);
    }
}

TEST(Suono, SamplesBeyondFullScaleAreClipped) {
    TempDir dir;
    // A float file can hold values beyond full scale. 1.5 would be 49152 and -2.0 would be -65536,
    // so both stop at the 16-bit limits; -1.0 is exactly -32768, and 0.99998 rounds from 32767.34
    // to 32767.
    test_support::Sound forte{
        10000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {0.5, 1.5, -1.0, -2.0, 0.99998}};
    test_support::write_sound("f.wav", forte);
    const Estratto letto = tutto("f.wav");
    EXPECT_EQ(letto.campioni, (std::vector<std::int16_t>{16384, 32767, -32768, -32768, 32767}));
}

// NaN and infinite samples have no value: the file is refused with their
// count before any stretch is handed over, at 10 kHz or resampled.
TEST(Suono, AFileWithNonFiniteSamplesIsRefusedWithTheirCount) {
    TempDir dir;
    for (const int frequenza : {10000, 44100}) {
        test_support::Sound rotto{frequenza, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
        for (int k = 0; k < 20000; ++k) {
            // NaN falls in the first channel at frames 7, 5007, 10007 and 15007, infinity in the
            // second at frame 3: together the 5 samples of the message.
            rotto.frames.push_back(k % 5000 == 7 ? std::nan("") : 0.1);
            rotto.frames.push_back(k == 3 ? HUGE_VAL : 0.1);
        }
        test_support::write_sound("n.wav", rotto);
        std::size_t consegnati = 0;
        // The stretch is 100 samples long, 441 frames at 44100 Hz, so three of the NaNs lie
        // outside it. The count must therefore cover the whole file, not the part asked for.
        const platform::Status letto =
            suono::estrai("n.wav", 0, suono::TempoMp3::rifiuta, suono::Precisione::corpus,
                          {Tratto{0, 100}}, [&](std::size_t, Estratto&&) { ++consegnati; });
        EXPECT_EQ(letto.reason(),
                  "il file ha 5 campioni che non sono numeri finiti (NaN o infiniti): nessun "
                  "campione ne sa il valore, e la registrazione non si usa (ne' per importarla ne' "
                  "per segmentarla)")
            << frequenza;
        EXPECT_EQ(consegnati, 0u);
    }
}

TEST(Suono, StretchesAreTheWholeSignalsSamplesHandedOverInOrder) {
    TempDir dir;
    test_support::write_sound("t.wav", test_support::tone(44100, 2, 440.0, 0.5, 1.0));
    const Estratto intero = tutto("t.wav");
    ASSERT_EQ(intero.campioni.size(), 10000u);
    // The third stretch lies inside the second, so its samples are handed over twice; the first
    // and last touch the ends of the signal. A resampler restarted at a stretch's start would give
    // other values there than in the whole.
    const std::vector<Tratto> tratti = {{0, 10}, {100, 3000}, {2500, 2600}, {9990, 10000}};
    std::vector<std::size_t> ordine;
    // Sized beforehand so that the callback can store by index, while ordine records the order of
    // the calls separately.
    std::vector<Estratto> estratti(tratti.size());
    ASSERT_TRUE(suono::estrai("t.wav", 0, suono::TempoMp3::rifiuta, suono::Precisione::corpus,
                              tratti, [&](std::size_t k, Estratto&& e) {
                                  ordine.push_back(k);
                                  estratti[k] = std::move(e);
                              }));
    EXPECT_EQ(ordine, (std::vector<std::size_t>{0, 1, 2, 3}));
    for (std::size_t k = 0; k < tratti.size(); ++k) {
        std::vector<std::int16_t> atteso;
        // fine is exclusive: {0, 10} stands for samples 0 to 9.
        for (std::int64_t n = tratti[k].inizio; n < tratti[k].fine; ++n) {
            atteso.push_back(intero.campioni[static_cast<std::size_t>(n)]);
        }
        EXPECT_EQ(estratti[k].campioni, atteso) << k;
    }
}

TEST(Suono, AFileThatIsNoSoundIsReported) {
    TempDir dir;
    // The name ends in .wav, so the refusal has to come from the content.
    test_support::write_file("x.wav", "not a sound file");
    EXPECT_TRUE(suono::leggi_info("x.wav", suono::TempoMp3::rifiuta)
                    .reason()
                    .starts_with("file sonoro non leggibile: "));
    EXPECT_FALSE(suono::estrai("x.wav", 0, suono::TempoMp3::rifiuta, suono::Precisione::corpus, {},
                               [](std::size_t, Estratto&&) {}));
    EXPECT_FALSE(suono::leggi_info("missing.wav", suono::TempoMp3::rifiuta));
}

TEST(Suono, KnowsTheExtensionsOfSoundFiles) {
    for (const char* e : {"wav", "WAV", "flac", "aiff", "aif", "au", "ogg"}) {
        EXPECT_TRUE(suono::estensione_suono(e)) << e;
    }
    // Extensions come without the dot; the empty string is what a name without one would give.
    for (const char* e : {"TextGrid", "KEY", "SIG", "txt", ""}) {
        EXPECT_FALSE(suono::estensione_suono(e)) << e;
    }
}

}  // namespace
