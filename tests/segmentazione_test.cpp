// The parts of the automatic segmentation, each on signals and cues whose
// answer is known: the cues (indizi), finding the word (parole), a room's
// echo taken out (eco), the three-segment fit (adattamento) and the
// plausibility of the boundaries (confini).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "corpus/tipi.hpp"
#include "segmentazione/adattamento.hpp"
#include "segmentazione/confini.hpp"
#include "segmentazione/eco.hpp"
#include "segmentazione/indizi.hpp"
#include "segmentazione/parole.hpp"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr double hz = 10000.0;  // the corpus's rate

// `secondi` of a sine at `frequenza` Hz and amplitude `ampiezza`, then as
// much silence with a little noise (a faint background), at 10 kHz.
std::vector<std::int16_t> tono_poi_quiete(double frequenza, double ampiezza, double secondi) {
    std::vector<std::int16_t> x;
    unsigned seme = 7;
    const auto n = static_cast<std::size_t>(secondi * hz);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        seme = seme * 1103515245u + 12345u;
        const double rumore = static_cast<double>((seme >> 16) % 21) - 10.0;
        const double tono = k < n ? ampiezza * std::sin(2 * std::numbers::pi * frequenza *
                                                        static_cast<double>(k) / hz)
                                  : 0.0;
        x.push_back(static_cast<std::int16_t>(std::lround(tono + rumore)));
    }
    return x;
}

TEST(Indizi, AVoicedToneIsPeriodicAndLoudTheQuietAfterItIsNeither) {
    const segmentazione::Campioni x(tono_poi_quiete(150.0, 8000.0, 0.3));
    std::vector<segmentazione::Indizi> f = segmentazione::energie(x);
    ASSERT_EQ(f.size(), 600u);  // 1 ms frames
    segmentazione::periodicita_in(x, f, 0, f.size());
    EXPECT_GT(f[150].periodo, 0.9);
    EXPECT_LT(f[450].periodo, 0.5);
    EXPECT_GT(f[150].energia - f[450].energia, 40.0);
    EXPECT_TRUE(segmentazione::periodico(f[150]));
    EXPECT_FALSE(segmentazione::periodico(f[450]));
    // The steepest fall within 30 ms of 290 is the tone's end, at 300.
    const std::size_t caduta =
        segmentazione::gradino(f, &segmentazione::Indizi::energia, false, 290, 30, 0, f.size());
    EXPECT_NEAR(static_cast<double>(caduta), 300.0, 4.0);
}

TEST(Indizi, ThePeriodicityMovedOnFrameByFrameIsTheOneOfEachWindowAlone) {
    // A voice whose pitch and loudness wander, over noise: each frame's
    // periodicity, with the window moved on from the run's first frame,
    // is to the bit the one of its window worked out afresh.
    std::vector<std::int16_t> x;
    unsigned seme = 11;
    double fase = 0.0;
    for (std::size_t k = 0; k < 6000; ++k) {
        const double t = static_cast<double>(k) / hz;
        seme = seme * 1103515245u + 12345u;
        fase += 2 * std::numbers::pi * (120.0 + 60.0 * std::sin(2 * std::numbers::pi * 3 * t)) / hz;
        const double voce = (k > 1000 && k < 5000 ? 9000.0 : 300.0) * std::sin(fase);
        x.push_back(static_cast<std::int16_t>(
            std::lround(voce + static_cast<double>((seme >> 16) % 2001) - 1000.0)));
    }
    const segmentazione::Campioni c(x);
    const std::size_t frame = x.size() / segmentazione::passo;
    const std::vector<double> tutti = segmentazione::periodicita(c, 0, frame);
    ASSERT_EQ(tutti.size(), frame);
    for (std::size_t t = 0; t < frame; ++t) {
        ASSERT_EQ(tutti[t], segmentazione::periodicita(c, t, t + 1)[0]) << "frame " << t;
    }
    EXPECT_GT(tutti[300], 0.9);
    EXPECT_LT(tutti[560], 0.5);
    // And it is the best normalised correlation of the 19.6 ms window from
    // 19.8 ms before the frame's centre with itself 2.5 to 20 ms on, here
    // worked out directly: on frames on either side of where the run is
    // cut in stretches (the first frame that fits is 20, a stretch 256
    // frames), and on the last that fits.
    for (const std::size_t t : {20u, 275u, 276u, 300u, 532u, 559u}) {
        const std::size_t s = t * segmentazione::passo + segmentazione::passo / 2 - 198;
        double atteso = 0.0;
        for (std::size_t lag = 25; lag <= 200; ++lag) {
            double xy = 0.0, xx = 0.0, yy = 0.0;
            for (std::size_t k = s; k < s + 196; ++k) {
                xy += static_cast<double>(x[k]) * static_cast<double>(x[k + lag]);
                xx += static_cast<double>(x[k]) * static_cast<double>(x[k]);
                yy += static_cast<double>(x[k + lag]) * static_cast<double>(x[k + lag]);
            }
            if (xy > 0.0) {
                atteso = std::max(atteso, xy / std::sqrt(xx * yy));
            }
        }
        EXPECT_NEAR(tutti[t], atteso, 1e-12) << "frame " << t;
    }
}

TEST(Indizi, TheHumUnderTheRecordingGoesAndTheVoiceStays) {
    std::vector<std::int16_t> x;
    for (std::size_t k = 0; k < 10000; ++k) {
        const double t = static_cast<double>(k) / hz;
        x.push_back(static_cast<std::int16_t>(
            std::lround(3000 * std::sin(2 * std::numbers::pi * 50 * t) +
                        3000 * std::sin(2 * std::numbers::pi * 1000 * t))));
    }
    const std::vector<std::int16_t> y = segmentazione::sopra_il_ronzio(x);
    ASSERT_EQ(y.size(), x.size());
    // The amplitude of each component over the second half, past the
    // filter's start: a second-order high-pass at 100 Hz takes 50 Hz down
    // by about 12 dB against the voice's 1000 Hz.
    const auto ampiezza = [&](double f) {
        double s = 0, c = 0;
        for (std::size_t k = 5000; k < 10000; ++k) {
            const double w = 2 * std::numbers::pi * f * static_cast<double>(k) / hz;
            s += y[k] * std::sin(w);
            c += y[k] * std::cos(w);
        }
        return std::hypot(s, c);
    };
    EXPECT_LT(20 * std::log10(ampiezza(50) / ampiezza(1000)), -10.0);
    EXPECT_NEAR(segmentazione::percentile({5, 1, 4, 2, 3}, 0.5), 3.0, 1e-12);
}

TEST(Parole, TheBackgroundAndTheWordsLevelAndOneStretchAboveIt) {
    const segmentazione::Campioni x(tono_poi_quiete(150.0, 8000.0, 0.3));
    const std::vector<segmentazione::Indizi> f = segmentazione::energie(x);
    const platform::Result<segmentazione::Parola> livelli = segmentazione::livelli_di(f);
    ASSERT_TRUE(livelli) << livelli.reason();
    EXPECT_GT(livelli->picco - livelli->fondo, 40.0);
    const auto trovati = segmentazione::tratti(f, *livelli, segmentazione::pausa_nella_parola);
    ASSERT_EQ(trovati.size(), 1u);
    EXPECT_LE(trovati[0].first.inizio, 5u);
    EXPECT_NEAR(static_cast<double>(trovati[0].first.fine), 300.0, 10.0);
    // Digital silence has no level to stand out of.
    const std::vector<segmentazione::Indizi> muti =
        segmentazione::energie(segmentazione::Campioni(std::vector<std::int16_t>(6000, 0)));
    EXPECT_FALSE(segmentazione::livelli_di(muti));
}

// How fast a word can end: a dry word's energy falls 20 dB at once, into
// silence, or into a background only 18 dB down; an echo draws the fall out
// at its decay; a word 10 dB over its background cannot fall enough to
// tell.
TEST(Parole, AWordsFastestFallIsItsEndsNotTheBackgroundsNorAnEchosDecay) {
    const struct {
        const char* cosa;
        double fondo;      // dB, after the word
        double per_frame;  // dB the end falls each frame, down to the background
        std::optional<std::size_t> caduta;
    } casi[] = {{"into silence", 20.0, 40.0, 1},
                {"into a background 18 dB down", 52.0, 40.0, 1},
                {"with an echo decaying 0.3 dB a frame", 20.0, 0.3, 67},
                {"10 dB over the background", 60.0, 40.0, std::nullopt}};
    for (const auto& caso : casi) {
        std::vector<segmentazione::Indizi> f(600);
        for (std::size_t t = 0; t < f.size(); ++t) {
            const double dopo = t < 300 ? 0.0 : static_cast<double>(t - 299) * caso.per_frame;
            f[t].energia = std::max(caso.fondo, 70.0 - dopo);
        }
        const segmentazione::Parola parola{100, 300, caso.fondo, 70.0};
        EXPECT_EQ(segmentazione::caduta_piu_rapida(f, parola), caso.caduta) << caso.cosa;
    }
}

// The words with a closure tell a room: falls of 3 ms at five closures say
// it is dry, whatever the slower ends of the others; 30 ms, that it
// echoes. With fewer than five closures all the words tell it, and with
// fewer than five words nothing does.
TEST(Eco, TheWordsWithAClosureTellARoomThatEchoes) {
    using corpus::Modo;
    const auto parole = [](std::size_t chiuse, std::size_t ms_chiuse, std::size_t aperte,
                           std::size_t ms_aperte) {
        std::vector<segmentazione::Caduta> cadute;
        for (std::size_t k = 0; k < chiuse; ++k) {
            cadute.push_back({k % 2 == 0 ? Modo::occlusiva : Modo::affricata, ms_chiuse});
        }
        for (std::size_t k = 0; k < aperte; ++k) {
            cadute.push_back({k % 2 == 0 ? Modo::nasale : Modo::fricativa, ms_aperte});
        }
        return cadute;
    };
    const struct {
        const char* cosa;
        std::vector<segmentazione::Caduta> cadute;
        std::optional<double> mediana;
        bool con_chiusura;
    } casi[] = {
        {"dry closures, breathy ends", parole(5, 3, 7, 60), std::nullopt, false},
        {"echoing closures", parole(5, 30, 7, 60), 30.0, true},
        {"four closures: all the words", parole(4, 3, 7, 60), 60.0, false},
        {"a dry room", parole(2, 3, 5, 15), std::nullopt, false},
        {"four words", parole(2, 60, 2, 60), std::nullopt, false},
    };
    for (const auto& caso : casi) {
        const std::optional<segmentazione::Stanza> stanza =
            segmentazione::stanza_che_riverbera(caso.cadute);
        ASSERT_EQ(stanza.has_value(), caso.mediana.has_value()) << caso.cosa;
        if (stanza) {
            EXPECT_EQ(stanza->mediana_ms, *caso.mediana) << caso.cosa;
            EXPECT_EQ(stanza->con_chiusura, caso.con_chiusura) << caso.cosa;
            EXPECT_EQ(stanza->parole, caso.con_chiusura ? 5u : caso.cadute.size()) << caso.cosa;
        }
    }
}

// The order in which a speaker's words tell its room: those with a
// closure first, the first of each type, then the second of each; the
// others after them alike. Five falls of words with a closure tell it, or
// five of any once none with a closure is left, unless their median lies
// within 5 ms of the 20 ms of a room that echoes: then only all the
// closures do.
TEST(Eco, TheFirstWordOfEachTypeWithAClosureTellsTheRoomFirst) {
    std::vector<corpus::Tipo> tipi;
    for (const char* parola : {"ama", "apa", "ama", "ada", "apa", "afa", "ada"}) {
        tipi.push_back(*corpus::tipo_o_parola(parola));
    }
    EXPECT_EQ(segmentazione::ordine_per_la_stanza(tipi),
              (std::vector<std::size_t>{1, 3, 4, 6, 0, 5, 2}));
    using corpus::Modo;
    const std::vector<segmentazione::Caduta> quattro(4, {Modo::occlusiva, 30});
    std::vector<segmentazione::Caduta> cinque = quattro;
    cinque.push_back({Modo::nasale, 30});
    EXPECT_FALSE(segmentazione::stanza_detta(quattro, false));
    EXPECT_FALSE(segmentazione::stanza_detta(cinque, true));
    EXPECT_TRUE(segmentazione::stanza_detta(cinque, false));
    cinque.back().modo = Modo::affricata;
    EXPECT_TRUE(segmentazione::stanza_detta(cinque, true));
    const std::vector<segmentazione::Caduta> vicine(5, {Modo::occlusiva, 22});
    EXPECT_FALSE(segmentazione::stanza_detta(vicine, true));
    EXPECT_TRUE(segmentazione::stanza_detta(vicine, false));
    const std::vector<segmentazione::Caduta> aperte(5, {Modo::nasale, 18});
    EXPECT_FALSE(segmentazione::stanza_detta(aperte, false));
}

// The level in dB of samples da to a.
double livello_db(const std::vector<std::int16_t>& x, std::size_t da, std::size_t a) {
    double somma = 1e-9;
    for (std::size_t k = da; k < a; ++k) {
        somma += static_cast<double>(x[k]) * static_cast<double>(x[k]);
    }
    return 10.0 * std::log10(somma / static_cast<double>(a - da));
}

// Without the echo's tail, a vowel-like tone that goes on keeps most of its
// level, its first 20 ms all of it; the tail a room of RT60 0.3 s leaves
// after it goes, from 12 dB under the tone to more than 40 (with the tail
// taken from 32 ms before, 0.7 of a median fall of 46 ms).
TEST(Eco, ASoundGoingOnStaysAndTheTailAnEchoLeavesAfterItGoes) {
    const std::size_t suono = 3000;  // 300 ms
    std::vector<std::int16_t> x(8000, 0);
    for (std::size_t k = 1000; k < x.size(); ++k) {
        const double dopo = k < 1000 + suono ? 0.0 : static_cast<double>(k - 1000 - suono);
        // 60 dB down in 0.3 s, after the sound.
        const double ampiezza = 8000.0 * std::pow(10.0, -3.0 * dopo / 3000.0);
        x[k] = static_cast<std::int16_t>(std::lround(
            ampiezza * std::sin(2 * std::numbers::pi * 230.0 * static_cast<double>(k) / hz)));
    }
    const std::vector<std::int16_t> y = segmentazione::senza_coda_dell_eco(x, {46.0, 5, true});
    const double tono = livello_db(x, 2000, 3500);
    EXPECT_NEAR(livello_db(y, 1000, 1200), livello_db(x, 1000, 1200), 1.0) << "its onset";
    EXPECT_NEAR(livello_db(y, 2000, 3500), tono, 6.0) << "going on";
    EXPECT_LT(livello_db(x, 4500, 5000), tono - 12.0) << "the echo's tail, before";
    EXPECT_LT(livello_db(y, 4500, 5000), tono - 40.0) << "the echo's tail, after";
}

TEST(Adattamento, TheInnerBoundariesLieWhereTheFeaturesStep) {
    // 100 frames of a vowel, 60 of a consonant, 120 of a vowel: the fit's
    // two inner boundaries are the steps, within a frame.
    std::vector<std::array<double, 5>> x;
    for (std::size_t t = 0; t < 280; ++t) {
        const bool consonante = t >= 100 && t < 160;
        const double v = consonante ? -1.0 : 1.0;
        x.push_back({v, v, -v, v, v});
    }
    const segmentazione::Interni fatti = segmentazione::interni(x);
    EXPECT_NEAR(static_cast<double>(fatti.t1), 100.0, 1.0);
    EXPECT_NEAR(static_cast<double>(fatti.t2), 160.0, 1.0);
}

TEST(Confini, AVowelTooShortIsImplausibleAndMarksItsBoundaries) {
    std::vector<segmentazione::Indizi> f(400);
    for (segmentazione::Indizi& i : f) {
        i.energia = 70.0;
    }
    const segmentazione::Posti p{{100, 116, 160, 330}, {}};  // V1 16 ms, C/V1 2.75
    const segmentazione::Nucleo nucleo{};
    std::array<bool, 4> sospetti{};
    const std::vector<std::string> note =
        segmentazione::implausibile(f, *corpus::analizza_tipo("apa"), p, nucleo, 30.0, sospetti);
    EXPECT_THAT(note, ElementsAre("V1 16 ms: troppo breve per una vocale; controlla l'inizio"));
    EXPECT_THAT(sospetti, ElementsAre(true, true, false, false));
}

// A consonant over most of the word: a vowel may have been taken from
// another sound, and every boundary gets a point, V2's end too.
TEST(Confini, AConsonantOverMostOfTheWordMarksEveryBoundary) {
    std::vector<segmentazione::Indizi> f(400);
    for (segmentazione::Indizi& i : f) {
        i.energia = 70.0;
    }
    const segmentazione::Posti p{{100, 160, 330, 380}, {}};  // C 170 of 280 ms, C/V1 2.8
    std::array<bool, 4> sospetti{};
    EXPECT_THAT(segmentazione::implausibile(f, *corpus::analizza_tipo("apa"), p,
                                            segmentazione::Nucleo{}, 30.0, sospetti),
                ElementsAre("C 60% della parola: troppo per una consonante; controlla tutti i "
                            "confini"));
    EXPECT_THAT(sospetti, ElementsAre(true, true, true, true));
}

// An island of frames, each stretch `ms` frames at `db` dB, periodic or not.
struct Tratto {
    std::size_t ms;
    double db;
    bool periodi;
};
std::vector<segmentazione::Indizi> isola_di(std::initializer_list<Tratto> tratti) {
    std::vector<segmentazione::Indizi> f;
    for (const Tratto& t : tratti) {
        for (std::size_t k = 0; k < t.ms; ++k) {
            segmentazione::Indizi i;
            i.energia = t.db;
            i.periodo = t.periodi ? 0.9 : 0.2;
            f.push_back(i);
        }
    }
    return f;
}

// An island holds a whole word when a consonant parts two vowels in it;
// after a fricative V2 may be breathy, its periods too irregular to count.
TEST(Parole, AnIslandHoldsAWholeWordWhenAConsonantPartsTwoVowels) {
    struct Caso {
        const char* cosa;
        std::vector<segmentazione::Indizi> f;
        bool intera;
    };
    const Caso casi[] = {
        {"V1, a fricative, V2", isola_di({{80, 80, true}, {60, 70, false}, {80, 75, true}}), true},
        {"V1, a fricative, a breathy V2 whose periods come and go",
         isola_di({{80, 80, true}, {60, 70, false}, {10, 66, true}, {40, 65, false}}), true},
        {"V1, a dip, V2", isola_di({{80, 80, true}, {20, 60, true}, {80, 75, true}}), true},
        {"V1 fading into a fricative", isola_di({{80, 80, true}, {60, 70, false}}), false},
        {"V1 with 20 ms of noise in it",
         isola_di({{80, 80, true}, {20, 70, false}, {80, 78, true}}), false},
        {"V1, a dip, a voice without periods",
         isola_di({{80, 80, true}, {20, 60, true}, {28, 75, false}}), false},
        {"V1, a fricative, one periodic frame, more noise",
         isola_di({{80, 80, true}, {40, 70, false}, {1, 70, true}, {40, 70, false}}), false},
    };
    for (const Caso& caso : casi) {
        EXPECT_EQ(segmentazione::parola_intera(caso.f, {0, caso.f.size(), 1.0}), caso.intera)
            << caso.cosa;
    }
}

// A synthetic recording at 10 kHz, built stretch by stretch: silence,
// voice (harmonics of `f0` up to `fino_a` Hz, the higher ones weaker) or
// noise, each `ms` long at amplitude `ampiezza`, on a faint background.
struct Pezzo {
    enum Tipo { silenzio, voce, rumore } tipo;
    double ms;
    double ampiezza;
    double f0 = 120.0;
    double fino_a = 3000.0;
};
std::vector<std::int16_t> registrazione(std::initializer_list<Pezzo> pezzi) {
    std::vector<std::int16_t> x;
    unsigned seme = 11;
    double fase = 0.0;
    for (const Pezzo& p : pezzi) {
        const auto n = static_cast<std::size_t>(p.ms * hz / 1000.0);
        for (std::size_t k = 0; k < n; ++k) {
            seme = seme * 1103515245u + 12345u;
            const double caso = static_cast<double>((seme >> 8) % 2001) / 1000.0 - 1.0;
            double v = 0.0;
            if (p.tipo == Pezzo::voce) {
                fase += 2.0 * std::numbers::pi * p.f0 / hz;
                for (int h = 1; h * p.f0 < p.fino_a; ++h) {
                    v += std::sin(h * fase) / h;
                }
                v *= 0.5;
            } else if (p.tipo == Pezzo::rumore) {
                v = caso;
            }
            x.push_back(static_cast<std::int16_t>(std::lround(p.ampiezza * v + 3.0 * caso)));
        }
    }
    return x;
}

// Each of the word's four boundaries within `tolleranza` seconds of `vero`.
void confini_vicini(const segmentazione::ParolaSegmentata& parola,
                    const std::array<double, 4>& vero, double tolleranza) {
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(parola.confini[k].tempo, vero[k], tolleranza) << "boundary " << k;
    }
}

// A cough 300 ms after "ada" whose voice bar keeps the voice going, so that
// the word is one island that does not look whole: taking the cough's voice
// for V2 leaves a C over most of the word, and the word alone is the word.
TEST(Segmentazione, ACoughAfterAWordOfOneIslandIsNotItsV2) {
    const std::vector<std::int16_t> x = registrazione({{Pezzo::silenzio, 300, 0},
                                                       {Pezzo::voce, 100, 8000},
                                                       {Pezzo::voce, 60, 3000, 120, 400},
                                                       {Pezzo::voce, 100, 4000},
                                                       {Pezzo::silenzio, 300, 0},
                                                       {Pezzo::rumore, 80, 6000},
                                                       {Pezzo::voce, 60, 3000, 200},
                                                       {Pezzo::silenzio, 300, 0}});
    const platform::Result<segmentazione::ParolaSegmentata> parola =
        segmentazione::segmenta(x, *corpus::analizza_tipo("ada"));
    ASSERT_TRUE(parola) << parola.reason();
    confini_vicini(*parola, {0.300, 0.400, 0.460, 0.560}, 0.015);
    EXPECT_THAT(parola->note, ElementsAre());
}

// V2 ending in 40 ms of loud noise without periods (a breathy release):
// the loud core runs to the noise's end, V2's periods end 40 ms before it,
// and V2's end is as unsure as the two are apart, whichever is taken.
TEST(Segmentazione, AV2EndingInALoudTailWithoutPeriodsHasAnUnsureEnd) {
    const std::vector<std::int16_t> x = registrazione({{Pezzo::silenzio, 300, 0},
                                                       {Pezzo::voce, 100, 8000},
                                                       {Pezzo::rumore, 80, 3000},
                                                       {Pezzo::voce, 100, 6000},
                                                       {Pezzo::rumore, 40, 3000},
                                                       {Pezzo::silenzio, 300, 0}});
    const platform::Result<segmentazione::ParolaSegmentata> parola =
        segmentazione::segmenta(x, *corpus::analizza_tipo("afa"));
    ASSERT_TRUE(parola) << parola.reason();
    const segmentazione::Confine& fine = parola->confini[3];
    EXPECT_GE(fine.tempo, 0.575);
    EXPECT_LE(fine.tempo, 0.625);
    EXPECT_GT(fine.incertezza, 0.020) << "V2 ends at " << fine.tempo << " s";
}

// A murmur under 300 Hz before "afa", 7 dB under the vowel: as loud as a
// vowel and as periodic, but without its formants, so V1 begins where they
// do. One of 60 ms touches the word and may be its part: V1's start gets a
// point, and a note says where the murmur begins. One of 22 ms, too short
// to be a sound of its own but longer than the spectra's blur, leaves V1's
// start as sure as its formants' step: the energy's steepest rise, at the
// murmur's onset, says nothing of V1's.
TEST(Segmentazione, APreVoicingAsLoudAsTheVowelIsNotV1AndALongOneIsPointedOut) {
    struct Caso {
        double ms;
        bool segnato;
    };
    for (const Caso caso : {Caso{60, true}, Caso{22, false}}) {
        const std::vector<std::int16_t> x = registrazione({{Pezzo::silenzio, 360 - caso.ms, 0},
                                                           {Pezzo::voce, caso.ms, 4000, 120, 300},
                                                           {Pezzo::voce, 100, 8000},
                                                           {Pezzo::rumore, 80, 3000},
                                                           {Pezzo::voce, 100, 6000},
                                                           {Pezzo::silenzio, 300, 0}});
        const platform::Result<segmentazione::ParolaSegmentata> parola =
            segmentazione::segmenta(x, *corpus::analizza_tipo("afa"));
        ASSERT_TRUE(parola) << parola.reason();
        confini_vicini(*parola, {0.360, 0.460, 0.540, 0.640}, 0.010);
        const segmentazione::Confine& inizio = parola->confini[0];
        if (caso.segnato) {
            EXPECT_TRUE(inizio.implausibile);
            EXPECT_THAT(parola->note,
                        ElementsAre(ContainsRegex(
                            "un suono a 0\\.3[01] s, prima della parola, non e' preso")));
        } else {
            EXPECT_FALSE(inizio.implausibile);
            EXPECT_LE(inizio.incertezza, 0.010) << "V1 starts at " << inizio.tempo << " s";
            EXPECT_THAT(parola->note, ElementsAre());
        }
    }
}

// The same murmur after "afa", fading out over 60 ms, a hum as the speaker
// stops: V2 ends where its formants do, and the hum, which touches the
// word and may be its part, gets a point at V2's end and a note that says
// where it begins.
TEST(Segmentazione, AHumAfterV2AsLoudAsTheVowelIsNotV2ButIsPointedOut) {
    const std::vector<std::int16_t> x = registrazione({{Pezzo::silenzio, 300, 0},
                                                       {Pezzo::voce, 100, 8000},
                                                       {Pezzo::rumore, 80, 3000},
                                                       {Pezzo::voce, 100, 6000},
                                                       {Pezzo::voce, 20, 4000, 120, 300},
                                                       {Pezzo::voce, 20, 2500, 120, 300},
                                                       {Pezzo::voce, 20, 1200, 120, 300},
                                                       {Pezzo::silenzio, 300, 0}});
    const platform::Result<segmentazione::ParolaSegmentata> parola =
        segmentazione::segmenta(x, *corpus::analizza_tipo("afa"));
    ASSERT_TRUE(parola) << parola.reason();
    confini_vicini(*parola, {0.300, 0.400, 0.480, 0.580}, 0.010);
    EXPECT_TRUE(parola->confini[3].implausibile);
    EXPECT_THAT(parola->note,
                ElementsAre(ContainsRegex("un suono a 0\\.5[89] s, dopo la parola, non e' preso")));
}

// "ada" whose V2 rises out of the voice bar over 30 ms: the energy's step
// at V2's first loud period is gradual, as after any voice bar or burst,
// and says nothing of whether that is the right period. It is right here,
// and gets no point.
TEST(Segmentazione, AVoicedStopsV2RisingOutOfItsVoiceBarIsSureOfItsFirstPeriod) {
    const std::vector<std::int16_t> x = registrazione({{Pezzo::silenzio, 300, 0},
                                                       {Pezzo::voce, 100, 8000},
                                                       {Pezzo::voce, 60, 3000, 120, 400},
                                                       {Pezzo::voce, 6, 2000},
                                                       {Pezzo::voce, 6, 3000},
                                                       {Pezzo::voce, 6, 4000},
                                                       {Pezzo::voce, 6, 5500},
                                                       {Pezzo::voce, 6, 7000},
                                                       {Pezzo::voce, 70, 8000},
                                                       {Pezzo::silenzio, 300, 0}});
    const platform::Result<segmentazione::ParolaSegmentata> parola =
        segmentazione::segmenta(x, *corpus::analizza_tipo("ada"));
    ASSERT_TRUE(parola) << parola.reason();
    const segmentazione::Confine& c_v2 = parola->confini[2];
    EXPECT_NEAR(c_v2.tempo, 0.460, 0.010);
    EXPECT_LE(c_v2.incertezza, 0.010);
    EXPECT_FALSE(c_v2.implausibile);
}

// An island's voice comes after a noise when 20 ms of loud frames without
// periods lie in the 150 ms before its first three periodic frames, from
// the end of the island before it on.
TEST(Parole, AVoiceAfterALoudNoiseIsACoughsNotAVowel) {
    struct Caso {
        const char* cosa;
        std::vector<segmentazione::Indizi> f;
        std::size_t isola;  // where the island begins
        std::size_t da;
        bool dopo_un_rumore;
    };
    const Caso casi[] = {
        {"silence, then a vowel", isola_di({{100, 20, false}, {80, 80, true}}), 100, 0, false},
        {"a burst, then a voice", isola_di({{100, 20, false}, {40, 78, false}, {80, 75, true}}),
         100, 0, true},
        {"19 ms of noise", isola_di({{100, 20, false}, {19, 78, false}, {80, 75, true}}), 100, 0,
         false},
        {"a periodic frame at the burst's onset",
         isola_di({{100, 20, false}, {1, 78, true}, {40, 78, false}, {80, 75, true}}), 100, 0,
         true},
        {"the noise before the island before it",
         isola_di({{100, 20, false}, {40, 78, false}, {80, 75, true}}), 140, 140, false},
        {"no voice at all", isola_di({{100, 20, false}, {40, 78, false}, {80, 75, false}}), 100, 0,
         false},
    };
    for (const Caso& caso : casi) {
        const segmentazione::Isola isola{caso.isola, caso.f.size(), 1.0};
        EXPECT_EQ(segmentazione::voce_dopo_un_rumore(caso.f, isola, 80.0, caso.da),
                  caso.dopo_un_rumore)
            << caso.cosa;
    }
}

// A vowel's formant band, 100 frames at 50 dB, with `buca` frames from
// frame 40 at 50 - `giu` dB; `risale` false leaves the band down to the end.
std::vector<segmentazione::Indizi> vocale_con_buca(std::size_t buca, double giu, bool risale) {
    std::vector<segmentazione::Indizi> f(100);
    for (std::size_t t = 0; t < f.size(); ++t) {
        const bool sotto = t >= 40 && (t < 40 + buca || !risale);
        f[t].energia = 70.0;
        f[t].media = sotto ? 50.0 - giu : 50.0;
    }
    return f;
}

TEST(Confini, AConsonantInsideAVowelIsFoundAndAFadeIsNot) {
    struct Caso {
        const char* cosa;
        std::size_t buca;
        double giu;
        bool risale;
        std::optional<std::size_t> dove;
    };
    const Caso casi[] = {
        {"30 ms 20 dB down, then back", 30, 20.5, true, 40},
        {"45 ms 30 dB down, then back", 45, 30.0, true, 40},
        {"29 ms down is a vowel's wobble", 29, 30.0, true, std::nullopt},
        {"19 dB down is not gone", 45, 19.0, true, std::nullopt},
        {"a vowel that fades to its end", 45, 30.0, false, std::nullopt},
    };
    for (const Caso& caso : casi) {
        const std::vector<segmentazione::Indizi> f =
            vocale_con_buca(caso.buca, caso.giu, caso.risale);
        EXPECT_EQ(segmentazione::consonante_nella_vocale(f, 0, f.size()), caso.dove) << caso.cosa;
    }
    // Rising from the word's start is no consonant either, though its first
    // frame is already more than 10 dB down.
    std::vector<segmentazione::Indizi> sale = vocale_con_buca(45, 30.0, true);
    EXPECT_EQ(segmentazione::consonante_nella_vocale(sale, 40, sale.size()), std::nullopt);
    sale[39].media = 35.0;
    EXPECT_EQ(segmentazione::consonante_nella_vocale(sale, 39, sale.size()), std::nullopt);
}

// A lateral's frames: V1 [100, 200) and V2 [260, 340) with the band above
// 1 kHz at 40 and 38 dB, the murmur [210, 250) `giu` dB under V2's, 10 ms
// ramps between.
std::vector<segmentazione::Indizi> vocale_laterale_vocale(double giu) {
    std::vector<segmentazione::Indizi> f(400);
    for (std::size_t t = 0; t < f.size(); ++t) {
        const double x = static_cast<double>(t);
        f[t].energia = 70.0;
        f[t].media = 45.0;
        f[t].acuta = t < 200   ? 40.0
                     : t < 210 ? 40.0 - (40.0 - (38.0 - giu)) * (x - 200.0) / 10.0
                     : t < 250 ? 38.0 - giu
                     : t < 260 ? 38.0 - giu + giu * (x - 250.0) / 10.0
                               : 38.0;
    }
    return f;
}

// A nasal's or a lateral's boundaries are the edges of its murmur, where the
// band above 1 kHz falls and rises, even when the fit has put C in a
// vowel; a band that dips less than 10 dB holds no murmur, nor one that
// leaves a vowel too short.
TEST(Confini, ALateralsBoundariesAreItsMurmursEdgesWhereverTheFitPutC) {
    const std::vector<segmentazione::Indizi> f = vocale_laterale_vocale(16.0);
    const std::optional<std::pair<std::size_t, std::size_t>> murmure =
        segmentazione::murmure_del_sonorante(f, 100, 340);
    ASSERT_TRUE(murmure.has_value());
    EXPECT_NEAR(static_cast<double>(murmure->first), 205.0, 3.0);
    EXPECT_NEAR(static_cast<double>(murmure->second), 255.0, 3.0);
    EXPECT_EQ(segmentazione::murmure_del_sonorante(vocale_laterale_vocale(8.0), 100, 340),
              std::nullopt);
    // A word that ends as the band rises leaves V2 no room.
    EXPECT_EQ(segmentazione::murmure_del_sonorante(f, 100, 262), std::nullopt);
    const struct {
        const char* cosa;
        std::size_t t1, t2;
    } fit[] = {{"the fit's C in V1", 140, 170}, {"the fit's C on the murmur", 210, 250}};
    for (const auto& caso : fit) {
        segmentazione::Posti p{{100, caso.t1, caso.t2, 340}, {}};
        segmentazione::punti_di_riferimento(f, segmentazione::Parola{},
                                            *corpus::analizza_tipo("ala"), p);
        EXPECT_NEAR(static_cast<double>(p.t[1]), 205.0, 3.0) << caso.cosa;
        EXPECT_NEAR(static_cast<double>(p.t[2]), 255.0, 3.0) << caso.cosa;
    }
}

// The fit is a second estimate of a fricative's V1/C only where it lies
// earlier than V1's formants fall (later, it has taken in the noise's slow
// rise), and of a nasal's boundaries only where it lies inside the murmur
// (outside, it has taken in the nasalised vowels). A lateral's it is either
// way; a fricative's C/V2 has none.
TEST(Confini, TheFitDoubtsAFricativesAndANasalsLandmarksOnlyOnOneSide) {
    std::vector<segmentazione::Indizi> f(400);
    for (segmentazione::Indizi& i : f) {
        i.energia = 70.0;
        i.media = 50.0;
    }
    const segmentazione::Posti p{{100, 200, 260, 340}, {}};
    const struct {
        const char* tipo;
        int scarto;  // the fit's boundaries against the landmarks, in frames
        std::size_t v1_c, c_v2;
    } casi[] = {{"asa", 25, 200, 260},  {"asa", -25, 175, 260}, {"ana", 25, 225, 260},
                {"ana", -25, 200, 235}, {"ala", 25, 225, 285},  {"ala", -25, 175, 235}};
    for (const auto& caso : casi) {
        const segmentazione::Interni adattati{static_cast<std::size_t>(100 + caso.scarto),
                                              static_cast<std::size_t>(160 + caso.scarto)};
        const std::array<std::size_t, 4> s =
            segmentazione::seconde_stime(f, segmentazione::Nucleo{}, segmentazione::Estremi{},
                                         *corpus::analizza_tipo(caso.tipo), p, adattati);
        EXPECT_EQ(s[1], caso.v1_c) << caso.tipo << " " << caso.scarto;
        EXPECT_EQ(s[2], caso.c_v2) << caso.tipo << " " << caso.scarto;
    }
}

TEST(Confini, AConsonantInsideV2MarksEveryBoundary) {
    std::vector<segmentazione::Indizi> f(400);
    for (segmentazione::Indizi& i : f) {
        i.energia = 70.0;
        i.media = 50.0;
    }
    for (std::size_t t = 260; t < 300; ++t) {
        f[t].media = 20.0;  // V2 [200, 360) has a consonant at 0.26 s
    }
    const segmentazione::Posti p{{100, 150, 200, 360}, {}};
    std::array<bool, 4> sospetti{};
    const std::vector<std::string> note = segmentazione::implausibile(
        f, *corpus::analizza_tipo("ala"), p, segmentazione::Nucleo{}, 30.0, sospetti);
    EXPECT_THAT(note,
                ElementsAre("V2 ha dentro una consonante a 0.26 s: controlla tutti i confini"));
    EXPECT_THAT(sospetti, ElementsAre(true, true, true, true));
}

}  // namespace
