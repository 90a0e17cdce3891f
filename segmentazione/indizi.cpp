#include "segmentazione/indizi.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "corpus/segmenti.hpp"
#include "pronuncia/spettro_fftw.hpp"

namespace segmentazione {

namespace {

// The lags of the periodicity: 2.5 to 20 ms (400 to 50 Hz): a creaky or
// low voice at a word's end goes down to 50 Hz.
constexpr std::size_t lag_min = 25;

constexpr std::size_t lag_max = 200;

using PerRitardo = std::array<double, lag_max - lag_min + 1>;

// The wider vector units too, where the processor has them: a copy of the
// function for each, picked when the program is loaded. ThreadSanitizer
// cannot run what picks it, so its builds have the plain one, and so do
// processors other than x86-64, which have no such copies.
#if defined(__SANITIZE_THREAD__) || !defined(__x86_64__)
#define VCV_PER_OGNI_PROCESSORE
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VCV_PER_OGNI_PROCESSORE
#endif
#endif

#ifndef VCV_PER_OGNI_PROCESSORE
#define VCV_PER_OGNI_PROCESSORE __attribute__((target_clones("avx2", "default")))
#endif

// xy[l] += a * b[l] for every lag l: the first window of the periodicity.
VCV_PER_OGNI_PROCESSORE void somma_prodotti(PerRitardo& xy, double a, const double* b) {
    for (std::size_t l = 0; l < xy.size(); ++l) {
        xy[l] += a * b[l];
    }
}

// The window moved on by one frame: for every lag l, the products of the
// `passo` samples from `entra` with those l on added, and those of the
// samples from `esce` taken away. The lags in the outer loop keep each sum
// in a register across the frame's samples; every sum is of products of
// 16-bit samples, whole numbers far under 2^53, so any order of the
// additions gives the same sums to the bit.
VCV_PER_OGNI_PROCESSORE void scorri_prodotti(PerRitardo& xy, const double* entra,
                                             const double* esce) {
    for (std::size_t l = 0; l < xy.size(); ++l) {
        double somma = xy[l];
        for (std::size_t j = 0; j < passo; ++j) {
            somma += entra[j] * entra[j + lag_min + l] - esce[j] * esce[j + lag_min + l];
        }
        xy[l] = somma;
    }
}

// The best lag's squared correlation: the largest xy[l]^2 / (xx yy[l])
// where both are positive, else 0. The lags are taken several at a time:
// the ratios are never negative nor NaN, so their maximum is the same in
// any order.
VCV_PER_OGNI_PROCESSORE double quadrato_migliore(const PerRitardo& xy, double xx,
                                                 const double* yy) {
    double quadrato = 0.0;
#pragma omp simd reduction(max : quadrato)
    for (std::size_t l = 0; l < xy.size(); ++l) {
        const double prodotto = xx * yy[l];
        const bool valido = (xy[l] > 0.0) & (prodotto > 0.0);
        const double r = (valido ? xy[l] * xy[l] : 0.0) / (valido ? prodotto : 1.0);
        quadrato = quadrato > r ? quadrato : r;
    }
    return quadrato;
}

}  // namespace

double secondi(double frame) {
    return frame * static_cast<double>(passo) / pronuncia::frequenza_hz;
}

double decibel(double potenza) {
    return 10.0 * std::log10(potenza + 1e-3);
}

double energia_attorno(const Campioni& x, std::size_t centro, std::size_t meta) {
    const std::size_t da = centro > meta ? centro - meta : 0;
    const std::size_t a = std::min(x.campioni.size(), centro + meta);
    return decibel(x.energia(da, a) / static_cast<double>(std::max<std::size_t>(a - da, 1)));
}

double banda(const std::array<double, pronuncia::byte_fetta>& potenze, std::size_t da,
             std::size_t a) {
    double somma = 0.0;
    for (std::size_t k = da; k < a; ++k) {
        somma += std::max(potenze[k], 1.0);
    }
    return decibel(somma / static_cast<double>(a - da));
}

std::vector<double> periodicita(const Campioni& segnale, std::size_t da, std::size_t a) {
    const std::vector<std::int16_t>& x = segnale.campioni;
    constexpr std::size_t meta = 198;
    constexpr std::size_t n = 2 * meta - lag_max;
    std::vector<double> migliore(a - da, 0.0);
    // The frames whose window fits: centre t * passo + passo / 2 at least
    // `meta`, and the window and its farthest lag within the recording.
    std::size_t primo = da;
    while (primo < a && primo * passo + passo / 2 < meta) {
        ++primo;
    }
    std::size_t ultimo = primo;  // past the last
    while (ultimo < a && ultimo * passo + passo / 2 + meta + lag_max <= x.size()) {
        ++ultimo;
    }
    if (primo >= ultimo) {
        return migliore;
    }
    const auto inizio = [&](std::size_t t) { return t * passo + passo / 2 - meta; };
    // y: the samples the windows and their lags reach, from inizio(primo).
    const std::size_t base = inizio(primo);
    const std::vector<double> y(
        x.begin() + static_cast<std::ptrdiff_t>(base),
        x.begin() + static_cast<std::ptrdiff_t>(inizio(ultimo - 1) + n + lag_max));
    // finestre[k - base]: the energy of the n samples from k.
    std::vector<double> finestre(y.size() - n + 1);
    for (std::size_t k = 0; k < finestre.size(); ++k) {
        finestre[k] = segnale.energia(base + k, base + k + n);
    }
    // xy[lag - lag_min]: the products of the window with itself `lag` on.
    PerRitardo xy{};
    for (std::size_t t = primo; t < ultimo; ++t) {
        const std::size_t s = inizio(t);
        if (t == primo) {
            for (std::size_t k = s - base; k < s - base + n; ++k) {
                somma_prodotti(xy, y[k], y.data() + k + lag_min);
            }
        } else {
            scorri_prodotti(xy, y.data() + (s - passo + n - base), y.data() + (s - passo - base));
        }
        migliore[t - da] = std::sqrt(quadrato_migliore(xy, segnale.energia(s, s + n),
                                                       finestre.data() + (s - base) + lag_min));
    }
    return migliore;
}

std::vector<Indizi> energie(const Campioni& x) {
    std::vector<Indizi> frame(x.campioni.size() / passo);
    for (std::size_t t = 0; t < frame.size(); ++t) {
        frame[t].energia = energia_attorno(x, t * passo + passo / 2, 25);
    }
    return frame;
}

void periodicita_in(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    const std::vector<double> periodo = periodicita(x, da, a);
    for (std::size_t t = da; t < a; ++t) {
        f[t].periodo = periodo[t - da];
    }
}

void bande_in(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    const auto bande = [&](std::size_t t) {
        const std::size_t centro = t * passo + passo / 2;
        const std::size_t finestra = pronuncia::campioni_finestra;
        const std::array<double, pronuncia::byte_fetta> potenze = pronuncia::potenze_spettro(
            x.campioni, centro > finestra / 2 ? centro - finestra / 2 : 0);
        f[t].bassa = banda(potenze, 2, 13);
        f[t].media = banda(potenze, 13, 64);
        f[t].alta = banda(potenze, 64, 128);
        f[t].acuta = banda(potenze, 26, 128);
    };
    constexpr std::size_t passo_bande = 4;
    if (a <= da) {
        return;
    }
    bande(da);
    for (std::size_t prima = da; prima + 1 < a;) {
        const std::size_t dopo = std::min(prima + passo_bande, a - 1);
        bande(dopo);
        for (std::size_t t = prima + 1; t < dopo; ++t) {
            const double w = static_cast<double>(t - prima) / static_cast<double>(dopo - prima);
            f[t].bassa = (1.0 - w) * f[prima].bassa + w * f[dopo].bassa;
            f[t].media = (1.0 - w) * f[prima].media + w * f[dopo].media;
            f[t].alta = (1.0 - w) * f[prima].alta + w * f[dopo].alta;
            f[t].acuta = (1.0 - w) * f[prima].acuta + w * f[dopo].acuta;
        }
        prima = dopo;
    }
}

double percentile(std::vector<double> valori, double p) {
    const auto k = static_cast<std::size_t>(p * static_cast<double>(valori.size() - 1));
    std::nth_element(valori.begin(), valori.begin() + static_cast<std::ptrdiff_t>(k), valori.end());
    return valori[k];
}

std::size_t gradino(const std::vector<Indizi>& f, double Indizi::*indizio, bool salendo,
                    std::size_t t, std::size_t raggio, std::size_t da, std::size_t a) {
    std::size_t migliore = t;
    double piu_ripida = -std::numeric_limits<double>::infinity();
    const std::size_t primo = std::max({da, t > raggio ? t - raggio : 0, std::size_t{3}});
    for (std::size_t u = primo; u <= t + raggio && u < a && u + 3 < f.size(); ++u) {
        const double pendenza = f[u - 3].*indizio - f[u + 3].*indizio;
        if ((salendo ? -pendenza : pendenza) > piu_ripida) {
            piu_ripida = salendo ? -pendenza : pendenza;
            migliore = u;
        }
    }
    return migliore;
}

bool periodico(const Indizi& i) {
    return i.periodo > 0.5;
}

std::vector<std::int16_t> sopra_il_ronzio(std::span<const std::int16_t> x) {
    constexpr double taglio_hz = 100.0;
    const double w = 2.0 * std::numbers::pi * taglio_hz / pronuncia::frequenza_hz;
    const double alfa = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1.0 + alfa;
    const double b0 = (1.0 + std::cos(w)) / 2.0 / a0;
    const double b1 = -(1.0 + std::cos(w)) / a0;
    const double a1 = -2.0 * std::cos(w) / a0;
    const double a2 = (1.0 - alfa) / a0;
    std::vector<double> filtrati(x.size());
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    // The first sample is taken as the level before the recording, so that
    // an offset does not ring at the start.
    if (!x.empty()) {
        x1 = x2 = x[0];
    }
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double v = x[n];
        const double u = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = u;
        filtrati[n] = u;
    }
    double picco = 0.0;
    for (const double u : filtrati) {
        picco = std::max(picco, std::abs(u));
    }
    constexpr double pieno = 30000.0;
    const double guadagno = picco > 0.0 && picco < pieno / 2.0 ? pieno / picco : 1.0;
    std::vector<std::int16_t> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        y[n] = static_cast<std::int16_t>(
            std::clamp(std::round(guadagno * filtrati[n]), -32768.0, 32767.0));
    }
    return y;
}

double salita(const std::vector<Indizi>& f, std::size_t t, std::size_t raggio,
              double Indizi::*indizio) {
    const std::size_t da = t > raggio ? t - raggio : 0;
    const std::size_t a = std::min(f.size(), t + raggio + 1);
    double basso = std::numeric_limits<double>::infinity();
    double alto = -std::numeric_limits<double>::infinity();
    for (std::size_t u = da; u < a; ++u) {
        basso = std::min(basso, f[u].*indizio);
        alto = std::max(alto, f[u].*indizio);
    }
    const double quinto = basso + 0.2 * (alto - basso);
    const double quattro_quinti = basso + 0.8 * (alto - basso);
    std::size_t intermedi = 0;
    for (std::size_t u = da; u < a; ++u) {
        intermedi += f[u].*indizio > quinto && f[u].*indizio < quattro_quinti;
    }
    return std::max(2.0, static_cast<double>(intermedi) / 2.0);
}

double massimo_di(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                  std::size_t a) {
    double massimo = -std::numeric_limits<double>::infinity();
    for (std::size_t t = da; t < a; ++t) {
        massimo = std::max(massimo, f[t].*indizio);
    }
    return massimo;
}

double energia_media(const std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    double somma = 0.0;
    for (std::size_t t = da; t < a; ++t) {
        somma += std::pow(10.0, f[t].energia / 10.0);
    }
    return 10.0 * std::log10(somma / static_cast<double>(std::max<std::size_t>(a - da, 1)));
}

double al_centro(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                 std::size_t a) {
    const std::size_t quarto = (a - da) / 4;
    double somma = 0.0;
    for (std::size_t t = da + quarto; t < a - quarto; ++t) {
        somma += f[t].*indizio;
    }
    return somma / static_cast<double>(std::max<std::size_t>(a - da - 2 * quarto, 1));
}

}  // namespace segmentazione
