// A word's four boundaries: the landmarks of its consonant's manner, a
// second estimate of each, the doubt they leave, and what makes a
// segmentation unlikely for the word's type.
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
#include "segmentazione/adattamento.hpp"
#include "segmentazione/indizi.hpp"
#include "segmentazione/parole.hpp"
#include "segmentazione/segmentazione.hpp"

namespace segmentazione {

// The four boundaries of a word in frames, each with its error in frames.
struct Posti {
    std::array<std::size_t, 4> t{};
    std::array<double, 4> incertezza{};
};

// Where V1's formants end before a closure: the first frame after V1's
// formant peak (sought over [inizio, t1), the fit's V1) at which the
// formant band is 20 dB under that peak, sought up to the fit's C/V2 `t2`;
// the fit's `t1` when there is none. A vowel that fades into the closure
// in weak, formantless periods has ended where its formants went.
std::size_t caduta_dei_formanti(const std::vector<Indizi>& f, std::size_t inizio, std::size_t t1,
                                std::size_t t2);

// A trill's closures in the word [inizio, fine): the deepest dip of the
// energy over 11 ms, 6 dB or more under the louder level 30 ms either
// side, within the word's middle (a fifth of it from each end), and the
// stretch around it that stays 4 dB under the quieter vowel's peak (the
// other closures and the weaker voice between them), up to its steepest
// rise. Nothing when there is no dip.
std::optional<std::pair<std::size_t, std::size_t>> chiusure_della_vibrante(
    const std::vector<Indizi>& f, std::size_t inizio, std::size_t fine);

// A nasal's or a lateral's murmur in the word [inizio, fine): the deepest
// dip of the band above 1 kHz (over 11 ms) within the word's middle (a
// fifth of it from each end), 10 dB or more under each vowel's peak; it
// runs from the band's steepest fall to its steepest rise within the
// stretch around the dip that stays 3 dB under each vowel's peak. Nothing
// when there is no such dip, or when it leaves either vowel less than 15
// ms.
std::optional<std::pair<std::size_t, std::size_t>> murmure_del_sonorante(
    const std::vector<Indizi>& f, std::size_t inizio, std::size_t fine);

// The consonant's landmarks, from the fit's stretch [t1, t2) of the word
// [inizio, fine): each manner has its own.
// - A stop or the affricate: the closure is where V1's formants fall; the
//   release's burst and aspiration belong to C, so V2 begins with its
//   first loud period whose formant band is near V2's (a voice bar in the
//   closure is periodic and can be loud, but has no formants).
// - A fricative: V1/C where V1's formants fall, as at a closure; C/V2 the
//   fit's, where its noise and V2's formants meet.
// - A nasal or a lateral takes away most of what lies above 1 kHz, and
//   does it abruptly at both edges: the steps of that band nearest the
//   fit's boundaries, or the murmur's edges where the fit missed it.
// - A trill: its closures are dips of the whole energy; C runs from the
//   first one's fall to the last one's rise.
// Each is as sure as the step it sits on is steep, but for a stop's C/V2:
// the energy is already up with the burst or the voice bar when V2's first
// period comes, so its step there is gradual whether that is the right
// period or not, and C/V2's error is its distance to its second estimate.
// V1 and C keep 5 frames each at least.
void punti_di_riferimento(const std::vector<Indizi>& f, const Parola& parola,
                          const corpus::Tipo& tipo, Posti& p);

// A second estimate of each boundary, by cues or a method the first did
// not use:
// - V1 begins where the energy rises most steeply, within 30 ms (the
//   formant band, where V1 begins past voice without its formants: the
//   energy rose with that voice). V2 ends
//   past its last period with the vowel's formants (`fine_dei_periodi` of
//   `estremi`): a loud tail without periods, or weak pulses after a gap,
//   end V2 later than its periods do. Where V2 has no such period after
//   C/V2, its own error stands.
// - A stop's or the affricate's V1/C has none: a closure takes the
//   formants away at once. (The steepest fall of the band above 1 kHz
//   parted from it by more than 10 ms only where the formants' fall was
//   right, half the time in /u/, whose formants lie under 1 kHz.) C/V2 is where
//   the vowels' formant band (500-2500 Hz) last rises from 15 dB under
//   V2's.
// - A fricative's V1/C is the fit's only where the fit puts it earlier
//   than V1's formants fall. The fit weighs the noise too, which rises
//   slowly into the fricative: where it lay later by more than 10 ms, the
//   fall was right (in 8 words of the development voice, 49 times over its
//   copies). Where it lies earlier,
//   the formants may ring on past the vowel, as in a reverberant room. Its
//   C/V2 has none: the fit puts it where the noise and V2's formants meet,
//   and the formant band's steepest rise near it parted from it where it
//   was right, never alone where it erred.
// - For the sonorants the landmark was sought near the fit's boundary:
//   the fit is the second estimate, with two exceptions.
//   - A nasal's vowels are nasalised where they touch it, and the fit
//     takes that into C: it counts only where it lies on the murmur's side
//     of the band's steps, later at V1/C and earlier at C/V2. (On the
//     vowels' side it lay only where the steps were right, never where
//     they erred: 10 times at V1/C and 6 at C/V2 over the development
//     sets and their copies.)
//   - A trill's C/V2 found at its closures has none: the fit takes the
//     closures and the voice between them for segments of their own, and
//     disagrees where the boundary is right.
std::array<std::size_t, 4> seconde_stime(const std::vector<Indizi>& f, const Nucleo& nucleo,
                                         const Estremi& e, const corpus::Tipo& tipo, const Posti& p,
                                         const Interni& adattati);

// The shortest segment a careful segmentation gives, in frames (ms).
constexpr std::size_t segmento_plausibile = 30;

// Where a consonant lies inside the vowel [da, a): the first frame of a
// dip of the formant band after it has been within 10 dB of the vowel's
// peak, in which the band is more than 20 dB under that peak for 30 ms or
// more in all (frames between 10 and 20 dB under neither count nor end
// the dip), after which it comes back within 10 dB. A vowel's formants do
// not go away and come back; a consonant between two sounds does that,
// when V1 or V2 has taken in the consonant and the vowel after it, or a
// cough or a breath and the gap before the word. A vowel that fades at its
// end, or rises at its start, has none.
std::optional<std::size_t> consonante_nella_vocale(const std::vector<Indizi>& f, std::size_t da,
                                                   std::size_t a);

// C's duration over V1's.
double rapporto_c_v1(const Posti& p);

// C/V1 beyond what Italian gives a singleton or a geminate by a wide
// margin: over 3.5 (6 for a geminate), or under 0.15.
bool rapporto_fuori_misura(const corpus::Tipo& tipo, const Posti& p);

// C over 60 % of the word (70 % for a geminate).
bool consonante_troppo_lunga(const corpus::Tipo& tipo, const Posti& p);

// Where 20 ms in a row under the voice's level `voce` begin in frames
// [da, a) of a vowel: a vowel has no silence in it.
std::optional<std::size_t> silenzio_nella_vocale(const std::vector<Indizi>& f, std::size_t da,
                                                 std::size_t a, double voce);

// Whether the word looks as if another sound was taken into it: C out of
// proportion, or a silence or a consonant in a vowel.
bool altro_suono_preso(const std::vector<Indizi>& f, const corpus::Tipo& tipo, const Posti& p,
                       double voce);

// What makes a word's segmentation unlikely for its type, each with the
// boundaries it involves marked in `sospetti`: a segment under 30 ms, a
// consonant out of proportion to V1, or over most of the word (every
// boundary), a silence of 20 ms in a vowel, a consonant in a vowel (every
// boundary), a sound of voice left out beside the word, a V2 more than 20
// dB weaker than V1.
std::vector<std::string> implausibile(const std::vector<Indizi>& f, const corpus::Tipo& tipo,
                                      const Posti& p, const Nucleo& nucleo, double voce,
                                      std::array<bool, 4>& sospetti);

// What a word's consonant sounds like, from its stretch against the
// middle of the vowels either side: a closure (the energy more than 30 dB
// down for 35 ms or more on end, with no more frication than the vowels
// have: a nasal's murmur is far louder), a noise (the frication band 6 dB over the
// vowels', over 40 % of the stretch) or a murmur (periodic, the formant
// band within 25 dB of the vowels' and no noise, over 80 % of the stretch,
// and no silence of 15 ms). Nothing when it is none of these clearly.
enum class Suono { chiusura, fruscio, mormorio };

std::optional<Suono> suono_della_consonante(const std::vector<Indizi>& f, const Posti& p);

// What the consonant sounds like when that cannot be the consonant of
// `tipo` ("un'occlusiva"): a closure where a nasal, a lateral or a trill
// should murmur, a noise where a nasal or a lateral should (a trill is
// often fricated), or a murmur where a voiceless stop or fricative
// should be (a voiced stop or fricative can murmur). Nothing when it fits
// or is not clear.
std::optional<std::string> non_come_il_tipo(const std::vector<Indizi>& f, const Posti& p,
                                            const corpus::Tipo& tipo);

// The boundaries of the word `parola` of type `tipo`. A word whose core
// joins to its strongest island one whose voice follows a loud noise, and
// that then looks as if another sound was taken into it, is segmented again
// on the strongest island alone, and that is kept when nothing in it is
// unlikely but the sound left out beside it: the other island was a cough
// after the word.
platform::Result<ParolaSegmentata> confini_della_parola(const Campioni& campioni,
                                                        std::vector<Indizi>& f,
                                                        const Parola& parola,
                                                        const corpus::Tipo& tipo);

}  // namespace segmentazione
