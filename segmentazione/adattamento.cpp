#include "segmentazione/adattamento.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "corpus/segmenti.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "segmentazione/processori.hpp"

namespace segmentazione {

std::vector<std::array<double, 5>> caratteristiche(const std::vector<Indizi>& f, std::size_t da,
                                                   std::size_t a) {
    std::vector<std::array<double, 5>> x;
    for (std::size_t t = da; t < a; ++t) {
        x.push_back({f[t].energia, f[t].media - f[t].bassa, f[t].alta - f[t].bassa, f[t].media,
                     40.0 * f[t].periodo});
    }
    for (std::size_t d = 0; d < 5; ++d) {
        double media = 0.0;
        for (const auto& v : x) {
            media += v[d];
        }
        media /= static_cast<double>(x.size());
        double varianza = 0.0;
        for (const auto& v : x) {
            varianza += (v[d] - media) * (v[d] - media);
        }
        const double ds = std::sqrt(varianza / static_cast<double>(x.size())) + 1e-6;
        for (auto& v : x) {
            v[d] = (v[d] - media) / ds;
        }
    }
    return x;
}

double costo_tratto(const Somme& s, std::size_t da, std::size_t a) {
    return s.costo(da, a, 1.0 / static_cast<double>(a - da));
}

double costo(const Somme& s, std::size_t n, std::size_t t1, std::size_t t2) {
    return costo_tratto(s, 0, t1) + costo_tratto(s, t1, t2) + costo_tratto(s, t2, n);
}

namespace {

// What the search for the consonant reads, at every `salto`-th frame from
// frame 0, feature by feature, so that a row of it reads each in a line:
// the features' sums and sums of squares before the frame, the vowels'
// errors with the consonant starting or ending there, and 1 / length of a
// consonant of so many steps.
struct Griglia {
    std::array<std::vector<double>, 5> somme;
    std::array<std::vector<double>, 5> quadrati;
    std::vector<double> primo;
    std::vector<double> ultimo;
    std::vector<double> inversi;
};

Griglia griglia(const Somme& s, const std::vector<double>& primo, const std::vector<double>& ultimo,
                const std::vector<double>& inversi, std::size_t salto) {
    Griglia g;
    for (std::size_t t = 0; t < primo.size(); t += salto) {
        for (std::size_t d = 0; d < 5; ++d) {
            g.somme[d].push_back(s.somma_prima(t, d));
            g.quadrati[d].push_back(s.quadrati_prima(t, d));
        }
        g.primo.push_back(primo[t]);
        g.ultimo.push_back(ultimo[t]);
        g.inversi.push_back(inversi[t]);
    }
    return g;
}

// costi[k]: the error of the fit with the consonant from step m1 of `g` to
// step m2 = da + k, for k < quanti: costo's, added in the same order, so
// the same to the bit. Several k at a time.
VCV_PER_OGNI_PROCESSORE void costi_della_riga(const Griglia& g, std::size_t m1, std::size_t da,
                                              std::size_t quanti, double* __restrict costi) {
    std::array<const double*, 5> somme{};
    std::array<const double*, 5> quadrati{};
    std::array<double, 5> somme1{};
    std::array<double, 5> quadrati1{};
    for (std::size_t d = 0; d < 5; ++d) {
        somme[d] = g.somme[d].data() + da;
        quadrati[d] = g.quadrati[d].data() + da;
        somme1[d] = g.somme[d][m1];
        quadrati1[d] = g.quadrati[d][m1];
    }
    const double* inversi = g.inversi.data() + (da - m1);
    const double* ultimo = g.ultimo.data() + da;
    const double primo = g.primo[m1];
    for (std::size_t k = 0; k < quanti; ++k) {
        double totale = 0.0;
        for (std::size_t d = 0; d < 5; ++d) {
            const double nel_tratto = somme[d][k] - somme1[d];
            totale += (quadrati[d][k] - quadrati1[d]) - nel_tratto * nel_tratto * inversi[k];
        }
        costi[k] = primo + totale + ultimo[k];
    }
}

}  // namespace

Interni interni(const std::vector<std::array<double, 5>>& x) {
    const Somme s(x);
    const std::size_t n = x.size();
    Interni migliori;
    double meno_caro = std::numeric_limits<double>::infinity();
    // The vowels' errors for every end of V1 and start of V2, so that the
    // search over both computes only the consonant's.
    std::vector<double> primo(n + 1);
    std::vector<double> ultimo(n + 1);
    for (std::size_t t = segmento_minimo; t + segmento_minimo <= n; ++t) {
        primo[t] = costo_tratto(s, 0, t);
        ultimo[t] = costo_tratto(s, t, n);
    }
    // Every pair on a grid of `passo_grossolano` frames, then every pair
    // within a step of the best: the cost changes little over a few
    // frames, so its least lies beside the grid's. The consonant's cost is
    // costo_tratto's, its 1 / length taken from a table.
    constexpr std::size_t passo_grossolano = 3;
    std::vector<double> inversi(n + 1, 0.0);
    for (std::size_t k = 1; k <= n; ++k) {
        inversi[k] = 1.0 / static_cast<double>(k);
    }
    std::vector<double> costi(n + 1);
    const auto cerca = [&](std::size_t da1, std::size_t a1, std::size_t da2, std::size_t a2,
                           std::size_t salto) {
        const Griglia g = griglia(s, primo, ultimo, inversi, salto);
        for (std::size_t t1 = std::max(da1, segmento_minimo);
             t1 <= a1 && t1 + 2 * segmento_minimo <= n; t1 += salto) {
            const std::size_t t2 = std::max(da2, t1 + segmento_minimo);
            const std::size_t fino = std::min(a2, n - segmento_minimo);
            if (t2 > fino) {
                continue;
            }
            const std::size_t quanti = (fino - t2) / salto + 1;
            costi_della_riga(g, t1 / salto, t2 / salto, quanti, costi.data());
            for (std::size_t k = 0; k < quanti; ++k) {
                if (costi[k] < meno_caro) {
                    meno_caro = costi[k];
                    migliori.t1 = t1;
                    migliori.t2 = t2 + k * salto;
                }
            }
        }
    };
    cerca(segmento_minimo, n, segmento_minimo, n, passo_grossolano);
    const Interni grossolani = migliori;
    cerca(grossolani.t1 - std::min(grossolani.t1, passo_grossolano),
          grossolani.t1 + passo_grossolano, grossolani.t2 - passo_grossolano,
          grossolani.t2 + passo_grossolano, 1);
    const double residuo = meno_caro / static_cast<double>(n);  // per frame, over the features
    const auto larghezza = [&](bool primo) {
        std::size_t quanti = 0;
        for (std::size_t t = segmento_minimo; t + segmento_minimo <= n; ++t) {
            const std::size_t t1 = primo ? t : migliori.t1;
            const std::size_t t2 = primo ? migliori.t2 : t;
            if (t1 + segmento_minimo <= t2 && costo(s, n, t1, t2) <= meno_caro + 4 * residuo) {
                ++quanti;
            }
        }
        return static_cast<double>(quanti) / 2.0;
    };
    // A second opinion: where, near each boundary, the features change
    // most between the 10 ms before and the 10 ms after. Far from the fit's
    // boundary, it says the boundary is unsure: by half that distance, the
    // error of placing it halfway.
    const auto salto = [&](std::size_t t) {
        constexpr std::size_t lato = 10;
        constexpr std::size_t raggio = 40;
        std::size_t dove = t;
        double massimo = -1.0;
        for (std::size_t u = std::max(t, raggio + lato) - raggio; u <= t + raggio && u + lato <= n;
             ++u) {
            const std::array<double, 5> prima = s.somma(u - lato, u);
            const std::array<double, 5> dopo = s.somma(u, u + lato);
            double distanza = 0.0;
            for (std::size_t d = 0; d < 5; ++d) {
                distanza += (dopo[d] - prima[d]) * (dopo[d] - prima[d]);
            }
            if (distanza > massimo) {
                massimo = distanza;
                dove = u;
            }
        }
        return std::abs(static_cast<double>(dove) - static_cast<double>(t));
    };
    migliori.incertezza1 = std::max(larghezza(true), salto(migliori.t1) / 2);
    migliori.incertezza2 = std::max(larghezza(false), salto(migliori.t2) / 2);
    return migliori;
}

}  // namespace segmentazione
