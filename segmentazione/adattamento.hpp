// The three-segment fit: the features of a word, and the two inner
// boundaries that split it into the three most uniform stretches.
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

#include "segmentazione/indizi.hpp"

namespace segmentazione {

// The features of the three-segment fit, each scaled to unit spread over
// the word: the energy, the formant band over the voicing band (low in
// nasals and laterals), the frication band over the voicing band (high in
// fricatives), the formant band, and the periodicity.
std::vector<std::array<double, 5>> caratteristiche(const std::vector<Indizi>& f, std::size_t da,
                                                   std::size_t a);

// Cumulative sums of a feature sequence, for the cost of any stretch.
class Somme {
  public:
    explicit Somme(const std::vector<std::array<double, 5>>& x)
        : s_(x.size() + 1), q_(x.size() + 1) {
        for (std::size_t t = 0; t < x.size(); ++t) {
            for (std::size_t d = 0; d < 5; ++d) {
                s_[t + 1][d] = s_[t][d] + x[t][d];
                q_[t + 1][d] = q_[t][d] + x[t][d] * x[t][d];
            }
        }
    }
    // Sum and sum of squares of frames [da, a).
    std::array<double, 5> somma(std::size_t da, std::size_t a) const { return meno(s_, da, a); }
    // The same of the frames before frame t, feature d.
    double somma_prima(std::size_t t, std::size_t d) const { return s_[t][d]; }
    double quadrati_prima(std::size_t t, std::size_t d) const { return q_[t][d]; }
    std::array<double, 5> quadrati(std::size_t da, std::size_t a) const { return meno(q_, da, a); }
    // The squared error of fitting frames [da, a) with their mean, given
    // 1 / (a - da).
    double costo(std::size_t da, std::size_t a, double per_frame) const {
        double totale = 0.0;
        for (std::size_t d = 0; d < 5; ++d) {
            const double nel_tratto = s_[a][d] - s_[da][d];
            totale += (q_[a][d] - q_[da][d]) - nel_tratto * nel_tratto * per_frame;
        }
        return totale;
    }

  private:
    static std::array<double, 5> meno(const std::vector<std::array<double, 5>>& c, std::size_t da,
                                      std::size_t a) {
        std::array<double, 5> r{};
        for (std::size_t d = 0; d < 5; ++d) {
            r[d] = c[a][d] - c[da][d];
        }
        return r;
    }
    std::vector<std::array<double, 5>> s_;
    std::vector<std::array<double, 5>> q_;
};

// The squared error of fitting frames [da, a) with their mean.
double costo_tratto(const Somme& s, std::size_t da, std::size_t a);

// The squared error of a three-segment piecewise-constant fit with the
// consonant over [t1, t2). The vowels get a mean each, even when they are
// the same vowel: a stressed V1 and a V2 that fades differ more than many
// consonants differ from them.
double costo(const Somme& s, std::size_t n, std::size_t t1, std::size_t t2);

struct Interni {
    std::size_t t1 = 0;  // frames from the word's start
    std::size_t t2 = 0;
    double incertezza1 = 0.0;  // frames
    double incertezza2 = 0.0;
};

// The shortest segment the fit gives, in frames (ms).
constexpr std::size_t segmento_minimo = 15;

// The consonant's stretch that fits best, and how sharply: the frames either
// side over which the cost stays within a few frames' residual of its least.
// Each segment lasts segmento_minimo frames at least.
Interni interni(const std::vector<std::array<double, 5>>& x);

}  // namespace segmentazione
