// Where V1, C and V2 of one VCV word lie in a recording, found from its
// samples alone, with the word's type known: its vowels, its consonant's
// manner and whether that is geminate. The boundaries follow one convention
// for every manner:
// - V1 begins at the first glottal period of the word with the vowel's
//   formants (a weak voice before it is not V1);
// - V1/C is the end of the last period with vowel structure, at the closure
//   or constriction;
// - C/V2 is the first period of V2, so a stop's burst and aspiration belong
//   to C;
// - V2 ends at its last period with the vowel's formants.
// Each boundary comes with an estimate of its error, and a word whose
// segmentation is unlikely for its type says why and marks the boundaries
// involved, so that a user checks the doubtful ones and nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "corpus/tipi.hpp"
#include "platform/result.hpp"

namespace segmentazione {

struct Confine {
    double tempo = 0.0;         // seconds from the recording's start
    double incertezza = 0.0;    // its estimated error, in seconds
    bool implausibile = false;  // the word's segmentation is unlikely here, whatever the error
};

// V1 start, V1/C, C/V2 and V2 end, in order.
using ConfiniTrovati = std::array<Confine, 4>;

// A word's boundaries, and what makes its segmentation unlikely for its
// type, one note each ("V1 16 ms: troppo breve per una vocale; controlla
// l'inizio"), marked on the boundaries it involves.
struct ParolaSegmentata {
    ConfiniTrovati confini;
    std::vector<std::string> note;
    // What the consonant sounds like ("un'occlusiva"), when that cannot be
    // the type's consonant.
    std::optional<std::string> sentito;
    // How fast the word's sound can end: the fewest milliseconds in which
    // its energy falls 20 dB (or to near a background less far down). A
    // room's echo draws out every fall, so the words of one speaker that
    // all fall slowly were recorded in a room that echoes. Nothing when no
    // fall of 15 dB or more ends within 100 ms.
    std::optional<std::size_t> caduta_ms;
};

// The boundaries of the word of type `tipo` in `campioni` (10 kHz, the
// corpus's signal), or why there are none: digital silence, no word above
// the background, a word too short for three segments, or several words
// (how many, and when they begin).
platform::Result<ParolaSegmentata> segmenta(std::span<const std::int16_t> campioni,
                                            const corpus::Tipo& tipo);

// The boundaries of every word of a session, in order of speech, whose
// words are those of `tipi` in that order; why not when the recording
// holds another number of words (both counts and the words' times), a
// word cannot be segmented, or a word does not sound like its type (its
// place, what it sounds like and the list's word). Nothing is guessed.
platform::Result<std::vector<ParolaSegmentata>> segmenta_sessione(
    std::span<const std::int16_t> campioni, const std::vector<corpus::Tipo>& tipi);

}  // namespace segmentazione
