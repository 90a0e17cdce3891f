#include "segmentazione/confini.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "corpus/segmenti.hpp"
#include "pronuncia/spettro_fftw.hpp"

namespace segmentazione {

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

namespace {

// The cue over the 11 ms around each frame of [inizio, fine), within it:
// the mean of its powers, in dB. A low voice's single periods do not dip.
std::vector<double> su_11_ms(const std::vector<Indizi>& f, double Indizi::*indizio,
                             std::size_t inizio, std::size_t fine) {
    std::vector<double> e(fine - inizio);
    for (std::size_t t = inizio; t < fine; ++t) {
        const std::size_t da = std::max(inizio, t > 5 ? t - 5 : 0);
        const std::size_t a = std::min(fine, t + 6);
        double somma = 0.0;
        for (std::size_t u = da; u < a; ++u) {
            somma += std::pow(10.0, f[u].*indizio / 10.0);
        }
        e[t - inizio] = 10.0 * std::log10(somma / static_cast<double>(a - da));
    }
    return e;
}

// How much `e` rises over the `meta` frames either side of `u`, within it.
double pendenza(const std::vector<double>& e, std::size_t u, std::size_t meta) {
    return e[std::min(u + meta, e.size() - 1)] - e[u - std::min(u, meta)];
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> chiusure_della_vibrante(
    const std::vector<Indizi>& f, std::size_t inizio, std::size_t fine) {
    const std::vector<double> e = su_11_ms(f, &Indizi::energia, inizio, fine);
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
    std::size_t risalita = t2;
    for (std::size_t u = piu_profonda; u <= t2; ++u) {
        risalita = pendenza(e, u, 2) > pendenza(e, risalita, 2) ? u : risalita;
    }
    t2 = risalita;
    return std::pair(inizio + t1, inizio + t2);
}

std::optional<std::pair<std::size_t, std::size_t>> murmure_del_sonorante(
    const std::vector<Indizi>& f, std::size_t inizio, std::size_t fine) {
    const std::size_t n = fine > inizio ? fine - inizio : 0;
    const std::size_t quinto = n / 5;
    if (quinto == 0) {
        return std::nullopt;
    }
    const std::vector<double> e = su_11_ms(f, &Indizi::acuta, inizio, fine);
    const auto fondo = std::min_element(e.begin() + static_cast<std::ptrdiff_t>(quinto),
                                        e.end() - static_cast<std::ptrdiff_t>(quinto));
    const double v1 = *std::max_element(e.begin(), fondo);
    const double v2 = *std::max_element(fondo, e.end());
    if (std::min(v1, v2) - *fondo < 10.0) {
        return std::nullopt;
    }
    // The stretch 3 dB under each vowel's peak, and in it the steepest
    // fall and the steepest rise either side of the dip.
    const auto m = static_cast<std::size_t>(fondo - e.begin());
    std::size_t da = m;
    while (da > 0 && e[da - 1] < v1 - 3.0) {
        --da;
    }
    std::size_t a = m;
    while (a + 1 < n && e[a + 1] < v2 - 3.0) {
        ++a;
    }
    std::size_t t1 = m;
    for (std::size_t u = da; u < m; ++u) {
        t1 = pendenza(e, u, 3) < pendenza(e, t1, 3) ? u : t1;
    }
    std::size_t t2 = m;
    for (std::size_t u = m; u <= a; ++u) {
        t2 = pendenza(e, u, 3) > pendenza(e, t2, 3) ? u : t2;
    }
    // Each vowel keeps as much as the fit gives a segment at least.
    if (t1 < segmento_minimo || t2 + segmento_minimo > n) {
        return std::nullopt;
    }
    return std::pair(inizio + t1, inizio + t2);
}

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
                    p.incertezza[2] = incertezza_minima;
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
            // Where the fit's C all but misses the murmur (by 10 ms or
            // more), the fit has taken a change within a vowel for the
            // consonant: the steps are sought at the murmur's edges.
            if (const std::optional<std::pair<std::size_t, std::size_t>> c =
                    murmure_del_sonorante(f, inizio, fine);
                c && (c->first + 10 >= t2 || c->second < t1 + 10)) {
                t1 = c->first;
                t2 = c->second;
            }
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

std::array<std::size_t, 4> seconde_stime(const std::vector<Indizi>& f, const Nucleo& nucleo,
                                         const Estremi& e, const corpus::Tipo& tipo, const Posti& p,
                                         const Interni& adattati) {
    const std::size_t inizio = p.t[0];
    const std::size_t fine = p.t[3];
    const double picco2 = massimo_di(f, &Indizi::media, p.t[2], fine);
    std::array<std::size_t, 4> s{
        gradino(f, e.inizio_senza_formanti ? &Indizi::media : &Indizi::energia, true, inizio, 30,
                nucleo.prima, p.t[1]),
        inizio + adattati.t1, inizio + adattati.t2,
        e.fine_dei_periodi > p.t[2] ? e.fine_dei_periodi : fine};
    if (tipo.modo == corpus::Modo::fricativa) {
        s[1] = std::min(p.t[1], inizio + adattati.t1);
        s[2] = p.t[2];
    }
    if (tipo.modo == corpus::Modo::nasale) {
        s[1] = std::max(p.t[1], inizio + adattati.t1);
        s[2] = std::min(p.t[2], inizio + adattati.t2);
    }
    if (tipo.modo == corpus::Modo::occlusiva || tipo.modo == corpus::Modo::affricata) {
        s[1] = p.t[1];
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

std::optional<std::size_t> consonante_nella_vocale(const std::vector<Indizi>& f, std::size_t da,
                                                   std::size_t a) {
    constexpr double sotto_db = 20.0;
    constexpr std::size_t per_almeno = 30;
    constexpr double ritorno_db = 10.0;
    const double picco = massimo_di(f, &Indizi::media, da, a);
    // Whether the band has been near the peak yet; the frames under it by
    // sotto_db since the band last came back, and the first of them.
    bool vicino = false;
    std::size_t giu = 0;
    std::size_t inizio = da;
    for (std::size_t t = da; t < a; ++t) {
        if (f[t].media < picco - sotto_db) {
            inizio = giu++ == 0 ? t : inizio;
        } else if (f[t].media >= picco - ritorno_db) {
            if (giu >= per_almeno && vicino) {
                return inizio;
            }
            vicino = true;
            giu = 0;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> silenzio_nella_vocale(const std::vector<Indizi>& f, std::size_t da,
                                                 std::size_t a, double voce) {
    constexpr std::size_t per_almeno = 20;
    for (std::size_t t = da, quiete = 0; t < a; ++t) {
        quiete = f[t].energia < voce ? quiete + 1 : 0;
        if (quiete == per_almeno) {
            return t + 1 - per_almeno;
        }
    }
    return std::nullopt;
}

double rapporto_c_v1(const Posti& p) {
    return static_cast<double>(p.t[2] - p.t[1]) /
           static_cast<double>(std::max<std::size_t>(p.t[1] - p.t[0], 1));
}

bool rapporto_fuori_misura(const corpus::Tipo& tipo, const Posti& p) {
    const double rapporto = rapporto_c_v1(p);
    return rapporto > (tipo.geminata ? 6.0 : 3.5) || rapporto < 0.15;
}

bool consonante_troppo_lunga(const corpus::Tipo& tipo, const Posti& p) {
    return static_cast<double>(p.t[2] - p.t[1]) >
           (tipo.geminata ? 0.7 : 0.6) * static_cast<double>(p.t[3] - p.t[0]);
}

bool altro_suono_preso(const std::vector<Indizi>& f, const corpus::Tipo& tipo, const Posti& p,
                       double voce) {
    if (rapporto_fuori_misura(tipo, p) || consonante_troppo_lunga(tipo, p)) {
        return true;
    }
    for (const std::size_t k : {std::size_t{0}, std::size_t{2}}) {
        if (silenzio_nella_vocale(f, p.t[k], p.t[k + 1], voce) ||
            consonante_nella_vocale(f, p.t[k], p.t[k + 1])) {
            return true;
        }
    }
    return false;
}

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
    // margin: V1's edges are in doubt, and C's.
    if (rapporto_fuori_misura(tipo, p)) {
        char testo[160];
        std::snprintf(testo, sizeof testo,
                      "C/V1 %.1f: fuori da cio' che '%s' ammette; controlla V1", rapporto_c_v1(p),
                      tipo.nome.c_str());
        nota(testo, {0, 1, 2});
    }
    // A consonant that fills most of the word: its edges are wrong, or a
    // vowel was taken from another sound (a cough's voice after the word),
    // so every boundary is in doubt.
    if (consonante_troppo_lunga(tipo, p)) {
        nota("C " + std::to_string(100 * durate[1] / (p.t[3] - p.t[0])) +
                 "% della parola: troppo per una consonante; controlla tutti i confini",
             {0, 1, 2, 3});
    }
    // A vowel has no silence in it: another sound has been joined to it.
    for (std::size_t k : {std::size_t{0}, std::size_t{2}}) {
        if (const std::optional<std::size_t> dove_s =
                silenzio_nella_vocale(f, p.t[k], p.t[k + 1], voce)) {
            char testo[160];
            std::snprintf(testo, sizeof testo,
                          "%s ha un silenzio a %.2f s: vi si e' unito un altro suono; %s", nomi[k],
                          secondi(static_cast<double>(*dove_s)), dove[k]);
            nota(testo, {k, k + 1});
        }
    }
    // A consonant in a vowel: the word's segments are not where its sounds
    // are, and every boundary is in doubt.
    for (std::size_t k : {std::size_t{0}, std::size_t{2}}) {
        if (const std::optional<std::size_t> dove_c =
                consonante_nella_vocale(f, p.t[k], p.t[k + 1])) {
            char testo[160];
            std::snprintf(testo, sizeof testo,
                          "%s ha dentro una consonante a %.2f s: controlla tutti i confini",
                          nomi[k], secondi(static_cast<double>(*dove_c)));
            nota(testo, {0, 1, 2, 3});
        }
    }
    // A sound of voice beside the word that was left out of it.
    const auto escluso = [&](const std::optional<std::size_t>& dove_inizia, const char* lato,
                             std::size_t confine) {
        if (dove_inizia) {
            char testo[160];
            std::snprintf(testo, sizeof testo,
                          "un suono a %.2f s, %s parola, non e' preso come sua parte; %s",
                          secondi(static_cast<double>(*dove_inizia)), lato,
                          confine == 0 ? "controlla l'inizio" : "controlla la fine");
            nota(testo, {confine});
        }
    };
    escluso(nucleo.escluso_prima, "prima della", 0);
    escluso(nucleo.escluso_dopo, "dopo la", 3);
    const double piu_debole = energia_media(f, p.t[0], p.t[1]) - energia_media(f, p.t[2], p.t[3]);
    if (piu_debole > 20.0) {
        nota("V2 " + std::to_string(static_cast<int>(std::lround(piu_debole))) +
                 " dB piu' debole di V1: controlla C/V2 e la fine",
             {2, 3});
    }
    return note;
}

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

namespace {

// A word segmented within a core, and whether it looks as if another sound
// was taken into it.
struct Lettura {
    ParolaSegmentata parola;
    bool altro_suono = false;
    std::size_t accanto = 0;  // of its notes, those of a sound left out beside the word
};

// The boundaries of the word of type `tipo` within the core `nucleo` of the
// stretch `parola`.
platform::Result<Lettura> nel_nucleo(const Campioni& campioni, std::vector<Indizi>& f,
                                     const Parola& parola, const corpus::Tipo& tipo,
                                     const Nucleo& del_tratto) {
    using Risultato = platform::Result<Lettura>;
    bande_in(campioni, f, del_tratto.prima, del_tratto.dopo);
    const Estremi e = estremi(f, del_tratto);
    // Voice without the vowel's formants before V1 or after V2 is a sound
    // left out of the word, nearer than any island beyond it.
    Nucleo nucleo = del_tratto;
    if (e.attacco_senza_formanti) {
        nucleo.escluso_prima = e.attacco_senza_formanti;
    }
    if (e.coda_senza_formanti) {
        nucleo.escluso_dopo = e.coda_senza_formanti;
    }
    if (e.fine < e.inizio + 60) {
        return Risultato::failure("la parola dura " + std::to_string(e.fine - e.inizio) +
                                  " ms: troppo poco per tre segmenti");
    }
    const Interni adattati = interni(caratteristiche(f, e.inizio, e.fine));
    Posti p{{e.inizio, e.inizio + adattati.t1, e.inizio + adattati.t2, e.fine},
            {e.incertezza_inizio, adattati.incertezza1, adattati.incertezza2, e.incertezza_fine}};
    punti_di_riferimento(f, parola, tipo, p);
    p.t[2] = std::clamp(p.t[2], p.t[1] + 5, p.t[3] - 5);
    // Where a second estimate lies farther from a boundary than its own
    // error says, the distance is its error.
    const std::array<std::size_t, 4> seconde = seconde_stime(f, nucleo, e, tipo, p, adattati);
    for (std::size_t k = 0; k < 4; ++k) {
        p.incertezza[k] = std::max(p.incertezza[k], std::abs(static_cast<double>(seconde[k]) -
                                                             static_cast<double>(p.t[k])));
    }
    Lettura lettura{{},
                    altro_suono_preso(f, tipo, p, livello_voce(parola)),
                    (nucleo.escluso_prima ? 1u : 0u) + (nucleo.escluso_dopo ? 1u : 0u)};
    ParolaSegmentata& risultato = lettura.parola;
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
    return lettura;
}

}  // namespace

platform::Result<ParolaSegmentata> confini_della_parola(const Campioni& campioni,
                                                        std::vector<Indizi>& f,
                                                        const Parola& parola,
                                                        const corpus::Tipo& tipo) {
    using Risultato = platform::Result<ParolaSegmentata>;
    const std::size_t da = parola.inizio > 60 ? parola.inizio - 60 : 0;
    const std::size_t a = std::min(f.size(), parola.fine + 60);
    periodicita_in(campioni, f, da, a);
    const Nucleo nucleo = nucleo_di(f, parola, tipo, da, a, true);
    const platform::Result<Lettura> lettura = nel_nucleo(campioni, f, parola, tipo, nucleo);
    if (!lettura) {
        return Risultato::failure(lettura.reason());
    }
    const auto con_la_caduta = [&](ParolaSegmentata segmentata) {
        segmentata.caduta_ms = caduta_piu_rapida(f, parola);
        return segmentata;
    };
    // A vowel taken from a cough's voice after the word leaves C out of
    // proportion, or a silence or a consonant in a vowel: the strongest
    // island alone, when it makes a word with nothing unlikely in it but
    // the sound left out beside it, is the word.
    if (lettura->altro_suono && nucleo.compagna_dopo_un_rumore) {
        const Nucleo solo = nucleo_di(f, parola, tipo, da, a, false);
        const platform::Result<Lettura> sola = nel_nucleo(campioni, f, parola, tipo, solo);
        if (sola && sola->parola.note.size() == sola->accanto) {
            return con_la_caduta(sola->parola);
        }
    }
    return con_la_caduta(lettura->parola);
}

}  // namespace segmentazione
