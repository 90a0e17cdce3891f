#include "segmentazione/segmentazione.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corpus/segmenti.hpp"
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
    double acuta = 0.0;    // dB, 1000-5000 Hz: what a nasal or a lateral takes away
    double periodo = 0.0;  // the peak of the normalised autocorrelation, 50-400 Hz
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

// The lags of the periodicity: 2.5 to 20 ms (400 to 50 Hz): a creaky or
// low voice at a word's end goes down to 50 Hz.
constexpr std::size_t lag_min = 25;
constexpr std::size_t lag_max = 200;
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

// How periodic the 40 ms around each frame of [da, a) are: the highest
// normalised autocorrelation at a lag of 2.5 to 20 ms (400 to 50 Hz), 0
// where the 40 ms do not fit in the recording. The sums of products are
// kept running from frame to frame, so each frame costs the samples that
// enter and leave its window rather than the whole window. Samples and
// products are whole numbers well within a double's exact range, so the
// running sums are exact; doubles let the loop over the lags run several
// lags at once.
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

// The periodicity of frames [da, a), around a word.
void periodicita_in(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    const std::vector<double> periodo = periodicita(x, da, a);
    for (std::size_t t = da; t < a; ++t) {
        f[t].periodo = periodo[t - da];
    }
}

// The bands of frames [da, a), within a word. The spectra's window is 25.6
// ms long, so the bands change little within a few milliseconds: they are
// computed every `passo_bande` frames and on the last, and the frames
// between are interpolated.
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
    // The loudest level is that of the loudest 0.5 % of the frames, but
    // never of more than 300 (ms): in a long recording with one short word
    // 0.5 % of its frames reaches down into the background.
    const double alto = std::max(0.995, 1.0 - 300.0 / static_cast<double>(valori.size()));
    livelli.picco = percentile(valori, alto);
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

// Where the cue `indizio` changes most steeply (falls, or rises with
// `salendo`) within `raggio` frames of `t`, and within frames [da, a).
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

// The samples without what lies below the voice, at full level: a
// second-order high-pass at 100 Hz (Butterworth, by the bilinear
// transform) takes away a DC offset and most of a mains hum, which would
// otherwise lift the background to the word's level; then a quiet
// recording is raised until its peak is near full scale, so that its cues
// keep their range above the spectra's floor, as a loud one's do.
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

// How unsure a boundary on a step of the energy (or of another cue) at `t`
// is, in frames: half
// the frames the step takes to go from a fifth to four fifths of its height
// within `raggio` frames either side, at least 2.
double salita(const std::vector<Indizi>& f, std::size_t t, std::size_t raggio,
              double Indizi::*indizio = &Indizi::energia) {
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

// The loudest level of the cue `indizio` over frames [da, a), in dB.
double massimo_di(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                  std::size_t a) {
    double massimo = -std::numeric_limits<double>::infinity();
    for (std::size_t t = da; t < a; ++t) {
        massimo = std::max(massimo, f[t].*indizio);
    }
    return massimo;
}

// A word's loud core and the silences either side of it, within frames
// [da, a) around the stretch `parola`.
// - The core is made of islands of voice: frames within 25 dB of the
//   stretch's peak, runs less than 40 ms apart joined (a trill's closures
//   are shorter), each as strong as its periodic frames are loud; an
//   island with none (a click, a breath, a burst) is no vowel.
// - A VCV word holds one island, or two around a consonant that breaks
//   its voice. The word is the strongest island and the strongest other
//   within a consonant's reach with nothing between but much weaker
//   islands (a stop's burst): so a cough's voiced part or an echo beside
//   it is left out.
// - A nasal, a lateral or a trill is voiced: it joins no island more than
//   200 ms away, nor one with 30 ms of loud noise in it or beside it (a
//   cough's burst); no word is joined to an island that holds a whole
//   word by itself.
// - The core runs from the first to the last frame of those islands (of
//   the whole stretch, where there is no island) within 20 dB of the peak.
// The word is its core and what joins that core with no silence between:
// a quieter sound after 20 ms under the voice's level (an echo, a breath,
// a click, a burst of the background) is not the word. The bands are
// needed only between those silences.
struct Nucleo {
    std::size_t primo_forte = 0;
    std::size_t ultimo_forte = 0;
    std::size_t prima = 0;  // where the silence before the core ends
    std::size_t dopo = 0;   // where the silence after it begins
    // Where an island of voice left out of the word begins, less than 80
    // ms before or after it: a sound that touches the word and may belong
    // to it.
    std::optional<std::size_t> escluso_prima;
    std::optional<std::size_t> escluso_dopo;
};

struct Isola {
    std::size_t inizio = 0;
    std::size_t fine = 0;  // past its last frame
    double energia = 0.0;  // the sum of its periodic frames' powers
};

std::vector<Isola> isole_di_voce(const std::vector<Indizi>& f, const Parola& parola,
                                 double massimo) {
    constexpr std::size_t unite = 40;  // frames: runs closer than this are one island
    std::vector<Isola> isole;
    for (std::size_t t = parola.inizio; t < parola.fine; ++t) {
        if (f[t].energia < massimo - 25.0) {
            continue;
        }
        if (isole.empty() || t >= isole.back().fine + unite) {
            isole.push_back({t, t, 0.0});
        }
        isole.back().fine = t + 1;
        if (periodico(f[t])) {
            isole.back().energia += std::pow(10.0, f[t].energia / 10.0);
        }
    }
    std::erase_if(isole, [](const Isola& i) { return i.energia == 0.0; });
    return isole;
}

// The longest a nasal, a lateral or a trill lasts between its vowels, in
// frames (ms): a geminate said slowly.
constexpr std::size_t sonorante_massima = 200;

// True when an island, or the 100 ms either side of it, holds 30 ms of
// loud frames without periods: a cough's burst, not a vowel beside a
// nasal, a lateral or a trill.
bool rumorosa(const std::vector<Indizi>& f, const Isola& isola, double massimo) {
    const std::size_t da = isola.inizio > 100 ? isola.inizio - 100 : 0;
    const std::size_t a = std::min(f.size(), isola.fine + 100);
    return std::count_if(f.begin() + static_cast<std::ptrdiff_t>(da),
                         f.begin() + static_cast<std::ptrdiff_t>(a), [&](const Indizi& i) {
                             return !periodico(i) && i.energia >= massimo - 25.0;
                         }) >= 30;
}

// True when the island already holds a whole word: a dip 15 dB under its
// peak for 15 ms or more, or 30 ms without periods, with 25 ms of vowel on
// either side (periodic, within 10 dB of the peak before it, within 20 dB
// after it). A consonant that keeps the voice going (a voiced stop or
// fricative, a weak f) or that is loud (a voiceless fricative) leaves one
// island for the whole word.
bool parola_intera(const std::vector<Indizi>& f, const Isola& isola) {
    const double picco = massimo_di(f, &Indizi::energia, isola.inizio, isola.fine);
    const auto forti = [&](std::size_t da, std::size_t a, double sotto) {
        return std::count_if(
            f.begin() + static_cast<std::ptrdiff_t>(da), f.begin() + static_cast<std::ptrdiff_t>(a),
            [&](const Indizi& i) { return periodico(i) && i.energia >= picco - sotto; });
    };
    // A consonant in the island: a dip of the energy, or a stretch without
    // periods (a loud voiceless fricative).
    const auto consonante = [&](const Indizi& i, bool in_una_caduta) {
        return in_una_caduta ? i.energia < picco - 15.0 : !periodico(i);
    };
    for (const bool in_una_caduta : {true, false}) {
        const std::size_t minimo = in_una_caduta ? 15 : 30;
        for (std::size_t t = isola.inizio; t < isola.fine;) {
            if (!consonante(f[t], in_una_caduta)) {
                ++t;
                continue;
            }
            std::size_t fine = t;
            while (fine < isola.fine && consonante(f[fine], in_una_caduta)) {
                ++fine;
            }
            if (fine - t >= minimo && forti(isola.inizio, t, 10.0) >= 25 &&
                forti(fine, isola.fine, 20.0) >= 25) {
                return true;
            }
            t = fine;
        }
    }
    return false;
}

Nucleo nucleo_di(const std::vector<Indizi>& f, const Parola& parola, const corpus::Tipo& tipo,
                 std::size_t da, std::size_t a) {
    constexpr std::size_t silenzio = 20;
    const double voce = livello_voce(parola);
    double massimo = -std::numeric_limits<double>::infinity();
    for (std::size_t t = parola.inizio; t < parola.fine; ++t) {
        massimo = std::max(massimo, f[t].energia);
    }
    Nucleo n;
    std::size_t da_isole = parola.inizio;
    std::size_t a_isole = parola.fine;
    const std::vector<Isola> isole = isole_di_voce(f, parola, massimo);
    if (!isole.empty()) {
        const auto forte = static_cast<std::size_t>(
            std::max_element(isole.begin(), isole.end(),
                             [](const Isola& x, const Isola& y) { return x.energia < y.energia; }) -
            isole.begin());
        const bool sonora = tipo.modo == corpus::Modo::nasale ||
                            tipo.modo == corpus::Modo::laterale ||
                            tipo.modo == corpus::Modo::vibrante;
        // The island that can be the word's other vowel: the strongest of
        // those within a consonant's reach, with nothing between but
        // islands 10 dB weaker (a stop's burst), and none for a voiced
        // consonant. The word holds the two and what lies between.
        const auto compagna = [&](std::size_t k) {
            const std::size_t da = std::min(k, forte);
            const std::size_t a = std::max(k, forte);
            for (std::size_t j = da + 1; j < a; ++j) {
                if (isole[j].energia > 0.1 * isole[k].energia) {
                    return false;  // a vowel between: k is beyond the word
                }
            }
            const std::size_t lacuna = isole[a].inizio - isole[da].fine;
            return lacuna <= pausa_nella_parola &&
                   !(sonora && (lacuna > sonorante_massima || rumorosa(f, isole[k], massimo)));
        };
        // Of one candidate on each side, the stronger.
        std::optional<std::size_t> sinistra;
        std::optional<std::size_t> destra;
        for (std::size_t k = 0; k < isole.size() && !parola_intera(f, isole[forte]); ++k) {
            std::optional<std::size_t>& lato = k < forte ? sinistra : destra;
            if (k != forte && compagna(k) && (!lato || isole[k].energia > isole[*lato].energia)) {
                lato = k;
            }
        }
        if (sinistra && destra) {
            (isole[*sinistra].energia >= isole[*destra].energia ? destra : sinistra).reset();
        }
        const std::size_t primo = sinistra.value_or(forte);
        const std::size_t ultimo = destra.value_or(forte);
        da_isole = isole[primo].inizio;
        a_isole = isole[ultimo].fine;
        constexpr std::size_t accanto = 80;  // frames: a gap this short touches the word
        if (primo > 0 && isole[primo].inizio - isole[primo - 1].fine < accanto) {
            n.escluso_prima = isole[primo - 1].inizio;
        }
        if (ultimo + 1 < isole.size() && isole[ultimo + 1].inizio - isole[ultimo].fine < accanto) {
            n.escluso_dopo = isole[ultimo + 1].inizio;
        }
    }
    n.primo_forte = da_isole;
    while (n.primo_forte + 1 < a_isole && f[n.primo_forte].energia < massimo - 20.0) {
        ++n.primo_forte;
    }
    n.ultimo_forte = a_isole - 1;
    while (n.ultimo_forte > n.primo_forte && f[n.ultimo_forte].energia < massimo - 20.0) {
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
// How far under its vowel's peak the formant band is where the vowel
// begins and ends, in dB: a weak voice before V1 (pre-voicing) or after V2
// (a fading buzz, an echo, a breathy tail) has periods but not the
// vowel's formants.
constexpr double inizio_vocale_db = 25.0;
constexpr double fine_vocale_db = 15.0;

Estremi estremi(const std::vector<Indizi>& f, const Nucleo& n) {
    const std::size_t primo_forte = n.primo_forte;
    const std::size_t ultimo_forte = n.ultimo_forte;
    const std::size_t prima = n.prima;
    const std::size_t dopo = n.dopo;
    // Each vowel's formant peak, over the first and the last 80 ms of the
    // loud core.
    const std::size_t tratto = std::min<std::size_t>(80, (ultimo_forte - primo_forte) / 2 + 1);
    const double soglia1 =
        massimo_di(f, &Indizi::media, primo_forte, primo_forte + tratto) - inizio_vocale_db;
    const double soglia2 =
        massimo_di(f, &Indizi::media, ultimo_forte + 1 - tratto, ultimo_forte + 1) - fine_vocale_db;
    // Each vowel is followed outwards from the core for as long as its
    // frames hold, across gaps of under 20 ms: a voiced sound beyond a
    // longer gap is not the vowel.
    constexpr std::size_t lacuna = 20;
    Estremi e;
    e.inizio = primo_forte;
    for (std::size_t t = primo_forte; t > prima && e.inizio - t < lacuna; --t) {
        if (periodico(f[t - 1]) && f[t - 1].media >= soglia1) {
            e.inizio = t - 1;
        }
    }
    e.fine = ultimo_forte + 1;
    for (std::size_t t = ultimo_forte + 1; t < dopo && t - e.fine < lacuna; ++t) {
        if (periodico(f[t]) && f[t].media >= soglia2) {
            e.fine = t + 1;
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
    while (e.fine < dopo && f[e.fine].energia >= livello - 15.0 && f[e.fine].media >= soglia2 &&
           f[e.fine].alta - f[e.fine].bassa <= bilancio + 6.0) {
        ++e.fine;
    }
    const auto meta_di = [](std::size_t x, std::size_t y) {
        return std::max(2.0, std::abs(static_cast<double>(x) - static_cast<double>(y)) / 2.0);
    };
    e.incertezza_inizio = salita(f, e.inizio, 15);
    e.incertezza_fine = std::max(meta_di(e.fine, periodi_fino), salita(f, e.fine, 15));
    return e;
}

// The four boundaries of a word in frames, each with its error in frames.
struct Posti {
    std::array<std::size_t, 4> t{};
    std::array<double, 4> incertezza{};
};

// Where V1's formants end before a closure: the first frame after V1's
// formant peak (sought over [inizio, t1), the fit's V1) at which the
// formant band is 20 dB under that peak, sought up to the fit's C/V2 `t2`;
// the fit's `t1` when there is none. A vowel that fades into the closure
// in weak, formantless periods has ended where its formants went.
std::size_t caduta_dei_formanti(const std::vector<Indizi>& f, std::size_t inizio, std::size_t t1,
                                std::size_t t2) {
    std::size_t picco = inizio;
    for (std::size_t t = inizio; t < std::max(t1, inizio + 1); ++t) {
        picco = f[t].media > f[picco].media ? t : picco;
    }
    for (std::size_t t = picco; t < t2; ++t) {
        if (f[t].media < f[picco].media - 20.0) {
            return std::max(t, inizio + 5);
        }
    }
    return t1;
}

// A trill's closures in the word [inizio, fine): the deepest dip of the
// energy over 11 ms, 6 dB or more under the louder level 30 ms either
// side, within the word's middle (a fifth of it from each end), and the
// stretch around it that stays 4 dB under the quieter vowel's peak (the
// other closures and the weaker voice between them), up to its steepest
// rise. Nothing when there is no dip.
std::optional<std::pair<std::size_t, std::size_t>> chiusure_della_vibrante(
    const std::vector<Indizi>& f, std::size_t inizio, std::size_t fine) {
    // The energy over 11 ms: a low voice's single periods do not dip.
    std::vector<double> e(fine - inizio);
    for (std::size_t t = inizio; t < fine; ++t) {
        const std::size_t da = std::max(inizio, t > 5 ? t - 5 : 0);
        const std::size_t a = std::min(fine, t + 6);
        double somma = 0.0;
        for (std::size_t u = da; u < a; ++u) {
            somma += std::pow(10.0, f[u].energia / 10.0);
        }
        e[t - inizio] = 10.0 * std::log10(somma / static_cast<double>(a - da));
    }
    const std::size_t n = e.size();
    const std::size_t quinto = n / 5;
    const auto livello = [&](std::size_t da, std::size_t a) {
        return *std::max_element(e.begin() + static_cast<std::ptrdiff_t>(da),
                                 e.begin() + static_cast<std::ptrdiff_t>(std::min(a, n)));
    };
    const auto sotto = [&](std::size_t t) {
        return std::min(livello(t - std::min<std::size_t>(t, 30), t + 1), livello(t, t + 31)) -
               e[t];
    };
    std::size_t piu_profonda = 0;
    double profondita = 6.0;
    for (std::size_t t = quinto; t + quinto < n; ++t) {
        if (sotto(t) >= profondita) {
            profondita = sotto(t);
            piu_profonda = t;
        }
    }
    if (piu_profonda == 0) {
        return std::nullopt;
    }
    // C: the stretch around it that stays 4 dB under the quieter vowel's
    // peak, the weaker voice between closures with it.
    const double vocali = std::min(livello(0, piu_profonda), livello(piu_profonda, n)) - 4.0;
    std::size_t t1 = piu_profonda;
    while (t1 > 5 && e[t1 - 1] < vocali) {
        --t1;
    }
    std::size_t t2 = piu_profonda + 1;
    while (t2 + 5 < n && e[t2] < vocali) {
        ++t2;
    }
    // V2 begins within it where the energy rises most steeply.
    const auto pendenza = [&](std::size_t u) {
        return e[std::min(u + 2, n - 1)] - e[u >= 2 ? u - 2 : 0];
    };
    std::size_t risalita = t2;
    for (std::size_t u = piu_profonda; u <= t2; ++u) {
        risalita = pendenza(u) > pendenza(risalita) ? u : risalita;
    }
    t2 = risalita;
    return std::pair(inizio + t1, inizio + t2);
}

// The consonant's landmarks, from the fit's stretch [t1, t2) of the word
// [inizio, fine): each manner has its own.
// - A stop or the affricate: the closure is where V1's formants fall; the
//   release's burst and aspiration belong to C, so V2 begins with its
//   first loud period whose formant band is near V2's (a voice bar in the
//   closure is periodic and can be loud, but has no formants).
// - A fricative: V1/C where V1's formants fall, as at a closure; C/V2 the
//   fit's, where its noise and V2's formants meet.
// - A nasal or a lateral takes away most of what lies above 1 kHz, and
//   does it abruptly at both edges.
// - A trill: its closures are dips of the whole energy; C runs from the
//   first one's fall to the last one's rise.
// Each is as sure as the step it sits on is steep. V1 and C keep 5 frames
// each at least.
void punti_di_riferimento(const std::vector<Indizi>& f, const Parola& parola,
                          const corpus::Tipo& tipo, Posti& p) {
    const std::size_t inizio = p.t[0];
    const std::size_t fine = p.t[3];
    std::size_t& t1 = p.t[1];
    std::size_t& t2 = p.t[2];
    double Indizi::*indizio = &Indizi::energia;
    switch (tipo.modo) {
        case corpus::Modo::occlusiva:
        case corpus::Modo::affricata: {
            t1 = caduta_dei_formanti(f, inizio, t1, t2);
            p.incertezza[1] = salita(f, t1, 15, &Indizi::media);
            const double formanti = massimo_di(f, &Indizi::media, t2, fine);
            for (std::size_t t = t2 > t1 + 30 ? t2 - 30 : t1 + 10; t < std::min(fine, t2 + 40);
                 ++t) {
                if (periodico(f[t]) && f[t].energia > parola.picco - 20.0 &&
                    f[t].media > formanti - 15.0) {
                    t2 = t;
                    p.incertezza[2] = salita(f, t2, 15);
                    break;
                }
            }
            return;
        }
        case corpus::Modo::fricativa:
            t1 = caduta_dei_formanti(f, inizio, t1, t2);
            p.incertezza[1] = salita(f, t1, 15, &Indizi::media);
            return;
        case corpus::Modo::nasale:
        case corpus::Modo::laterale:
            indizio = &Indizi::acuta;
            break;
        case corpus::Modo::vibrante:
            if (const std::optional<std::pair<std::size_t, std::size_t>> c =
                    chiusure_della_vibrante(f, inizio, fine)) {
                // The fit errs early when V1 grows louder in steps, the
                // closures when V1 fades into the trill: the later of each.
                t1 = std::max(t1, c->first);
                t2 = c->second;
                p.incertezza[1] = salita(f, t1, 10);
                p.incertezza[2] = salita(f, t2, 10);
                return;
            }
            break;
    }
    t1 = gradino(f, indizio, false, t1, 20, inizio + 5, t2 - 5);
    t2 = gradino(f, indizio, true, t2, 20, t1 + 5, fine - 5);
    p.incertezza[1] = salita(f, t1, 15, indizio);
    p.incertezza[2] = salita(f, t2, 15, indizio);
}

// A second estimate of each boundary, by cues or a method the first did
// not use:
// - V1 begins where the energy rises most steeply, within 30 ms; V2's end
//   has none (its own error stands).
// - A stop's or the affricate's V1/C is where the energy falls most
//   steeply, and C/V2 where the vowels' formant band (500-2500 Hz) last
//   rises from 15 dB under V2's.
// - A fricative's V1/C is the fit's, and its C/V2 where the formant band
//   rises most steeply near the fit's.
// - For the sonorants the landmark was sought near the fit's boundary:
//   the fit is the second estimate, but for a trill's C/V2 found at its
//   closures: the fit takes the closures and the voice between them for
//   segments of their own, and disagrees where the boundary is right.
std::array<std::size_t, 4> seconde_stime(const std::vector<Indizi>& f, const Nucleo& nucleo,
                                         const corpus::Tipo& tipo, const Posti& p,
                                         const Interni& adattati) {
    const std::size_t inizio = p.t[0];
    const std::size_t fine = p.t[3];
    const double picco2 = massimo_di(f, &Indizi::media, p.t[2], fine);
    std::array<std::size_t, 4> s{
        gradino(f, &Indizi::energia, true, inizio, 30, nucleo.prima, p.t[1]), inizio + adattati.t1,
        inizio + adattati.t2, fine};
    if (tipo.modo == corpus::Modo::fricativa) {
        s[1] = inizio + adattati.t1;
        s[2] = gradino(f, &Indizi::media, true, p.t[2], 20, s[1] + 5, fine - 5);
    }
    if (tipo.modo == corpus::Modo::occlusiva || tipo.modo == corpus::Modo::affricata) {
        s[1] = gradino(f, &Indizi::energia, false, p.t[1], 15, inizio + 5, p.t[2]);
        std::size_t dove2 = fine - 1;
        for (std::size_t t = fine; t > p.t[2]; --t) {
            dove2 = f[t - 1].media >= picco2 ? t - 1 : dove2;
        }
        for (std::size_t t = dove2; t > p.t[1]; --t) {
            if (f[t - 1].media < picco2 - 15.0) {
                s[2] = t;
                break;
            }
        }
    }
    if (tipo.modo == corpus::Modo::vibrante && chiusure_della_vibrante(f, inizio, fine)) {
        s[2] = p.t[2];
    }
    return s;
}

// The mean energy of frames [da, a), in dB.
double energia_media(const std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    double somma = 0.0;
    for (std::size_t t = da; t < a; ++t) {
        somma += std::pow(10.0, f[t].energia / 10.0);
    }
    return 10.0 * std::log10(somma / static_cast<double>(std::max<std::size_t>(a - da, 1)));
}

// The shortest segment a careful segmentation gives, in frames (ms).
constexpr std::size_t segmento_plausibile = 30;

// What makes a word's segmentation unlikely for its type, each with the
// boundaries it involves marked in `sospetti`: a segment under 30 ms, a
// consonant out of proportion to V1 or to the word, a silence of 20 ms in a
// vowel, a sound of voice left out beside the word, a V2 more than 20 dB
// weaker than V1.
std::vector<std::string> implausibile(const std::vector<Indizi>& f, const corpus::Tipo& tipo,
                                      const Posti& p, const Nucleo& nucleo, double voce,
                                      std::array<bool, 4>& sospetti) {
    std::vector<std::string> note;
    const auto nota = [&](std::string testo, std::initializer_list<std::size_t> confini) {
        note.push_back(std::move(testo));
        for (const std::size_t k : confini) {
            sospetti[k] = true;
        }
    };
    const std::array<std::size_t, 3> durate = {p.t[1] - p.t[0], p.t[2] - p.t[1], p.t[3] - p.t[2]};
    const auto& nomi = corpus::nomi_dei_segmenti;
    const std::array<const char*, 3> dove = {"controlla l'inizio", "controlla V1/C e C/V2",
                                             "controlla la fine"};
    for (std::size_t k = 0; k < 3; ++k) {
        if (durate[k] < segmento_plausibile) {
            nota(std::string(nomi[k]) + " " + std::to_string(durate[k]) + " ms: troppo breve per " +
                     (k == 1 ? "una consonante; " : "una vocale; ") + dove[k],
                 {k, k + 1});
        }
    }
    // C/V1 beyond what Italian gives a singleton or a geminate by a wide
    // margin, or a consonant that fills most of the word.
    const double rapporto =
        static_cast<double>(durate[1]) / static_cast<double>(std::max<std::size_t>(durate[0], 1));
    const double massimo = tipo.geminata ? 6.0 : 3.5;
    if (rapporto > massimo || rapporto < 0.15) {
        char testo[160];
        std::snprintf(testo, sizeof testo,
                      "C/V1 %.1f: fuori da cio' che '%s' ammette; controlla V1", rapporto,
                      tipo.nome.c_str());
        nota(testo, {0, 1, 2});
    }
    const std::size_t parola = p.t[3] - p.t[0];
    if (static_cast<double>(durate[1]) >
        (tipo.geminata ? 0.7 : 0.6) * static_cast<double>(parola)) {
        nota("C " + std::to_string(100 * durate[1] / parola) +
                 "% della parola: troppo per una consonante; controlla V1/C e C/V2",
             {1, 2});
    }
    // A vowel has no silence in it: another sound has been joined to it.
    for (std::size_t k : {std::size_t{0}, std::size_t{2}}) {
        for (std::size_t t = p.t[k], quiete = 0; t < p.t[k + 1]; ++t) {
            quiete = f[t].energia < voce ? quiete + 1 : 0;
            if (quiete == 20) {
                char testo[160];
                std::snprintf(testo, sizeof testo,
                              "%s ha un silenzio a %.2f s: vi si e' unito un altro suono; %s",
                              nomi[k], secondi(static_cast<double>(t + 1 - quiete)), dove[k]);
                nota(testo, {k, k + 1});
                break;
            }
        }
    }
    // A sound of voice beside the word that was left out of it.
    const auto escluso = [&](const std::optional<std::size_t>& dove_inizia, const char* lato,
                             std::size_t confine) {
        if (dove_inizia) {
            char testo[160];
            std::snprintf(testo, sizeof testo,
                          "un suono a %.2f s, %s la parola, non e' preso come sua parte; %s",
                          secondi(static_cast<double>(*dove_inizia)), lato,
                          confine == 0 ? "controlla l'inizio" : "controlla la fine");
            nota(testo, {confine});
        }
    };
    escluso(nucleo.escluso_prima, "prima del", 0);
    escluso(nucleo.escluso_dopo, "dopo", 3);
    const double piu_debole = energia_media(f, p.t[0], p.t[1]) - energia_media(f, p.t[2], p.t[3]);
    if (piu_debole > 20.0) {
        nota("V2 " + std::to_string(static_cast<int>(std::lround(piu_debole))) +
                 " dB piu' debole di V1: controlla C/V2 e la fine",
             {2, 3});
    }
    return note;
}

// The mean of the cue `indizio` over the middle half of frames [da, a).
double al_centro(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                 std::size_t a) {
    const std::size_t quarto = (a - da) / 4;
    double somma = 0.0;
    for (std::size_t t = da + quarto; t < a - quarto; ++t) {
        somma += f[t].*indizio;
    }
    return somma / static_cast<double>(std::max<std::size_t>(a - da - 2 * quarto, 1));
}

// What a word's consonant sounds like, from its stretch against the
// middle of the vowels either side: a closure (the energy more than 30 dB
// down for 35 ms or more on end, with no more frication than the vowels
// have: a nasal's murmur is far louder), a noise (the frication band 6 dB over the
// vowels', over 40 % of the stretch) or a murmur (periodic, the formant
// band within 25 dB of the vowels' and no noise, over 80 % of the stretch,
// and no silence of 15 ms). Nothing when it is none of these clearly.
enum class Suono { chiusura, fruscio, mormorio };

std::optional<Suono> suono_della_consonante(const std::vector<Indizi>& f, const Posti& p) {
    const double formanti = std::min(al_centro(f, &Indizi::media, p.t[0], p.t[1]),
                                     al_centro(f, &Indizi::media, p.t[2], p.t[3]));
    const double frizione = std::max(al_centro(f, &Indizi::alta, p.t[0], p.t[1]),
                                     al_centro(f, &Indizi::alta, p.t[2], p.t[3]));
    const double livello = std::min(al_centro(f, &Indizi::energia, p.t[0], p.t[1]),
                                    al_centro(f, &Indizi::energia, p.t[2], p.t[3]));
    std::size_t quiete = 0, piu_lunga = 0, rumore = 0, mormorio = 0;
    for (std::size_t t = p.t[1]; t < p.t[2]; ++t) {
        const bool fruscia = f[t].alta > frizione + 6.0;
        quiete = f[t].energia < livello - 30.0 && f[t].alta < frizione + 3.0 ? quiete + 1 : 0;
        piu_lunga = std::max(piu_lunga, quiete);
        rumore += fruscia;
        mormorio += periodico(f[t]) && f[t].media >= formanti - 25.0 && !fruscia;
    }
    const double n = static_cast<double>(p.t[2] - p.t[1]);
    if (piu_lunga >= 35) {
        return Suono::chiusura;
    }
    if (static_cast<double>(rumore) > 0.4 * n) {
        return Suono::fruscio;
    }
    if (static_cast<double>(mormorio) > 0.8 * n && piu_lunga < 15) {
        return Suono::mormorio;
    }
    return std::nullopt;
}

// What the consonant sounds like when that cannot be the consonant of
// `tipo` ("un'occlusiva"): a closure where a nasal, a lateral or a trill
// should murmur, a noise where a nasal or a lateral should (a trill is
// often fricated), or a murmur where a voiceless stop or fricative
// should be (a voiced stop or fricative can murmur). Nothing when it fits
// or is not clear.
std::optional<std::string> non_come_il_tipo(const std::vector<Indizi>& f, const Posti& p,
                                            const corpus::Tipo& tipo) {
    const std::optional<Suono> suono = suono_della_consonante(f, p);
    const bool sonorante = tipo.modo == corpus::Modo::nasale ||
                           tipo.modo == corpus::Modo::laterale ||
                           tipo.modo == corpus::Modo::vibrante;
    const std::string c = corpus::consonante_di(tipo);
    const bool sorda = c == "p" || c == "t" || c == "k" || c == "c" || c == "f" || c == "sc";
    if (sonorante && suono == Suono::chiusura) {
        return "un'occlusiva";
    }
    if (sonorante && tipo.modo != corpus::Modo::vibrante && suono == Suono::fruscio) {
        return "una fricativa";
    }
    if (sorda && suono == Suono::mormorio) {
        return "una sonorante";
    }
    return std::nullopt;
}

// The boundaries of the word `parola` of type `tipo`.
platform::Result<ParolaSegmentata> confini_della_parola(const Campioni& campioni,
                                                        std::vector<Indizi>& f,
                                                        const Parola& parola,
                                                        const corpus::Tipo& tipo) {
    using Esito = platform::Result<ParolaSegmentata>;
    const std::size_t da = parola.inizio > 60 ? parola.inizio - 60 : 0;
    const std::size_t a = std::min(f.size(), parola.fine + 60);
    periodicita_in(campioni, f, da, a);
    const Nucleo nucleo = nucleo_di(f, parola, tipo, da, a);
    bande_in(campioni, f, nucleo.prima, nucleo.dopo);
    const Estremi e = estremi(f, nucleo);
    if (e.fine < e.inizio + 60) {
        return Esito::failure("la parola dura " + std::to_string(e.fine - e.inizio) +
                              " ms: troppo poco per tre segmenti");
    }
    const Interni adattati = interni(caratteristiche(f, e.inizio, e.fine));
    Posti p{{e.inizio, e.inizio + adattati.t1, e.inizio + adattati.t2, e.fine},
            {e.incertezza_inizio, adattati.incertezza1, adattati.incertezza2, e.incertezza_fine}};
    punti_di_riferimento(f, parola, tipo, p);
    p.t[2] = std::clamp(p.t[2], p.t[1] + 5, p.t[3] - 5);
    // Where a second estimate lies farther from a boundary than its own
    // error says, the distance is its error.
    const std::array<std::size_t, 4> seconde = seconde_stime(f, nucleo, tipo, p, adattati);
    for (std::size_t k = 0; k < 4; ++k) {
        p.incertezza[k] = std::max(p.incertezza[k], std::abs(static_cast<double>(seconde[k]) -
                                                             static_cast<double>(p.t[k])));
    }
    ParolaSegmentata risultato;
    std::array<bool, 4> sospetti{};
    risultato.note = implausibile(f, tipo, p, nucleo, livello_voce(parola), sospetti);
    if (const std::optional<std::string> altro = non_come_il_tipo(f, p, tipo)) {
        risultato.sentito = *altro;
        risultato.note.push_back("C ha " + *altro + ", non la consonante di '" + tipo.nome +
                                 "'; controlla il tipo, V1/C e C/V2");
        sospetti[1] = sospetti[2] = true;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        risultato.confini[k] =
            Confine{secondi(static_cast<double>(p.t[k])), secondi(p.incertezza[k]), sospetti[k]};
    }
    return risultato;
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

// When the words begin, for a message: "0.52 s, 1.40 s", the first 20.
std::string tempi_di(const std::vector<Parola>& parole) {
    std::string tempi;
    for (std::size_t k = 0; k < parole.size() && k < 20; ++k) {
        char testo[32];
        std::snprintf(testo, sizeof testo, "%s%.2f s", k == 0 ? "" : ", ",
                      secondi(static_cast<double>(parole[k].inizio)));
        tempi += testo;
    }
    return tempi + (parole.size() > 20 ? ", ..." : "");
}

// The stretches of `trovati` that sound like words, with `voce` telling
// which frames are voice: 80 ms of voice or more, and within 10 dB of the
// strongest. A click, a breath or a cough has less voice than a word, or is
// far weaker than it.
std::vector<Parola> simili_a_parole(const std::vector<std::pair<Parola, double>>& trovati,
                                    const std::vector<bool>& voce) {
    double piu_forte = 0.0;
    for (const auto& [parola, energia] : trovati) {
        piu_forte = std::max(piu_forte, energia);
    }
    std::vector<Parola> parole;
    for (const auto& [parola, energia] : trovati) {
        const auto quanta =
            std::count(voce.begin() + static_cast<std::ptrdiff_t>(parola.inizio),
                       voce.begin() + static_cast<std::ptrdiff_t>(parola.fine), true);
        if (quanta >= 80 && energia >= 0.1 * piu_forte) {
            parole.push_back(parola);
        }
    }
    return parole;
}

// The longest a recording of one word lasts from its first sound to its
// last, in frames (ms): a slow VCV word with a long geminate takes about a
// second.
constexpr std::size_t parola_massima = 2000;

// Why a recording given as one word is not one: it holds several stretches
// that sound like words, or one sound far longer than a word. The words it
// seems to hold are counted as a session would count them: over every
// longest gap within a word that leaves no stretch longer than a word, the
// count most of them give. Nothing when it holds one word.
std::optional<std::string> piu_parole(const Analisi& analisi,
                                      const std::vector<std::pair<Parola, double>>& trovati,
                                      const Parola& scelta) {
    if (trovati.size() < 2 && scelta.fine - scelta.inizio <= parola_massima) {
        return std::nullopt;
    }
    const std::vector<Indizi>& f = analisi.f;
    const std::vector<double> periodo = periodicita(analisi.campioni, 0, f.size());
    std::vector<bool> voce(f.size());
    for (std::size_t t = 0; t < f.size(); ++t) {
        voce[t] = periodo[t] > 0.5 && f[t].energia > livello_voce(analisi.livelli);
    }
    if (simili_a_parole(trovati, voce).size() < 2 &&
        scelta.fine - scelta.inizio <= parola_massima) {
        return std::nullopt;
    }
    std::map<std::size_t, std::pair<std::size_t, std::vector<Parola>>> per_numero;
    for (std::size_t pausa = 400; pausa >= 60; pausa -= 10) {
        std::vector<Parola> parole = simili_a_parole(tratti(f, analisi.livelli, pausa), voce);
        if (std::any_of(parole.begin(), parole.end(),
                        [](const Parola& p) { return p.fine - p.inizio > parola_massima; }) &&
            pausa > 60) {
            continue;  // a stretch longer than a word holds several
        }
        // How many gaps give this count, and the words of the first.
        std::pair<std::size_t, std::vector<Parola>>& conta = per_numero[parole.size()];
        if (conta.first++ == 0) {
            conta.second = std::move(parole);
        }
    }
    const auto piu_spesso = std::max_element(
        per_numero.begin(), per_numero.end(),
        [](const auto& x, const auto& y) { return x.second.first < y.second.first; });
    const std::vector<Parola>& parole = piu_spesso->second.second;
    if (parole.size() < 2) {
        return std::nullopt;
    }
    return "la registrazione sembra avere " + std::to_string(parole.size()) + " parole (da " +
           tempi_di(parole) + "): e' una sessione? elenca le sue parole in ordine con --tipi";
}

}  // namespace

platform::Result<ParolaSegmentata> segmenta(std::span<const std::int16_t> registrati,
                                            const corpus::Tipo& tipo) {
    using Esito = platform::Result<ParolaSegmentata>;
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
    if (const std::optional<std::string> sessione =
            piu_parole(*analisi, trovati, piu_forte->first)) {
        return Esito::failure(*sessione);
    }
    return confini_della_parola(analisi->campioni, analisi->f, piu_forte->first, tipo);
}

platform::Result<std::vector<ParolaSegmentata>> segmenta_sessione(
    std::span<const std::int16_t> registrati, const std::vector<corpus::Tipo>& tipi) {
    using Esito = platform::Result<std::vector<ParolaSegmentata>>;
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
        std::vector<Parola> trovate;
        for (const auto& [parola, energia] : parole) {
            trovate.push_back(parola);
        }
        return Esito::failure("--tipi elenca " + std::to_string(tipi.size()) +
                              " parole, la registrazione ne ha " + std::to_string(parole.size()) +
                              (parole.empty() ? std::string() : " (da " + tempi_di(trovate) + ")") +
                              ": nessuna parola si indovina; correggi l'elenco");
    }
    const std::vector<std::pair<Parola, double>>& parole = per_pausa.back();
    std::vector<ParolaSegmentata> tutti;
    for (std::size_t k = 0; k < parole.size(); ++k) {
        const platform::Result<ParolaSegmentata> c =
            confini_della_parola(analisi->campioni, analisi->f, parole[k].first, tipi[k]);
        if (!c) {
            return Esito::failure("parola " + std::to_string(k + 1) + " ('" + tipi[k].nome +
                                  "'): " + c.reason());
        }
        // A word that does not sound like its type: the list is in another
        // order, or a word is missing and another said in its place.
        if (c->sentito) {
            char dove[32];
            std::snprintf(dove, sizeof dove, "%.2f s", c->confini[0].tempo);
            return Esito::failure("la parola " + std::to_string(k + 1) + " (" + dove + ") ha " +
                                  *c->sentito + ", l'elenco dice '" +
                                  corpus::parola_di(tipi[k].nome) +
                                  "': correggi l'ordine di --tipi");
        }
        tutti.push_back(*c);
    }
    return tutti;
}

}  // namespace segmentazione
