#include "segmentazione/segmentazione.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "pronuncia/formato.hpp"
#include "pronuncia/spettro_fftw.hpp"

namespace segmentazione {

namespace {

// One frame every millisecond: 10 samples at 10 kHz.
constexpr std::size_t passo = 10;

// Frames as seconds from the recording's start: divided, not multiplied by
// a millisecond, so that the end of the last frame is the recording's own
// length to the last bit.
double secondi(double frame) {
    return frame * static_cast<double>(passo) / pronuncia::frequenza_hz;
}

// The cues of one frame.
struct Indizi {
    double energia = 0.0;  // dB, of the 5 ms around the frame (fine in time)
    double bassa = 0.0;    // dB, 80-470 Hz: voicing
    double media = 0.0;    // dB, 500-2500 Hz: the vowels' formants
    double alta = 0.0;     // dB, 2500-5000 Hz: frication
    double periodo = 0.0;  // the peak of the normalised autocorrelation, 80-400 Hz
};

double decibel(double potenza) {
    return 10.0 * std::log10(potenza + 1e-3);
}

// The samples the cues are computed on, and the sums of their squares from
// the start (quadrati[k]: samples 0 to k - 1), for the energy of any stretch.
struct Campioni {
    std::vector<std::int16_t> campioni;
    std::vector<std::int64_t> quadrati;

    explicit Campioni(std::vector<std::int16_t> x)
        : campioni(std::move(x)), quadrati(somme_dei_quadrati(campioni)) {}
    // The sum of the squares of samples [da, a).
    double energia(std::size_t da, std::size_t a) const {
        return static_cast<double>(quadrati[a] - quadrati[da]);
    }

  private:
    static std::vector<std::int64_t> somme_dei_quadrati(const std::vector<std::int16_t>& x) {
        std::vector<std::int64_t> somme(x.size() + 1, 0);
        for (std::size_t k = 0; k < x.size(); ++k) {
            somme[k + 1] = somme[k] + static_cast<std::int64_t>(x[k]) * x[k];
        }
        return somme;
    }
};

// The energy of the `meta` samples either side of `centro`, in dB.
double energia_attorno(const Campioni& x, std::size_t centro, std::size_t meta) {
    const std::size_t da = centro > meta ? centro - meta : 0;
    const std::size_t a = std::min(x.campioni.size(), centro + meta);
    return decibel(x.energia(da, a) / static_cast<double>(std::max<std::size_t>(a - da, 1)));
}

// The power of bins `da` to `a` - 1 of a spectrum, in dB, each bin floored
// at the reference amplitude as the spectrum files floor it: a quiet band reads as flat, not as the
// noise of the last bits.
double banda(const std::array<double, pronuncia::byte_fetta>& potenze, std::size_t da,
             std::size_t a) {
    double somma = 0.0;
    for (std::size_t k = da; k < a; ++k) {
        somma += std::max(potenze[k], 1.0);
    }
    return decibel(somma / static_cast<double>(a - da));
}

// The lags of the periodicity: 2.5 to 12.5 ms (400 to 80 Hz).
constexpr std::size_t lag_min = 25;
constexpr std::size_t lag_max = 125;
using PerRitardo = std::array<double, lag_max - lag_min + 1>;

// The wider vector units too, where the processor has them: a copy of the
// function for each, picked when the program is loaded. ThreadSanitizer
// cannot run what picks it, so its builds have the plain one.
#if defined(__SANITIZE_THREAD__)
#define VCV_PER_OGNI_PROCESSORE
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VCV_PER_OGNI_PROCESSORE
#endif
#endif
#ifndef VCV_PER_OGNI_PROCESSORE
#define VCV_PER_OGNI_PROCESSORE __attribute__((target_clones("avx2", "default")))
#endif

// xy[l] += a * b[l] for every lag l: the inner loop of the periodicity.
VCV_PER_OGNI_PROCESSORE void somma_prodotti(PerRitardo& xy, double a, const double* b) {
    for (std::size_t l = 0; l < xy.size(); ++l) {
        xy[l] += a * b[l];
    }
}

// How periodic the 32 ms around each frame of [da, a) are: the highest
// normalised autocorrelation at a lag of 2.5 to 12.5 ms (400 to 80 Hz), 0
// where the 32 ms do not fit in the recording. The sums of products are
// kept running from frame to frame, so each frame costs the samples that
// enter and leave its window rather than the whole window. Samples and
// products are whole numbers well within a double's exact range, so the
// running sums are exact; doubles let the loop over the lags run several
// lags at once.
std::vector<double> periodicita(const Campioni& segnale, std::size_t da, std::size_t a) {
    const std::vector<std::int16_t>& x = segnale.campioni;
    constexpr std::size_t meta = 160;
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
    const auto aggiungi = [&](std::size_t k, double segno) {
        somma_prodotti(xy, segno * y[k - base], y.data() + (k - base) + lag_min);
    };
    for (std::size_t t = primo; t < ultimo; ++t) {
        const std::size_t s = inizio(t);
        if (t == primo) {
            for (std::size_t k = s; k < s + n; ++k) {
                aggiungi(k, 1.0);
            }
        } else {
            for (std::size_t k = s - passo; k < s; ++k) {
                aggiungi(k + n, 1.0);
                aggiungi(k, -1.0);
            }
        }
        // The best lag by its squared correlation.
        const double xx = segnale.energia(s, s + n);
        const double* yy = finestre.data() + (s - base) + lag_min;
        double quadrato = 0.0;
        for (std::size_t l = 0; l < xy.size(); ++l) {
            const double prodotto = xx * yy[l];
            const double r = xy[l] > 0.0 && prodotto > 0.0 ? xy[l] * xy[l] / prodotto : 0.0;
            quadrato = std::max(quadrato, r);
        }
        migliore[t - da] = std::sqrt(quadrato);
    }
    return migliore;
}

// The energy of every frame: enough to find the words.
std::vector<Indizi> energie(const Campioni& x) {
    std::vector<Indizi> frame(x.campioni.size() / passo);
    for (std::size_t t = 0; t < frame.size(); ++t) {
        frame[t].energia = energia_attorno(x, t * passo + passo / 2, 25);
    }
    return frame;
}

// The bands and the periodicity of frames [da, a), within a word. The
// spectra's window is 25.6 ms long, so the bands change little within a few
// milliseconds: they are computed every `passo_bande` frames and on the
// last, and the frames between are interpolated.
void indizi_della_parola(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    const std::vector<double> periodo = periodicita(x, da, a);
    for (std::size_t t = da; t < a; ++t) {
        f[t].periodo = periodo[t - da];
    }
    const auto bande = [&](std::size_t t) {
        const std::size_t centro = t * passo + passo / 2;
        const std::size_t finestra = pronuncia::campioni_finestra;
        const std::array<double, pronuncia::byte_fetta> potenze = pronuncia::potenze_spettro(
            x.campioni, centro > finestra / 2 ? centro - finestra / 2 : 0);
        f[t].bassa = banda(potenze, 2, 13);
        f[t].media = banda(potenze, 13, 64);
        f[t].alta = banda(potenze, 64, 128);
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
        }
        prima = dopo;
    }
}

double percentile(std::vector<double> valori, double p) {
    const auto k = static_cast<std::size_t>(p * static_cast<double>(valori.size() - 1));
    std::nth_element(valori.begin(), valori.begin() + static_cast<std::ptrdiff_t>(k), valori.end());
    return valori[k];
}

// A word's frames, and the levels of the recording it stands out of.
struct Parola {
    std::size_t inizio = 0;
    std::size_t fine = 0;  // past its last frame
    double fondo = 0.0;    // dB
    double picco = 0.0;    // dB
};

// The recording's background and loudest level; why not, when nothing
// stands out of the background.
platform::Result<Parola> livelli_di(const std::vector<Indizi>& f) {
    using Esito = platform::Result<Parola>;
    std::vector<double> valori;
    for (const Indizi& i : f) {
        valori.push_back(i.energia);
    }
    Parola livelli;
    livelli.fondo = percentile(valori, 0.1);
    livelli.picco = percentile(valori, 0.995);
    const double contrasto = livelli.picco - livelli.fondo;
    if (contrasto < 15.0) {
        return Esito::failure("nessuna parola: il suono non supera il suo fondo che di " +
                              std::to_string(static_cast<int>(std::round(contrasto))) + " dB");
    }
    return livelli;
}

// The shortest word that three segments fit in, in frames (ms).
constexpr std::size_t parola_minima = 60;

// The stretches above the background of at least parola_minima frames, gaps
// of up to `pausa` frames bridged, in order, each with its energy.
std::vector<std::pair<Parola, double>> tratti(const std::vector<Indizi>& f, const Parola& livelli,
                                              std::size_t pausa) {
    const double soglia = livelli.fondo + std::max(10.0, 0.3 * (livelli.picco - livelli.fondo));
    std::vector<std::pair<Parola, double>> trovati;
    for (std::size_t t = 0; t < f.size();) {
        if (f[t].energia <= soglia) {
            ++t;
            continue;
        }
        std::size_t fine = t;
        double energia = 0.0;
        for (std::size_t u = t, silenzio = 0; u < f.size() && silenzio <= pausa; ++u) {
            if (f[u].energia > soglia) {
                fine = u + 1;
                silenzio = 0;
                energia += std::pow(10.0, f[u].energia / 10.0);
            } else {
                ++silenzio;
            }
        }
        if (fine - t >= parola_minima) {
            trovati.emplace_back(Parola{t, fine, livelli.fondo, livelli.picco}, energia);
        }
        t = fine;
    }
    return trovati;
}

// The longest silence within a word: a geminate's closure fits.
constexpr std::size_t pausa_nella_parola = 350;

// The features of the three-segment fit, each scaled to unit spread over
// the word: the energy, the formant band over the voicing band (low in
// nasals and laterals), the frication band over the voicing band (high in
// fricatives), the formant band, and the periodicity.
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
    std::array<double, 5> quadrati(std::size_t da, std::size_t a) const { return meno(q_, da, a); }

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
double costo_tratto(const Somme& s, std::size_t da, std::size_t a) {
    const std::array<double, 5> somma = s.somma(da, a);
    const std::array<double, 5> quadrati = s.quadrati(da, a);
    const double per_frame = 1.0 / static_cast<double>(a - da);
    double totale = 0.0;
    for (std::size_t d = 0; d < 5; ++d) {
        totale += quadrati[d] - somma[d] * somma[d] * per_frame;
    }
    return totale;
}

// The squared error of a three-segment piecewise-constant fit with the
// consonant over [t1, t2). The vowels get a mean each, even when they are
// the same vowel: a stressed V1 and a V2 that fades differ more than many
// consonants differ from them.
double costo(const Somme& s, std::size_t n, std::size_t t1, std::size_t t2) {
    return costo_tratto(s, 0, t1) + costo_tratto(s, t1, t2) + costo_tratto(s, t2, n);
}

struct Interni {
    std::size_t t1 = 0;  // frames from the word's start
    std::size_t t2 = 0;
    double incertezza1 = 0.0;  // frames
    double incertezza2 = 0.0;
};

// The consonant's stretch that fits best, and how sharply: the frames either
// side over which the cost stays within a few frames' residual of its least.
Interni interni(const std::vector<std::array<double, 5>>& x) {
    const Somme s(x);
    const std::size_t n = x.size();
    constexpr std::size_t minimo = 15;  // ms: the shortest segment
    Interni migliori;
    double meno_caro = std::numeric_limits<double>::infinity();
    // The vowels' errors for every end of V1 and start of V2, so that the
    // search over both computes only the consonant's.
    std::vector<double> primo(n + 1);
    std::vector<double> ultimo(n + 1);
    for (std::size_t t = minimo; t + minimo <= n; ++t) {
        primo[t] = costo_tratto(s, 0, t);
        ultimo[t] = costo_tratto(s, t, n);
    }
    // Every pair on a grid of `passo_grossolano` frames, then every pair
    // within a step of the best: the cost changes little over a few
    // frames, so its least lies beside the grid's.
    constexpr std::size_t passo_grossolano = 3;
    const auto cerca = [&](std::size_t da1, std::size_t a1, std::size_t da2, std::size_t a2,
                           std::size_t salto) {
        for (std::size_t t1 = std::max(da1, minimo); t1 <= a1 && t1 + 2 * minimo <= n;
             t1 += salto) {
            for (std::size_t t2 = std::max(da2, t1 + minimo); t2 <= a2 && t2 + minimo <= n;
                 t2 += salto) {
                const double c = primo[t1] + costo_tratto(s, t1, t2) + ultimo[t2];
                if (c < meno_caro) {
                    meno_caro = c;
                    migliori.t1 = t1;
                    migliori.t2 = t2;
                }
            }
        }
    };
    cerca(minimo, n, minimo, n, passo_grossolano);
    const Interni grossolani = migliori;
    cerca(grossolani.t1 - std::min(grossolani.t1, passo_grossolano),
          grossolani.t1 + passo_grossolano, grossolani.t2 - passo_grossolano,
          grossolani.t2 + passo_grossolano, 1);
    const double residuo = meno_caro / static_cast<double>(n);  // per frame, over the features
    const auto larghezza = [&](bool primo) {
        std::size_t quanti = 0;
        for (std::size_t t = minimo; t + minimo <= n; ++t) {
            const std::size_t t1 = primo ? t : migliori.t1;
            const std::size_t t2 = primo ? migliori.t2 : t;
            if (t1 + minimo <= t2 && costo(s, n, t1, t2) <= meno_caro + 4 * residuo) {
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

// Where the energy falls most steeply within `raggio` frames of `t`, and
// within frames [da, a).
std::size_t caduta(const std::vector<Indizi>& f, std::size_t t, std::size_t raggio, std::size_t da,
                   std::size_t a) {
    std::size_t migliore = t;
    double piu_ripida = -std::numeric_limits<double>::infinity();
    const std::size_t primo = std::max({da, t > raggio ? t - raggio : 0, std::size_t{3}});
    for (std::size_t u = primo; u <= t + raggio && u < a && u + 3 < f.size(); ++u) {
        const double pendenza = f[u - 3].energia - f[u + 3].energia;
        if (pendenza > piu_ripida) {
            piu_ripida = pendenza;
            migliore = u;
        }
    }
    return migliore;
}

bool periodico(const Indizi& i) {
    return i.periodo > 0.5;
}

// The samples without what lies below the voice: a second-order high-pass
// at 100 Hz (Butterworth, by the bilinear transform) takes away a DC
// offset and most of a mains hum, which would otherwise lift the
// background to the word's level.
std::vector<std::int16_t> sopra_il_ronzio(std::span<const std::int16_t> x) {
    constexpr double taglio_hz = 100.0;
    const double w = 2.0 * 3.14159265358979323846 * taglio_hz / pronuncia::frequenza_hz;
    const double alfa = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1.0 + alfa;
    const double b0 = (1.0 + std::cos(w)) / 2.0 / a0;
    const double b1 = -(1.0 + std::cos(w)) / a0;
    const double a1 = -2.0 * std::cos(w) / a0;
    const double a2 = (1.0 - alfa) / a0;
    std::vector<std::int16_t> y(x.size());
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
        y[n] = static_cast<std::int16_t>(std::clamp(std::round(u), -32768.0, 32767.0));
    }
    return y;
}

// How unsure a boundary on a step of the energy at `t` is, in frames: half
// the frames the step takes to go from a fifth to four fifths of its height
// within `raggio` frames either side, at least 2.
double salita(const std::vector<Indizi>& f, std::size_t t, std::size_t raggio) {
    const std::size_t da = t > raggio ? t - raggio : 0;
    const std::size_t a = std::min(f.size(), t + raggio + 1);
    double basso = std::numeric_limits<double>::infinity();
    double alto = -std::numeric_limits<double>::infinity();
    for (std::size_t u = da; u < a; ++u) {
        basso = std::min(basso, f[u].energia);
        alto = std::max(alto, f[u].energia);
    }
    const double quinto = basso + 0.2 * (alto - basso);
    const double quattro_quinti = basso + 0.8 * (alto - basso);
    std::size_t intermedi = 0;
    for (std::size_t u = da; u < a; ++u) {
        intermedi += f[u].energia > quinto && f[u].energia < quattro_quinti;
    }
    return std::max(2.0, static_cast<double>(intermedi) / 2.0);
}

// The least energy of a frame that counts as voice, in dB: 35 dB under the
// peak, and clear of the background, whose frames wander a few dB around
// its level.
double livello_voce(const Parola& parola) {
    return std::max(parola.picco - 35.0, parola.fondo + 12.0);
}

// The first and last frames of a word (the last one past it), and how
// unsure each is, in frames.
struct Estremi {
    std::size_t inizio = 0;
    std::size_t fine = 0;
    double incertezza_inizio = 0.0;
    double incertezza_fine = 0.0;
};

// A word's loud core and the silences either side of it, within frames
// [da, a) around the stretch `parola`, found on the energy alone. The word
// is its loud core (frames within 20 dB of its peak: a V2 weaker than that
// would be no vowel) and what joins that core with no silence between: a
// quieter sound after 20 ms under the voice's level (an echo, a breath, a
// click, a burst of the background) is not the word. The other cues are
// needed only between those silences.
struct Nucleo {
    std::size_t primo_forte = 0;
    std::size_t ultimo_forte = 0;
    std::size_t prima = 0;  // where the silence before the core ends
    std::size_t dopo = 0;   // where the silence after it begins
};

Nucleo nucleo_di(const std::vector<Indizi>& f, const Parola& parola, std::size_t da,
                 std::size_t a) {
    constexpr std::size_t silenzio = 20;
    const double voce = livello_voce(parola);
    double massimo = -std::numeric_limits<double>::infinity();
    for (std::size_t t = parola.inizio; t < parola.fine; ++t) {
        massimo = std::max(massimo, f[t].energia);
    }
    Nucleo n;
    n.primo_forte = parola.inizio;
    while (f[n.primo_forte].energia < massimo - 20.0) {
        ++n.primo_forte;
    }
    n.ultimo_forte = parola.fine - 1;
    while (f[n.ultimo_forte].energia < massimo - 20.0) {
        --n.ultimo_forte;
    }
    n.prima = da;
    for (std::size_t t = n.primo_forte, quiete = 0; t > da; --t) {
        quiete = f[t - 1].energia < voce ? quiete + 1 : 0;
        if (quiete == silenzio) {
            n.prima = t - 1 + silenzio;
            break;
        }
    }
    n.dopo = a;
    for (std::size_t t = n.ultimo_forte, quiete = 0; t < a; ++t) {
        quiete = f[t].energia < voce ? quiete + 1 : 0;
        if (quiete == silenzio) {
            n.dopo = t + 1 - silenzio;
            break;
        }
    }
    return n;
}

// A word's ends between the silences of its core `n`. V1 begins at the
// first period loud enough to be voice. V2 ends at its last such period,
// and then runs on while its level stays within 15 dB and its spectrum
// keeps the vowel's balance: a creaky or very low voice at the end of a
// word has periods the periodicity measure misses. Each end is as unsure as
// the energy's step there is gradual, or as half of what that run adds (at
// the start: the gap between the periods and the stretch's energy).
Estremi estremi(const std::vector<Indizi>& f, const Parola& parola, const Nucleo& n) {
    const double voce = livello_voce(parola);
    const std::size_t primo_forte = n.primo_forte;
    const std::size_t ultimo_forte = n.ultimo_forte;
    const std::size_t prima = n.prima;
    const std::size_t dopo = n.dopo;
    const auto voce_in = [&](std::size_t t) { return periodico(f[t]) && f[t].energia > voce; };
    Estremi e;
    e.inizio = primo_forte;
    for (std::size_t t = prima; t <= primo_forte; ++t) {
        if (voce_in(t)) {
            e.inizio = t;
            break;
        }
    }
    e.fine = ultimo_forte + 1;
    for (std::size_t t = dopo; t > ultimo_forte; --t) {
        if (voce_in(t - 1)) {
            e.fine = t;
            break;
        }
    }
    const std::size_t periodi_fino = e.fine;
    const std::size_t coda = std::min<std::size_t>(30, e.fine - e.inizio);
    double livello = -std::numeric_limits<double>::infinity();
    double bilancio = 0.0;
    for (std::size_t t = e.fine - coda; t < e.fine; ++t) {
        livello = std::max(livello, f[t].energia);
        bilancio += (f[t].alta - f[t].bassa) / static_cast<double>(coda);
    }
    while (e.fine < dopo && f[e.fine].energia >= livello - 15.0 &&
           f[e.fine].alta - f[e.fine].bassa <= bilancio + 6.0) {
        ++e.fine;
    }
    const auto meta_di = [](std::size_t x, std::size_t y) {
        return std::max(2.0, std::abs(static_cast<double>(x) - static_cast<double>(y)) / 2.0);
    };
    e.incertezza_inizio =
        std::max(meta_di(e.inizio, std::max(parola.inizio, prima)), salita(f, e.inizio, 15));
    e.incertezza_fine = std::max(meta_di(e.fine, periodi_fino), salita(f, e.fine, 15));
    return e;
}

// The boundaries of the word `parola` of type `tipo`.
platform::Result<Confini> confini_della_parola(const Campioni& campioni, std::vector<Indizi>& f,
                                               const Parola& parola, const corpus::Tipo& tipo) {
    using Esito = platform::Result<Confini>;
    const std::size_t da = parola.inizio > 60 ? parola.inizio - 60 : 0;
    const std::size_t a = std::min(f.size(), parola.fine + 60);
    const Nucleo nucleo = nucleo_di(f, parola, da, a);
    indizi_della_parola(campioni, f, nucleo.prima, nucleo.dopo);
    const Estremi e = estremi(f, parola, nucleo);
    const std::size_t inizio = e.inizio;
    const std::size_t fine = e.fine;
    if (fine < inizio + 60) {
        return Esito::failure("la parola dura " + std::to_string(fine - inizio) +
                              " ms: troppo poco per tre segmenti");
    }
    const Interni dentro = interni(caratteristiche(f, inizio, fine));
    std::size_t t1 = inizio + dentro.t1;
    std::size_t t2 = inizio + dentro.t2;
    double incertezza1 = dentro.incertezza1;
    double incertezza2 = dentro.incertezza2;
    if (tipo.modo == corpus::Modo::occlusiva || tipo.modo == corpus::Modo::affricata) {
        // The closure: where the energy falls; the release's burst and
        // aspiration belong to C, so V2 begins with its first loud period.
        // Each is as sure as the energy's step there is steep.
        // V1 and C keep 5 frames each at least.
        t1 = caduta(f, t1, 15, inizio + 5, fine - 10);
        incertezza1 = salita(f, t1, 15);
        // A voice bar in the closure is periodic and can be loud, but it has
        // no formants: V2's first period has its formant band near V2's.
        double formanti = -std::numeric_limits<double>::infinity();
        for (std::size_t t = t2; t < fine; ++t) {
            formanti = std::max(formanti, f[t].media);
        }
        for (std::size_t t = t2 > t1 + 30 ? t2 - 30 : t1 + 10; t < std::min(fine, t2 + 40); ++t) {
            if (periodico(f[t]) && f[t].energia > parola.picco - 20.0 &&
                f[t].media > formanti - 15.0) {
                t2 = t;
                incertezza2 = salita(f, t2, 15);
                break;
            }
        }
    }
    t2 = std::clamp(t2, t1 + 5, fine - 5);
    return Confini{Confine{secondi(static_cast<double>(inizio)), secondi(e.incertezza_inizio)},
                   Confine{secondi(static_cast<double>(t1)), secondi(incertezza1)},
                   Confine{secondi(static_cast<double>(t2)), secondi(incertezza2)},
                   Confine{secondi(static_cast<double>(fine)), secondi(e.incertezza_fine)}};
}

// A recording ready for its words to be found: high-passed, the energy of
// its frames (the other cues are filled in word by word), its background
// and loudest level.
struct Analisi {
    Campioni campioni;
    // cppcheck-suppress unusedStructMember ; read through platform::Result
    std::vector<Indizi> f;
    // cppcheck-suppress unusedStructMember ; read through platform::Result
    Parola livelli;
};

// Why not, for digital silence or nothing above the background.
platform::Result<Analisi> analizza(std::span<const std::int16_t> registrati) {
    using Esito = platform::Result<Analisi>;
    if (std::all_of(registrati.begin(), registrati.end(),
                    [&](std::int16_t c) { return c == registrati.front(); })) {
        return Esito::failure("silenzio digitale: nessuna parola");
    }
    Campioni campioni(sopra_il_ronzio(registrati));
    std::vector<Indizi> f = energie(campioni);
    if (f.size() < parola_minima) {
        return Esito::failure("la registrazione dura " + std::to_string(f.size()) +
                              " ms: troppo poco per tre segmenti");
    }
    const platform::Result<Parola> livelli = livelli_di(f);
    if (!livelli) {
        return Esito::failure(livelli.reason());
    }
    return Analisi{std::move(campioni), std::move(f), *livelli};
}

}  // namespace

platform::Result<Confini> segmenta(std::span<const std::int16_t> registrati,
                                   const corpus::Tipo& tipo) {
    using Esito = platform::Result<Confini>;
    platform::Result<Analisi> analisi = analizza(registrati);
    if (!analisi) {
        return Esito::failure(analisi.reason());
    }
    const std::vector<std::pair<Parola, double>> trovati =
        tratti(analisi->f, analisi->livelli, pausa_nella_parola);
    if (trovati.empty()) {
        return Esito::failure("nessuna parola di almeno " + std::to_string(parola_minima) +
                              " ms: troppo poco per tre segmenti");
    }
    const auto piu_forte =
        std::max_element(trovati.begin(), trovati.end(),
                         [](const auto& x, const auto& y) { return x.second < y.second; });
    return confini_della_parola(analisi->campioni, analisi->f, piu_forte->first, tipo);
}

platform::Result<std::vector<Confini>> segmenta_sessione(std::span<const std::int16_t> registrati,
                                                         const std::vector<corpus::Tipo>& tipi) {
    using Esito = platform::Result<std::vector<Confini>>;
    platform::Result<Analisi> analisi = analizza(registrati);
    if (!analisi) {
        return Esito::failure(analisi.reason());
    }
    // Pauses between words and a geminate's closure are both silences: the
    // longest gap within a word is the largest that gives as many words as
    // the list names.
    std::vector<std::vector<std::pair<Parola, double>>> per_pausa;
    for (std::size_t pausa = 400; pausa >= 60; pausa -= 10) {
        per_pausa.push_back(tratti(analisi->f, analisi->livelli, pausa));
        if (per_pausa.back().size() == tipi.size()) {
            break;
        }
    }
    if (per_pausa.back().size() != tipi.size()) {
        // The words found: of the counts that some gap gives, the nearest to
        // the list's (the larger when two are as near).
        const auto distanza = [&](std::size_t n) {
            return n > tipi.size() ? n - tipi.size() : tipi.size() - n;
        };
        const auto& parole = *std::min_element(per_pausa.begin(), per_pausa.end(),
                                               [&](const auto& x, const auto& y) {
                                                   return std::pair(distanza(x.size()), y.size()) <
                                                          std::pair(distanza(y.size()), x.size());
                                               });
        std::string tempi;
        for (std::size_t k = 0; k < parole.size() && k < 20; ++k) {
            char testo[32];
            std::snprintf(testo, sizeof testo, "%s%.2f s", k == 0 ? "" : ", ",
                          secondi(static_cast<double>(parole[k].first.inizio)));
            tempi += testo;
        }
        return Esito::failure("--tipi elenca " + std::to_string(tipi.size()) +
                              " parole, la registrazione ne ha " + std::to_string(parole.size()) +
                              (parole.empty()
                                   ? std::string()
                                   : " (da " + tempi + (parole.size() > 20 ? ", ..." : "") + ")") +
                              ": nessuna parola si indovina; correggi l'elenco");
    }
    const std::vector<std::pair<Parola, double>>& parole = per_pausa.back();
    std::vector<Confini> tutti;
    for (std::size_t k = 0; k < parole.size(); ++k) {
        const platform::Result<Confini> c =
            confini_della_parola(analisi->campioni, analisi->f, parole[k].first, tipi[k]);
        if (!c) {
            return Esito::failure("parola " + std::to_string(k + 1) + " ('" + tipi[k].nome +
                                  "'): " + c.reason());
        }
        tutti.push_back(*c);
    }
    return tutti;
}

}  // namespace segmentazione
