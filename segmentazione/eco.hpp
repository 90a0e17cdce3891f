// A room's echo taken out of a recording before its words are segmented
// again: what the room adds is the tail of every sound, which draws V1 into
// C, C into V2 and V2 into the silence after the word.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace segmentazione {

// `campioni` (10 kHz) without the echo's tail: in windows of 25.6 ms every
// 6.4 ms, each frequency keeps its power less 0.7 of what it had `dopo_ms`
// before (in whole windows, one at least), and never less than a
// ten-thousandth of it. A sound still going on keeps most of its power; one
// only fading away, as an echo does, loses nearly all of it, and so does
// the fading end of a sound itself. That is why it is only for the
// recordings of a room measured to echo: on dry speech it moves boundaries
// that were right. The longer a room's echo, the later its tail rules over
// what is still sounding, so `dopo_ms` grows with the room's (see
// vcv segmenta).
std::vector<std::int16_t> senza_coda_dell_eco(std::span<const std::int16_t> campioni,
                                              double dopo_ms);

}  // namespace segmentazione
