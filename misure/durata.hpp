// The durations of a label file's segments, as the duration table writes
// them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/directory.hpp"

namespace misure {

// The duration in ms of a segment from sample `inizio` to sample `fine`:
// (fine - inizio) modulo 65536 samples times 0.1 ms, held as a 32-bit
// float, so an end below its start gives a large value.
float durata_segmento(std::uint16_t inizio, std::uint16_t fine);

// How a label file's durations were read.
enum class EsitoDurate {
    lette,
    mancante,    // the file can't be opened (or is no regular file)
    non_valida,  // it holds no three sample pairs
};

// The durations of V1, C and V2 in ms (its first three sample pairs, each
// durata_segmento) and their sum, added as 32-bit floats.
struct Durate {
    EsitoDurate esito = EsitoDurate::mancante;
    std::array<float, 3> segmenti{};
    float totale = 0.0f;
};

// The label file `nome` of `cartella` (found case-blind) read as durate
// reads it.
Durate durate_di(const platform::Directory& cartella, const std::string& nome);

// The same, from its first pronuncia::byte_etichetta_massimi bytes alone.
Durate durate_limitate(const platform::Directory& cartella, const std::string& nome);

// C's duration over V1's, in double precision; nothing when V1 lasts 0.
std::optional<double> rapporto_c_v1(const std::array<float, 3>& segmenti);

}  // namespace misure
