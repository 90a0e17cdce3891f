// Finding a word in a recording: the background and the loudest level, the
// stretches that sound like words, the word's islands of voice and its
// core, and where its first vowel begins and its second ends.
// Parts of segmentazione, not of its interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "corpus/tipi.hpp"
#include "platform/result.hpp"
#include "pronuncia/formato.hpp"
#include "segmentazione/indizi.hpp"

namespace segmentazione {

// A word's frames, and the levels of the recording it stands out of.
struct Parola {
    std::size_t inizio = 0;
    std::size_t fine = 0;  // past its last frame
    double fondo = 0.0;    // dB
    double picco = 0.0;    // dB
};

// The recording's background and loudest level; why not, when nothing
// stands out of the background.
platform::Result<Parola> livelli_di(const std::vector<Indizi>& f);

// The fewest frames in which the energy falls 20 dB, from a frame of the
// stretch `parola` within 25 dB of the recording's peak to one at most 100
// frames later (past the stretch too): or, where the background around the
// word is nearer, to 3 dB over it, when that is 15 dB down or more (noise
// keeps a dry word from falling 20 dB, not from falling fast). Nothing
// when no frame falls so.
std::optional<std::size_t> caduta_piu_rapida(const std::vector<Indizi>& f, const Parola& parola);

// The shortest word that three segments fit in, in frames (ms).
constexpr std::size_t parola_minima = 60;

// The stretches above the background of at least parola_minima frames, gaps
// of up to `pausa` frames bridged, in order, each with its energy.
std::vector<std::pair<Parola, double>> tratti(const std::vector<Indizi>& f, const Parola& livelli,
                                              std::size_t pausa);

// The longest silence within a word: a geminate's closure fits.
constexpr std::size_t pausa_nella_parola = 350;

// The least energy of a frame that counts as voice, in dB: 35 dB under the
// peak, and clear of the background, whose frames wander a few dB around
// its level.
double livello_voce(const Parola& parola);

// The first and last frames of a word (the last one past it), and how
// unsure each is, in frames; and where V2 ends by its periods alone: past
// its last periodic frame with the vowel's formants (within
// periodi_vocale_db of its peak), 0 when it has none.
struct Estremi {
    std::size_t inizio = 0;
    std::size_t fine = 0;
    double incertezza_inizio = 0.0;
    double incertezza_fine = 0.0;
    std::size_t fine_dei_periodi = 0;
    // V1 begins more than half the spectra's window into the loud core,
    // past voice without its formants: its step is the formant band's.
    bool inizio_senza_formanti = false;
    // Where a loud stretch of 20 ms or more without the vowel's formants
    // begins, before V1 or after V2, left out of the word: a sound that
    // touches the word and may belong to it.
    std::optional<std::size_t> attacco_senza_formanti;
    std::optional<std::size_t> coda_senza_formanti;
};

// A word's loud core and the silences either side of it, within frames
// [da, a) around the stretch `parola`.
// - The core is made of islands of voice: frames within 25 dB of the
//   stretch's peak, runs less than 40 ms apart joined (a trill's closures
//   are shorter), each as strong as its periodic frames are loud; an
//   island with none (a click, a breath, a burst) is no vowel.
// - A VCV word holds one island, or two around a consonant that breaks
//   its voice. The word is the strongest island and the strongest other
//   within a consonant's reach with nothing between but much weaker
//   islands (a stop's burst): so a cough's voiced part or an echo beside
//   it is left out.
// - A nasal, a lateral or a trill is voiced: it joins no island more than
//   200 ms away, nor one with 30 ms of loud noise in it or beside it (a
//   cough's burst); no word is joined to an island that holds a whole
//   word by itself. With `con_compagna` false the word is the strongest
//   island alone.
// - An island before the strongest whose voice follows 20 ms of loud noise
//   is never V1: a cough's voice after its burst.
// - The core runs from the first to the last frame of those islands (of
//   the whole stretch, where there is no island) within 20 dB of the peak.
// The word is its core and what joins that core with no silence between:
// a quieter sound after 20 ms under the voice's level (an echo, a breath,
// a click, a burst of the background) is not the word. The bands are
// needed only between those silences.
struct Nucleo {
    std::size_t primo_forte = 0;
    std::size_t ultimo_forte = 0;
    std::size_t prima = 0;  // where the silence before the core ends
    std::size_t dopo = 0;   // where the silence after it begins
    // Where an island of voice left out of the word begins, less than 80
    // ms before or after it: a sound that touches the word and may belong
    // to it.
    std::optional<std::size_t> escluso_prima;
    std::optional<std::size_t> escluso_dopo;
    // The word joins to the strongest island a second one whose voice
    // comes after a loud noise: a consonant's, or a cough's after the word.
    bool compagna_dopo_un_rumore = false;
};

struct Isola {
    std::size_t inizio = 0;
    std::size_t fine = 0;  // past its last frame
    double energia = 0.0;  // the sum of its periodic frames' powers
};

std::vector<Isola> isole_di_voce(const std::vector<Indizi>& f, const Parola& parola,
                                 double massimo);

// The longest a nasal, a lateral or a trill lasts between its vowels, in
// frames (ms): a geminate said slowly.
constexpr std::size_t sonorante_massima = 200;

// A frame of noise as loud as the word's voice: without periods, within
// 25 dB of the word's loudest frame `massimo`.
bool rumore_forte(const Indizi& i, double massimo);

// True when an island, or the 100 ms either side of it, holds 30 ms of
// loud frames without periods: a cough's burst, not a vowel beside a
// nasal, a lateral or a trill.
bool rumorosa(const std::vector<Indizi>& f, const Isola& isola, double massimo);

// Where the voice begins in frames [da, a): the first of three periodic
// frames in a row (a noise's onset can look periodic for a frame).
std::optional<std::size_t> voce_da(const std::vector<Indizi>& f, std::size_t da, std::size_t a);

// True when 20 ms of loud noise come before the island's voice, within the
// 150 ms before it and from `da` on (the end of the island before it, at
// most the island's start): a cough's voice after its burst. An island
// without a voice has none. A word begins with its vowel, so such an island
// is never its V1. (Before V2 a consonant's noise is the rule.)
bool voce_dopo_un_rumore(const std::vector<Indizi>& f, const Isola& isola, double massimo,
                         std::size_t da);

// True when the island already holds a whole word: a dip 15 dB under its
// peak for 15 ms or more, or 30 ms without periods, with 25 ms of vowel on
// either side (periodic and within 10 dB of the peak before it; within 20
// dB after it, periodic after a dip, and with 5 periodic frames among them
// after the stretch without periods). A consonant that keeps the
// voice going (a voiced stop or fricative, a weak f) or that is loud (a voiceless fricative) leaves
// one island for the whole word.
bool parola_intera(const std::vector<Indizi>& f, const Isola& isola);

Nucleo nucleo_di(const std::vector<Indizi>& f, const Parola& parola, const corpus::Tipo& tipo,
                 std::size_t da, std::size_t a, bool con_compagna);

// How many frames at the start of a word's loud core may lack the
// vowel's formants and still be V1: the spectra's window blurs a vowel's
// onset over a few milliseconds.
constexpr std::size_t sfocatura_dell_inizio = 5;

// Half the spectra's window, in frames: a frame's bands hold what lies up
// to that far from it, so a vowel's formants can seem to begin that much
// after its energy does, but no more.
constexpr std::size_t mezza_finestra = pronuncia::campioni_finestra / 2 / passo;

// Where V1 begins in a loud core that begins at `da`: at `da`, or, when
// the frames from `da` on lack periods or a formant band of `soglia` dB
// for sfocatura_dell_inizio frames or more, at the first before `a` that
// has both (at `da` when none has). A voice without the vowel's formants
// (pre-voicing, a murmur under 300 Hz) can be as loud as the vowel, but is
// not V1.
std::size_t inizio_con_i_formanti(const std::vector<Indizi>& f, std::size_t da, std::size_t a,
                                  double soglia);

// A word's ends between the silences of its core `n`. V1 begins at the
// first period loud enough to be voice, and with the vowel's formants
// (`inizio_con_i_formanti`). V2 ends at its last such period,
// and then runs on while its level stays within 15 dB and its spectrum
// keeps the vowel's balance: a creaky or very low voice at the end of a
// word has periods the periodicity measure misses. The core itself ends
// with V2's formants (within periodi_vocale_db of their peak): a hum after
// the word, its energy under 500 Hz, can be as loud as the vowel's end but
// is not V2. Each end is as unsure as the energy's step there is gradual
// (the formant band's, where voice without formants was left out before
// V1 over more than mezza_finestra frames, or after V2), or as
// half of what that run adds (at the start: the gap between the periods
// and the stretch's energy).
// How far under its vowel's peak the formant band is where the vowel
// begins and ends, in dB: a weak voice before V1 (pre-voicing) or after V2
// (a fading buzz, an echo, a breathy tail) has periods but not the
// vowel's formants.
constexpr double inizio_vocale_db = 25.0;

constexpr double fine_vocale_db = 15.0;

// How far under V2's peak its formant band may be at a period of its own,
// in dB: the end by periods alone, a second estimate of V2's end, lets the
// vowel fade further than the end itself, so as not to part from it at a
// vowel that only grows quieter. The word's loud core ends with its last
// frame this near V2's peak, periodic or not.
constexpr double periodi_vocale_db = 20.0;

Estremi estremi(const std::vector<Indizi>& f, const Nucleo& n);

}  // namespace segmentazione
