// The duration of a segment, as the duration table writes it.
#pragma once

#include <cstdint>

namespace misure {

// The duration in ms of a segment from sample `inizio` to sample `fine`:
// (fine - inizio) modulo 65536 samples times 0.1 ms, held as a 32-bit
// float, so an end below its start gives a large value.
float durata_segmento(std::uint16_t inizio, std::uint16_t fine);

}  // namespace misure
