#include "segmentazione/indizi.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>

#include "corpus/segmenti.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "segmentazione/processori.hpp"

namespace segmentazione {

namespace {

// The lags of the periodicity: 2.5 to 20 ms (400 to 50 Hz): a creaky or
// low voice at a word's end goes down to 50 Hz.
constexpr std::size_t lag_min = 25;

constexpr std::size_t lag_max = 200;

constexpr std::size_t ritardi = lag_max - lag_min + 1;

// Four lags' sums in one register: the sums of a block of lags stay in
// registers across the samples, which the compiler does not see by itself.
typedef double Quattro __attribute__((vector_size(4 * sizeof(double))));

constexpr std::size_t lag_per_blocco = 16;

static_assert(ritardi % lag_per_blocco == 0);

// The window of the periodicity: `n` samples, `n / passo` frames and
// `n % passo` samples long.
constexpr std::size_t finestra_periodo = 196;

// For the lags from lag_min + l0, a block of them: the running sums of
// y[k] y[k + lag] from k = 0, at every frame's start 10 m (`all_inizio`,
// for the `frame` frames) and at the end of its window, 10 m + n
// (`alla_fine`), a row of the block's lags for each frame. Every sum is of
// products of 16-bit samples, whole numbers far under 2^53: any order of
// the additions gives the same sums to the bit, and the difference of two
// of them is the window's.
VCV_PER_OGNI_PROCESSORE void somme_correnti(const double* y, std::size_t frame, std::size_t l0,
                                            double* all_inizio, double* alla_fine) {
    constexpr std::size_t salti = finestra_periodo / passo;
    constexpr std::size_t resto = finestra_periodo % passo;
    constexpr std::size_t quattro = lag_per_blocco / 4;
    Quattro somma[quattro] = {};
    const auto aggiungi = [&](std::size_t k) {
        const double* lontani = y + k + lag_min + l0;
        for (std::size_t q = 0; q < quattro; ++q) {
            Quattro v;
            std::memcpy(&v, lontani + 4 * q, sizeof v);
            somma[q] += y[k] * v;
        }
    };
    const auto copia = [&](double* in) { std::memcpy(in, somma, sizeof somma); };
    for (std::size_t m = 0; m < frame + salti; ++m) {
        if (m < frame) {
            copia(all_inizio + m * lag_per_blocco);
        }
        for (std::size_t j = 0; j < resto; ++j) {
            aggiungi(m * passo + j);
        }
        if (m >= salti) {
            copia(alla_fine + (m - salti) * lag_per_blocco);
        }
        for (std::size_t j = resto; j < passo && m + 1 < frame + salti; ++j) {
            aggiungi(m * passo + j);
        }
    }
}

// The best squared correlation of a block of lags, or `finora` if that is
// larger: the largest xy[l]^2 / (xx yy[l]) where both are positive, xy[l]
// being the window's products with itself lag l on, alla_fine[l] -
// all_inizio[l]. The lags are taken several at a time, and the blocks in
// any order: the ratios are never negative nor NaN, so their maximum is the
// same in any order.
VCV_PER_OGNI_PROCESSORE double quadrato_migliore(double finora, const double* all_inizio,
                                                 const double* alla_fine, double xx,
                                                 const double* yy) {
    double quadrato = finora;
#pragma omp simd reduction(max : quadrato)
    for (std::size_t l = 0; l < lag_per_blocco; ++l) {
        const double xy = alla_fine[l] - all_inizio[l];
        const double prodotto = xx * yy[l];
        const bool valido = (xy > 0.0) & (prodotto > 0.0);
        const double r = (valido ? xy * xy : 0.0) / (valido ? prodotto : 1.0);
        quadrato = quadrato > r ? quadrato : r;
    }
    return quadrato;
}

// y[n]: filtrati[n] times `guadagno`, rounded to the nearest whole number
// and clipped to 16 bits, for every n.
VCV_PER_OGNI_PROCESSORE void in_campioni(const std::vector<double>& filtrati, double guadagno,
                                         std::int16_t* y) {
    for (std::size_t n = 0; n < filtrati.size(); ++n) {
        y[n] = static_cast<std::int16_t>(
            std::clamp(std::round(guadagno * filtrati[n]), -32768.0, 32767.0));
    }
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
    static_assert(n == finestra_periodo);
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
    const auto inizio = [&](std::size_t t) { return t * passo + passo / 2 - meta; };
    // A stretch of frames at a time, so that the running sums stay small,
    // and a block of lags at a time, so that their sums stay in the cache.
    constexpr std::size_t frame_per_tratto = 256;
    std::vector<double> all_inizio(frame_per_tratto * lag_per_blocco);
    std::vector<double> alla_fine(frame_per_tratto * lag_per_blocco);
    std::vector<double> quadrati(frame_per_tratto);
    for (std::size_t t0 = primo; t0 < ultimo; t0 += frame_per_tratto) {
        const std::size_t frame = std::min(frame_per_tratto, ultimo - t0);
        // y: the samples the windows and their lags reach, from inizio(t0).
        const std::size_t base = inizio(t0);
        const std::vector<double> y(
            x.begin() + static_cast<std::ptrdiff_t>(base),
            x.begin() + static_cast<std::ptrdiff_t>(inizio(t0 + frame - 1) + n + lag_max));
        // finestre[k]: the energy of the n samples from base + k.
        std::vector<double> finestre(y.size() - n + 1);
        for (std::size_t k = 0; k < finestre.size(); ++k) {
            finestre[k] = segnale.energia(base + k, base + k + n);
        }
        std::fill(quadrati.begin(), quadrati.end(), 0.0);
        for (std::size_t l0 = 0; l0 < ritardi; l0 += lag_per_blocco) {
            somme_correnti(y.data(), frame, l0, all_inizio.data(), alla_fine.data());
            for (std::size_t m = 0; m < frame; ++m) {
                const std::size_t s = m * passo;
                quadrati[m] = quadrato_migliore(quadrati[m], all_inizio.data() + m * lag_per_blocco,
                                                alla_fine.data() + m * lag_per_blocco, finestre[s],
                                                finestre.data() + s + lag_min + l0);
            }
        }
        for (std::size_t m = 0; m < frame; ++m) {
            migliore[t0 + m - da] = std::sqrt(quadrati[m]);
        }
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
    double picco = 0.0;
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
        picco = std::max(picco, std::abs(u));
    }
    constexpr double pieno = 30000.0;
    const double guadagno = picco > 0.0 && picco < pieno / 2.0 ? pieno / picco : 1.0;
    std::vector<std::int16_t> y(x.size());
    in_campioni(filtrati, guadagno, y.data());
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
    return std::max(incertezza_minima, static_cast<double>(intermedi) / 2.0);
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
