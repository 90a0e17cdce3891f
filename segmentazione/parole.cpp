#include "segmentazione/parole.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "corpus/segmenti.hpp"
#include "pronuncia/spettro_fftw.hpp"

namespace segmentazione {

platform::Result<Parola> livelli_di(const std::vector<Indizi>& f) {
    using Risultato = platform::Result<Parola>;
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
        return Risultato::failure("nessuna parola: il suono non supera il suo fondo che di " +
                                  std::to_string(static_cast<int>(std::round(contrasto))) + " dB");
    }
    return livelli;
}

std::optional<std::size_t> caduta_piu_rapida(const std::vector<Indizi>& f, const Parola& parola) {
    constexpr double caduta_db = 20.0;
    constexpr double almeno_db = 15.0;
    constexpr std::size_t entro = 100;
    const std::size_t fino = std::min(f.size(), parola.fine + entro);
    double fondo = std::numeric_limits<double>::infinity();
    for (std::size_t t = parola.inizio; t < fino; ++t) {
        fondo = std::min(fondo, f[t].energia);
    }
    // Only falls faster than the fastest found so far are sought, from the
    // word's end back, where a dry word falls fast.
    std::size_t piu_rapida = entro;
    bool trovata = false;
    for (std::size_t t = std::min(parola.fine, f.size()); t-- > parola.inizio;) {
        const double meta = std::max(f[t].energia - caduta_db, fondo + 3.0);
        if (f[t].energia < parola.picco - 25.0 || f[t].energia - meta < almeno_db) {
            continue;
        }
        for (std::size_t u = t + 1; u < std::min(fino, t + piu_rapida + 1); ++u) {
            if (f[u].energia < meta) {
                piu_rapida = u - t;
                trovata = true;
                break;
            }
        }
    }
    return trovata ? std::optional<std::size_t>(piu_rapida) : std::nullopt;
}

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

double livello_voce(const Parola& parola) {
    return std::max(parola.picco - 35.0, parola.fondo + 12.0);
}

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

bool rumore_forte(const Indizi& i, double massimo) {
    return !periodico(i) && i.energia >= massimo - 25.0;
}

bool rumorosa(const std::vector<Indizi>& f, const Isola& isola, double massimo) {
    const std::size_t da = isola.inizio > 100 ? isola.inizio - 100 : 0;
    const std::size_t a = std::min(f.size(), isola.fine + 100);
    return std::count_if(f.begin() + static_cast<std::ptrdiff_t>(da),
                         f.begin() + static_cast<std::ptrdiff_t>(a),
                         [&](const Indizi& i) { return rumore_forte(i, massimo); }) >= 30;
}

std::optional<std::size_t> voce_da(const std::vector<Indizi>& f, std::size_t da, std::size_t a) {
    constexpr std::size_t di_fila = 3;
    for (std::size_t t = da, n = 0; t < a; ++t) {
        n = periodico(f[t]) ? n + 1 : 0;
        if (n == di_fila) {
            return t + 1 - di_fila;
        }
    }
    return std::nullopt;
}

bool voce_dopo_un_rumore(const std::vector<Indizi>& f, const Isola& isola, double massimo,
                         std::size_t da) {
    const std::optional<std::size_t> voce = voce_da(f, isola.inizio, isola.fine);
    if (!voce) {
        return false;  // no voice to come after anything
    }
    const std::size_t inizio = std::max(da, *voce > 150 ? *voce - 150 : 0);
    return std::count_if(f.begin() + static_cast<std::ptrdiff_t>(inizio),
                         f.begin() + static_cast<std::ptrdiff_t>(*voce),
                         [&](const Indizi& i) { return rumore_forte(i, massimo); }) >= 20;
}

bool parola_intera(const std::vector<Indizi>& f, const Isola& isola) {
    const double picco = massimo_di(f, &Indizi::energia, isola.inizio, isola.fine);
    // The frames within `sotto` dB of the peak, the periodic ones or all.
    const auto forti = [&](std::size_t da, std::size_t a, double sotto, bool periodici) {
        return std::count_if(f.begin() + static_cast<std::ptrdiff_t>(da),
                             f.begin() + static_cast<std::ptrdiff_t>(a), [&](const Indizi& i) {
                                 return (periodico(i) || !periodici) && i.energia >= picco - sotto;
                             });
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
            // After a stretch without periods V2 may be breathy, its
            // periods too irregular to count: there any loud frame does,
            // with some periods among them (not noise after one periodic
            // frame in it).
            if (fine - t >= minimo && forti(isola.inizio, t, 10.0, true) >= 25 &&
                forti(fine, isola.fine, 20.0, in_una_caduta) >= 25 &&
                forti(fine, isola.fine, 20.0, true) >= 5) {
                return true;
            }
            t = fine;
        }
    }
    return false;
}

Nucleo nucleo_di(const std::vector<Indizi>& f, const Parola& parola, const corpus::Tipo& tipo,
                 std::size_t da, std::size_t a, bool con_compagna) {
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
            if (k < forte && voce_dopo_un_rumore(f, isole[k], massimo,
                                                 k > 0 ? isole[k - 1].fine : parola.inizio)) {
                return false;  // a cough's voice: the word begins with a vowel
            }
            const std::size_t lacuna = isole[a].inizio - isole[da].fine;
            return lacuna <= pausa_nella_parola &&
                   !(sonora && (lacuna > sonorante_massima || rumorosa(f, isole[k], massimo)));
        };
        // Of one candidate on each side, the stronger.
        std::optional<std::size_t> sinistra;
        std::optional<std::size_t> destra;
        const bool cerca = con_compagna && !parola_intera(f, isole[forte]);
        for (std::size_t k = 0; cerca && k < isole.size(); ++k) {
            std::optional<std::size_t>& lato = k < forte ? sinistra : destra;
            if (k != forte && compagna(k) && (!lato || isole[k].energia > isole[*lato].energia)) {
                lato = k;
            }
        }
        if (sinistra && destra) {
            (isole[*sinistra].energia >= isole[*destra].energia ? destra : sinistra).reset();
        }
        if (destra) {
            n.compagna_dopo_un_rumore =
                voce_dopo_un_rumore(f, isole[*destra], massimo, isole[*destra - 1].fine);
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

std::size_t inizio_con_i_formanti(const std::vector<Indizi>& f, std::size_t da, std::size_t a,
                                  double soglia) {
    std::size_t t = da;
    while (t < a && !(periodico(f[t]) && f[t].media >= soglia)) {
        ++t;
    }
    return t < a && t - da >= sfocatura_dell_inizio ? t : da;
}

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
    const double formanti2 =
        massimo_di(f, &Indizi::media, ultimo_forte + 1 - tratto, ultimo_forte + 1);
    const double soglia2 = formanti2 - fine_vocale_db;
    // Each vowel is followed outwards from the core for as long as its
    // frames hold, across gaps of under 20 ms: a voiced sound beyond a
    // longer gap is not the vowel.
    constexpr std::size_t lacuna = 20;
    Estremi e;
    e.inizio = inizio_con_i_formanti(f, primo_forte, ultimo_forte, soglia1);
    for (std::size_t t = e.inizio; t > prima && e.inizio - t < lacuna; --t) {
        if (periodico(f[t - 1]) && f[t - 1].media >= soglia1) {
            e.inizio = t - 1;
        }
    }
    e.inizio_senza_formanti = e.inizio > primo_forte + mezza_finestra;
    if (e.inizio >= primo_forte + lacuna) {
        e.attacco_senza_formanti = primo_forte;
    }
    // The core ends with V2's formants: their last frame lies in the
    // core's last stretch, where their peak was taken. V2 never ends
    // before V1 begins.
    e.fine = ultimo_forte + 1;
    while (e.fine > e.inizio + 1 && f[e.fine - 1].media < formanti2 - periodi_vocale_db) {
        --e.fine;
    }
    const bool senza_formanti = e.fine <= ultimo_forte;
    if (ultimo_forte + 1 - e.fine >= lacuna) {
        e.coda_senza_formanti = e.fine;
    }
    for (std::size_t t = e.fine; t < dopo && t - e.fine < lacuna; ++t) {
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
        return std::max(incertezza_minima,
                        std::abs(static_cast<double>(x) - static_cast<double>(y)) / 2.0);
    };
    e.incertezza_inizio =
        salita(f, e.inizio, 15, e.inizio_senza_formanti ? &Indizi::media : &Indizi::energia);
    e.incertezza_fine =
        std::max(meta_di(e.fine, periodi_fino),
                 salita(f, e.fine, 15, senza_formanti ? &Indizi::media : &Indizi::energia));
    for (std::size_t t = e.fine; t > e.inizio; --t) {
        if (periodico(f[t - 1]) && f[t - 1].media >= formanti2 - periodi_vocale_db) {
            e.fine_dei_periodi = t;
            break;
        }
    }
    return e;
}

}  // namespace segmentazione
