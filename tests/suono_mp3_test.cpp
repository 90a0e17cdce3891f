// MP3 recordings: refused unless the time of their TextGrid is named, then
// read on Praat's timeline (--mp3 praat) or on that of the sound they were
// encoded from (--mp3 sorgente). Every case is checked against Praat's own
// reading of files made with lame; both programs must be installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "suono/suono.hpp"
#include "support/label_fixture.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;

using suono::Estratto;
using suono::TempoMp3;
using suono::Tratto;
using test_support::PrintTo;
using test_support::run_program;
using test_support::TempDir;

// LAME_BIN and PRAAT_BIN are passed through here before they are run. An empty path means none was
// configured, and a path ending in NOTFOUND is the form CMake gives a failed search, so neither
// can be started.
bool installato(const std::string& programma) {
    return !programma.empty() && !programma.ends_with("NOTFOUND");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper and the test body would run on. It goes first in a test,
// before any file is made.
#define SERVONO_LAME_E_PRAAT()                                               \
    if (!installato(LAME_BIN) || !installato(PRAAT_BIN)) {                   \
        GTEST_SKIP() << "servono lame e praat (apt-get install lame praat)"; \
    }

// One second, silent but for a 440 Hz burst from 0.5 s to 0.6 s.
void scrivi_sorgente(const std::string& percorso, int frequenza, int canali) {
    test_support::Sound suono{frequenza, canali, 0, {}};
    for (int k = 0; k < frequenza; ++k) {
        const double t = static_cast<double>(k) / frequenza;
        // At 0.5 s the sine has gone through 220 whole periods, so the burst starts from zero
        // without a step. It then rises fast: one 10 kHz sample later it is at about 0.27 of its
        // peak, which is why its onset can be placed to within a sample of 5000.
        const double v = t >= 0.5 && t < 0.6 ? 0.5 * std::sin(2 * std::numbers::pi * 440 * t) : 0.0;
        // Each channel gets the same value, interleaved, so a stereo file has its onset where the
        // mono one has it.
        suono.frames.insert(suono.frames.end(), static_cast<std::size_t>(canali), v);
    }
    test_support::write_sound(percorso, suono);
}

// The MP3 lame makes of `wav` with `argomenti`, and the WAV Praat makes of
// its reading of that MP3.
void codifica_e_leggi_in_praat(const std::string& wav, const std::vector<std::string>& argomenti,
                               const std::string& mp3, const std::string& letto_da_praat) {
    std::vector<std::string> lame = {"--quiet"};
    lame.insert(lame.end(), argomenti.begin(), argomenti.end());
    // The options must already be in the list: lame takes the input file and then the output file
    // after them.
    lame.insert(lame.end(), {wav, mp3});
    const test_support::RunResult codificato = run_program(LAME_BIN, lame, ".", "");
    // ASSERT needs a void function and returns only from this one. The calling test is marked
    // failed but goes on with its next statement.
    ASSERT_EQ(codificato.status, 0) << codificato.errors;
    // The save command acts on the selected object, which is the sound that the read has just
    // selected, so the order of the two lines matters. The script has a fixed name and is written
    // anew at each call.
    test_support::write_file(
        "leggi.praat",
        "Read from file: \"" + mp3 + "\"\nSave as WAV file: \"" + letto_da_praat + "\"\n");
    const test_support::RunResult letto = run_program(PRAAT_BIN, {"--run", "leggi.praat"}, ".", "");
    ASSERT_EQ(letto.status, 0) << letto.errors;
}

// The whole signal of a file at 10 kHz in the time `tempo`.
std::vector<std::int16_t> segnale(const std::string& percorso, TempoMp3 tempo) {
    const auto info = suono::leggi_info(percorso, tempo);
    // EXPECT and not ASSERT, since this function returns a value. After a failure the stretch
    // asked for below has length 0 instead of a length read from a missing result.
    EXPECT_TRUE(info) << info.reason();
    std::vector<std::int16_t> campioni;
    const platform::Status letto =
        suono::estrai(percorso, 0, tempo, suono::Precisione::corpus,
                      {Tratto{0, info ? suono::campioni_corpus(*info) : 0}},
                      [&](std::size_t, Estratto&& e) { campioni = std::move(e.campioni); });
    EXPECT_TRUE(letto) << letto.reason();
    return campioni;
}

// The first sample above a tenth of the burst's level.
std::ptrdiff_t attacco(const std::vector<std::int16_t>& campioni) {
    // The absolute value is taken because the first strong half-wave may be negative. If no sample
    // passes the threshold the result is the signal's length, and for an empty signal 0, so a
    // silent second gives about 10000, far outside the tolerances used below.
    const auto primo = std::find_if(campioni.begin(), campioni.end(),
                                    [](std::int16_t c) { return std::abs(c) > 1600; });
    return primo - campioni.begin();
}

std::int64_t frame(const std::string& percorso, TempoMp3 tempo) {
    const auto info = suono::leggi_info(percorso, tempo);
    EXPECT_TRUE(info) << info.reason();
    // The -1 only keeps the caller going: two failed reads would compare equal, but the EXPECT
    // above has already failed the test.
    return info ? info->frame : -1;
}

// One way of encoding the source, with the answer expected for it. The options in `lame` go before
// the file names, and an empty list means lame's defaults.
struct CasoMp3 {
    const char* nome;
    int frequenza;
    int canali;
    std::vector<std::string> lame;
    // Chooses the branch of the test: with the tag the source's time must be recovered, without it
    // that time must be refused.
    bool etichetta;  // lame writes the tag that records its delay
};

class Mp3 : public testing::TestWithParam<CasoMp3> {};

// 1 ms at 10 kHz.
constexpr std::ptrdiff_t un_ms = 10;

// Compares two independent readings of one MP3, the library's and the WAV saved by Praat, by their
// length and by the onset of the burst. The source's time needs no reference file, as the burst is
// known to start at sample 5000 at 10 kHz.
TEST_P(Mp3, PraatsTimelineWithinOneMillisecondAndTheSourcesWhenTheTagTellsIt) {
    SERVONO_LAME_E_PRAAT();
    const CasoMp3& caso = GetParam();
    TempDir dir;
    scrivi_sorgente("sorgente.wav", caso.frequenza, caso.canali);
    codifica_e_leggi_in_praat("sorgente.wav", caso.lame, "x.mp3", "praat.wav");

    // Lengths must agree exactly; only the onset has a tolerance. The WAV can be read with
    // `rifiuta`, which turns down MP3 files.
    EXPECT_EQ(frame("x.mp3", TempoMp3::praat), frame("praat.wav", TempoMp3::rifiuta));
    const std::ptrdiff_t in_praat = attacco(segnale("praat.wav", TempoMp3::rifiuta));
    EXPECT_LE(std::abs(attacco(segnale("x.mp3", TempoMp3::praat)) - in_praat), un_ms) << in_praat;
    // Guards the check above: if Praat's onset were not clearly later than 5000, the two times
    // could not be told apart and a reader that mixed them up would pass.
    EXPECT_GT(in_praat - 5000, un_ms) << "Praat shows the delay";

    const platform::Result<suono::Info> sorgente = suono::leggi_info("x.mp3", TempoMp3::sorgente);
    if (caso.etichetta) {
        ASSERT_TRUE(sorgente) << sorgente.reason();
        // The source lasts one second, so its frame count equals its rate. This fails if the
        // padding at the end is left in, even when the delay at the start is removed.
        EXPECT_EQ(sorgente->frame, caso.frequenza);
        EXPECT_LE(std::abs(attacco(segnale("x.mp3", TempoMp3::sorgente)) - 5000), 1);
    } else {
        EXPECT_TRUE(sorgente.reason().starts_with(
            "l'MP3 non ha l'intestazione che dice il ritardo del codificatore"))
            << sorgente.reason();
    }
    // Asked for in each case, since the refusal must not depend on the tag: even an MP3 that
    // records its delay is not given a time by default.
    const std::string rifiuto = suono::leggi_info("x.mp3", TempoMp3::rifiuta).reason();
    EXPECT_TRUE(rifiuto.starts_with("e' un MP3")) << rifiuto;
    EXPECT_THAT(rifiuto, HasSubstr("--mp3 praat")) << rifiuto;
}

// The tag depends on the encoding and not just on the rate: at 22050 Hz the default options are
// entered as giving none, while `-V 2` gives one. The `-t` case takes it away from an encoding
// that otherwise has it.
INSTANTIATE_TEST_SUITE_P(FattiConLame, Mp3,
                         testing::Values(CasoMp3{"a44100", 44100, 1, {}, true},
                                         CasoMp3{"a44100_senza_etichetta", 44100, 1, {"-t"}, false},
                                         CasoMp3{"a48000_stereo_vbr", 48000, 2, {"-V", "2"}, true},
                                         CasoMp3{"a32000_320k", 32000, 1, {"-b", "320"}, true},
                                         CasoMp3{"a22050", 22050, 1, {}, false},
                                         CasoMp3{"a22050_vbr", 22050, 1, {"-V", "2"}, true},
                                         CasoMp3{"a16000_stereo", 16000, 2, {}, true},
                                         CasoMp3{"a8000_vbr", 8000, 1, {"-V", "5"}, true}),
                         test_support::CaseName());

// Follows one recording through the command line: refused without a time, imported in Praat's
// time, refused in the source's time because the TextGrid does not fit, and refused by `segmenta`
// when no time is given.
TEST(ImportaMp3, RefusedWithWhyUnlessTheTimeIsNamedThenV1StartsAtTheBurst) {
    SERVONO_LAME_E_PRAAT();
    TempDir dir;
    scrivi_sorgente("sorgente.wav", 44100, 1);
    std::filesystem::create_directory("in");
    codifica_e_leggi_in_praat("sorgente.wav", {}, "in/apa1BK.mp3", "praat.wav");
    // Segmented in Praat on the MP3: the burst is V1, C and V2 there.
    const double durata = static_cast<double>(frame("praat.wav", TempoMp3::rifiuta)) / 44100;
    // From a 10 kHz sample index to seconds: with a delay of 37 ms the onset is near sample 5370,
    // which gives 0.537 s.
    const double inizio =
        static_cast<double>(attacco(segnale("praat.wav", TempoMp3::rifiuta))) / 1e4;
    // Six boundaries enclose five intervals. The 100 ms burst is split into 40, 20 and 40 ms, and
    // the unlabelled intervals around it reach from 0 to the full length of Praat's reading, not
    // to the source's one second.
    test_support::write_textgrid(
        "in/apa1BK.TextGrid", durata,
        {test_support::tier("phones",
                            {0, inizio, inizio + 0.04, inizio + 0.06, inizio + 0.1, durata},
                            {"", "a", "p", "a", ""})});

    // The refusal must be the same whether the recording is found in a directory or named
    // directly.
    for (const auto& ingresso : {std::string("in"), std::string("in/apa1BK.mp3")}) {
        const test_support::RunResult rifiutato =
            run_program(VCV_BIN, {"importa", "-o", "corpus", ingresso}, dir.path(), "");
        EXPECT_EQ(rifiutato.status, 1) << ingresso;
        EXPECT_THAT(rifiutato.errors,
                    HasSubstr("apa1BK.mp3: e' un MP3: Praat lo mostra 37.0 ms piu' "
                              "tardi del suono da cui e' stato codificato"))
            << rifiutato.errors;
        EXPECT_FALSE(test_support::file_exists("corpus/apa1BK.KEY"));
    }

    const test_support::RunResult importato =
        run_program(VCV_BIN, {"importa", "--mp3", "praat", "-o", "corpus", "in"}, dir.path(), "");
    ASSERT_EQ(importato.status, 0) << importato.errors;
    const unsigned inizio_v1 = test_support::read_label("corpus/apa1BK.KEY").samples[1].inizio;
    const std::string sig = test_support::read_file("corpus/apa1BK.SIG");
    std::vector<std::int16_t> campioni(sig.size() / 2);
    for (std::size_t k = 0; k < campioni.size(); ++k) {
        // Samples are stored low byte first: 0x40 0x06 gives 0x0640, or 1600. Without the casts to
        // unsigned char, a low byte of 0x80 or more could be sign-extended and overwrite the high
        // byte with ones.
        campioni[k] = static_cast<std::int16_t>(static_cast<unsigned char>(sig[2 * k]) |
                                                static_cast<unsigned char>(sig[2 * k + 1]) << 8);
    }
    EXPECT_LE(std::abs(attacco(campioni) - static_cast<std::ptrdiff_t>(inizio_v1)), un_ms);

    // The corpus already holds the output of the import above, so `--sovrascrivi` keeps that from
    // being the reason for the refusal; the one expected here is the TextGrid's length.
    const test_support::RunResult sorgente = run_program(
        VCV_BIN, {"importa", "--mp3", "sorgente", "--sovrascrivi", "-o", "corpus", "in"},
        dir.path(), "");
    EXPECT_EQ(sorgente.status, 1) << "the TextGrid is Praat's, 37 ms longer than the source";
    EXPECT_THAT(sorgente.errors, HasSubstr("il TextGrid dura")) << sorgente.errors;
    // The way on is the other time, never a tolerance that would shift
    // every boundary.
    EXPECT_THAT(sorgente.errors,
                HasSubstr("il TextGrid e' forse fatto nell'altro tempo dell'MP3: --mp3 "
                          "praat lo legge nel tempo in cui lo mostra Praat"))
        << sorgente.errors;

    // vcv segmenta makes the TextGrid: it is asked in which time to write it.
    const test_support::RunResult segmentato =
        run_program(VCV_BIN, {"segmenta", "-o", "auto", "in/apa1BK.mp3"}, dir.path(), "");
    EXPECT_EQ(segmentato.status, 1);
    EXPECT_THAT(segmentato.errors,
                HasSubstr("e il TextGrid si scrive in uno dei due tempi: indica --mp3 "
                          "praat per aprirlo in Praat con questo MP3, --mp3 sorgente "
                          "per aprirlo con il suono d'origine"))
        << segmentato.errors;
}

}  // namespace
