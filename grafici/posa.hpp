// Placing marks on an SVG picture so that they stay clear of each other:
// labels over the segments of a waveform, the dots of a beeswarm column,
// and a bar's whiskers.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "grafici/svg.hpp"

namespace grafici {

// The segments' labels, placed one after the other: inside the segment when
// the label fits there, otherwise above it, in the lowest row where it can
// stand clear of the labels already placed (moved along the row past them),
// with a line down to the segment.
class Etichette {
  public:
    Etichette(Svg& svg, double alto, double sinistra, double destra)
        : svg_(svg), alto_(alto), sinistra_(sinistra), destra_(destra) {}

    void metti(double da, double a, const std::string& testo) {
        constexpr double corpo = 12;
        const double larghezza = larghezza_testo(testo, corpo, true);
        const double centro = (da + a) / 2;
        if (larghezza + 4 <= a - da) {
            scrivi(centro, riga_y(0), testo);
            return;
        }
        const double x0 = std::clamp(centro, sinistra_ + larghezza / 2, destra_ - larghezza / 2);
        for (int riga = 1; riga < righe_sopra; ++riga) {
            // Along the row, past every label in the way, while the row has room.
            for (double x = x0; x + larghezza / 2 <= destra_;) {
                const auto intralcio =
                    std::find_if(messe_.begin(), messe_.end(), [&](const auto& m) {
                        return si_sovrappongono(
                            m, riquadro_testo(x, riga_y(riga), testo, corpo, true, "middle"));
                    });
                if (intralcio == messe_.end()) {
                    sopra(x, riga, centro, testo);
                    return;
                }
                x = intralcio->destra + 6 + larghezza / 2;
            }
        }
        sopra(x0, righe_sopra, centro, testo);  // the top row takes what is left
    }

    // How many rows of labels the picture keeps above the waveform, and how
    // far apart.
    static constexpr int righe_sopra = 3;
    static constexpr double riga_etichette = 16;

  private:
    double riga_y(int riga) const { return alto_ - 6 - riga_etichette * riga; }

    // A label in row `riga` above the waveform, with its line down to `centro`.
    void sopra(double x, int riga, double centro, const std::string& testo) {
        svg_.linea(x, riga_y(riga) + 3, centro, alto_, "stroke:#555555;stroke-width:1");
        scrivi(x, riga_y(riga), testo);
    }

    void scrivi(double x, double y, const std::string& testo) {
        svg_.scritta(x, y, testo, "font-weight:bold", "middle");
        messe_.push_back(riquadro_testo(x, y, testo, 12, true, "middle"));
    }

    Svg& svg_;
    double alto_;
    double sinistra_;
    double destra_;
    std::vector<Riquadro> messe_;
};

// Places the dots of a column one by one: each at its own x when it lands
// clear of those already placed, else moved sideways to the nearest clear
// place, so that equal values show as many dots; always within the
// column, from `sinistra` to `destra`, so that no dot crosses the axis or
// reaches a neighbour or the legend (one that finds no clear place there
// stands at its own x, brought within the column).
class Sciame {
  public:
    Sciame(double raggio, double sinistra, double destra)
        : raggio_(raggio),
          da_(sinistra + raggio),
          a_(std::max(sinistra + raggio, destra - raggio)) {}

    double colloca(double x, double y) {
        const double proprio = std::clamp(x, da_, a_);
        for (int k = 0;; ++k) {
            const double scarto = (k % 2 == 0 ? 1.0 : -1.0) * raggio_ * ((k + 1) / 2);
            const double posto = proprio + scarto;
            if (std::abs(scarto) > a_ - da_) {
                return metti(proprio, y);
            }
            if (posto >= da_ && posto <= a_ && libero(posto, y)) {
                return metti(posto, y);
            }
        }
    }

  private:
    bool libero(double x, double y) const {
        return std::none_of(punti_.begin(), punti_.end(), [&](const auto& p) {
            return std::hypot(p.first - x, p.second - y) < 2 * raggio_ - 0.5;
        });
    }

    double metti(double x, double y) {
        punti_.emplace_back(x, y);
        return x;
    }

    double raggio_;
    double da_;
    double a_;
    std::vector<std::pair<double, double>> punti_;
};

// A vertical whisker from `da` to `a` (picture y) with caps.
inline void baffo(Svg& svg, double x, double da, double a) {
    const std::string tratto = "stroke:#000000;stroke-width:1";
    svg.linea(x, da, x, a, tratto);
    svg.linea(x - 3, da, x + 3, da, tratto);
    svg.linea(x - 3, a, x + 3, a, tratto);
}

}  // namespace grafici
