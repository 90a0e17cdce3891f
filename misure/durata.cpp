#include "misure/durata.hpp"

namespace misure {

float durata_segmento(std::uint16_t inizio, std::uint16_t fine) {
    const auto campioni = static_cast<std::uint16_t>(fine - inizio);
    return static_cast<float>(static_cast<double>(campioni) * 0.1);
}

}  // namespace misure
