#include "segmentazione/eco.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "pronuncia/spettro_fftw.hpp"

namespace segmentazione {

std::vector<std::int16_t> senza_coda_dell_eco(std::span<const std::int16_t> campioni,
                                              double dopo_ms) {
    // A room of RT60 0.3 s leaves 0.23 of a sound's power 32 ms on; taking
    // out 0.7 also takes the tail of slower rooms, and on the development
    // voices' reverberant copies any share from 0.5 to 0.8 segmented about
    // as well.
    constexpr double quota = 0.7;
    constexpr double finestra_ms = 6.4;  // the step of the windows
    constexpr double resto_minimo = 1e-4;
    const auto indietro =
        static_cast<std::size_t>(std::clamp(std::round(dopo_ms / finestra_ms), 1.0, 1000.0));
    // The power of the last `indietro` windows, the oldest at `prossima`.
    std::vector<std::vector<double>> prima(indietro);
    std::size_t prossima = 0;
    return pronuncia::rifatto_dagli_spettri(campioni, [&](std::span<const double> potenze,
                                                          std::span<double> guadagni) {
        std::vector<double>& allora = prima[prossima];
        if (allora.size() == potenze.size()) {
            for (std::size_t k = 0; k < potenze.size(); ++k) {
                const double resta = potenze[k] > 0.0 ? 1.0 - quota * allora[k] / potenze[k] : 1.0;
                guadagni[k] = std::sqrt(std::max(resta, resto_minimo));
            }
        }
        allora.assign(potenze.begin(), potenze.end());
        prossima = (prossima + 1) % indietro;
    });
}

}  // namespace segmentazione
