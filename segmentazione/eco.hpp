// A room that echoes, told from a speaker's words, and its echo taken out
// of a recording before its words are segmented again: what the room adds
// is the tail of every sound, which draws V1 into C, C into V2 and V2 into
// the silence after the word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "corpus/tipi.hpp"

namespace segmentazione {

// One word of a speaker: its consonant's manner, when known, and its
// fastest fall (ParolaSegmentata::caduta_ms).
struct Caduta {
    std::optional<corpus::Modo> modo;
    std::size_t ms = 0;
};

// A room that echoes: the median fastest fall of the words that tell it,
// how many they are and whether they are those with a closure.
struct Stanza {
    double mediana_ms = 0.0;
    std::size_t parole = 0;
    bool con_chiusura = false;
};

// Whether a word of this manner has a closure: a stop or an affricate.
bool ha_una_chiusura(corpus::Modo modo);

// The room of one speaker's words (or a session's), when it echoes. A dry
// recording's word falls 20 dB within a few milliseconds somewhere: at a
// stop's or an affricate's closure, whatever the voice, and at its end,
// unless the voice fades into breath; an echo draws out every fall. So the
// words with a closure tell the room, and where fewer than 5 have one, all
// the words do: it echoes when their median fall takes more than 20 ms,
// over 5 words or more. Nothing for a dry room or too few words.
std::optional<Stanza> stanza_che_riverbera(std::span<const Caduta> cadute);

// The order in which one speaker's words, of types `tipi` in the order
// they are read, tell its room before the others are segmented, so that
// those are read once, with or without the echo: those with a closure
// first, the first of each type, then the second of each, and so on (every
// type has its say, and a voiced stop's slower closure does not rule), then
// the others alike. Their positions in `tipi`.
std::vector<std::size_t> ordine_per_la_stanza(std::span<const corpus::Tipo> tipi);

// Whether the falls of a speaker's words read so far in that order tell its
// room as stanza_che_riverbera takes them: 5 of words with a closure, or 5
// of any once no word with a closure is left to read (`restano_chiuse`),
// whose median lies more than 5 ms from the 20 ms of a room that echoes;
// nearer, only once no word with a closure is left to read, where their
// median is the closures' (more words would not move it).
bool stanza_detta(std::span<const Caduta> cadute, bool restano_chiuse);

// `campioni` (10 kHz) without the echo's tail of `stanza`: in windows of
// 25.6 ms every 6.4 ms, each frequency keeps its power less 0.7 of what it
// had before, and never less than a ten-thousandth of it. A sound still
// going on keeps most of its power; one only fading away, as an echo does,
// loses nearly all of it, and so does the fading end of a sound itself.
// That is why it is only for the recordings of a room that echoes: on dry
// speech it moves boundaries that were right. The longer a room's echo,
// the later its tail rules over what is still sounding: the power taken
// out is what sounded 0.7 of the room's median fall before (in whole
// windows, one at least).
std::vector<std::int16_t> senza_coda_dell_eco(std::span<const std::int16_t> campioni,
                                              const Stanza& stanza);

}  // namespace segmentazione
