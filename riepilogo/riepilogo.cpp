/*
 * Joins tables of segment durations and energy levels into one row per utterance, then sums the
 * rows up as a tab-separated table and as an SVG picture. leggi_tabelle reads the files and hands
 * their texts to leggi_testi, which checks every row and sorts the faulty ones into lists instead
 * of stopping. A value not measured stays an empty optional from the table cell to the statistic,
 * where it is not counted. The picture is made in two steps: the columns and their labels are
 * computed first, since the width they need fixes the size of the drawing, and only then are the
 * panels drawn. Grouped rows are pointers into the caller's vector, which must stay unchanged
 * while they are in use.
 */
#include "riepilogo/riepilogo.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

#include "corpus/lettura.hpp"
#include "corpus/segmenti.hpp"
#include "corpus/tipi.hpp"
#include "grafici/posa.hpp"
#include "grafici/svg.hpp"
#include "misure/misure.hpp"
#include "platform/ascii.hpp"
#include "platform/input_file.hpp"
#include "platform/lists.hpp"

namespace riepilogo {

namespace {

using grafici::numero;
using grafici::Scala;
using grafici::Svg;

// In the order of ValoriDellaPronuncia::durate: the index of a name here is the index of its value
// there, for the table's headings and for the messages of durate_possibili.
const char* const nomi_durate[] = {"V1", "C", "V2", "totale", "C_V1"};
// Index k stands for field k + 2, because field 1 of a row is the utterance's name.
const char* const nomi_energie[] = {"campo2", "campo3", "campo4", "campo5",
                                    "campo6", "campo7", "campo8", "campo9"};

// Lines may end in LF or CR LF. A final newline adds no empty row, but blank lines in between are
// kept: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> righe_di(std::string_view testo) {
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        std::size_t fine = testo.find('\n', inizio);
        fine = fine == std::string::npos ? testo.size() : fine;
        std::string riga(testo.substr(inizio, fine - inizio));
        if (!riga.empty() && riga.back() == '\r') {
            riga.pop_back();
        }
        righe.push_back(riga);
        inizio = fine + 1;
    }
    return righe;
}

// Leading spaces are skipped, then the number must run to the end of the field, so "12.5 " and
// "12,5" are refused. std::from_chars ignores the locale, and a value too large for a double comes
// back as an error.
std::optional<double> numero_di(const std::string& testo) {
    const std::size_t inizio = testo.find_first_not_of(' ');
    if (inizio == std::string::npos) {
        return std::nullopt;
    }
    double valore = 0.0;
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data() + inizio, fine, valore);
    return errore == std::errc() && dove == fine && std::isfinite(valore)
               ? std::optional<double>(valore)
               : std::nullopt;
}

// Copies fields 2 on of `campi` into `valori`; an empty field is a value
// not measured. Why the row cannot be read when a field holds something
// that is no finite number (inf, nan, 0x10).
template <std::size_t N>
platform::Status prendi(const std::vector<std::string>& campi,
                        std::array<std::optional<double>, N>& valori) {
    // A short row leaves the remaining values empty, and columns beyond N are not looked at.
    for (std::size_t k = 0; k < N && k + 1 < campi.size(); ++k) {
        valori[k] = numero_di(campi[k + 1]);
        // numero_di gives nothing both for a blank field and for an unreadable one; only the
        // second is an error, so the field is looked at again.
        if (!valori[k] && campi[k + 1].find_first_not_of(' ') != std::string::npos) {
            return platform::Status::failure("il campo " + std::to_string(k + 2) + " ('" +
                                             platform::excerpt(campi[k + 1], 24) +
                                             "') non e' un numero");
        }
    }
    return platform::done();
}

// The widest level energia writes, in dB: a signed 16-bit number. Field 7
// is no level but a ratio of two, 10^((field 6 - field 5) / 10): never
// negative, and far below 10^20: 200 dB between two windows of 16-bit
// samples.
constexpr double livello_massimo = 32767.0;
// Counted as in the messages, from 1 with the name as field 1, so it is index 5 of the levels.
constexpr std::size_t campo_rapporto = 7;
constexpr double rapporto_massimo = 1e20;

// Why an energy table's row cannot be one that energia wrote: a level, or
// the ratio, beyond what it writes.
platform::Status livelli_possibili(const std::array<std::optional<double>, 8>& livelli) {
    for (std::size_t k = 0; k < livelli.size(); ++k) {
        if (!livelli[k]) {
            continue;
        }
        const double v = *livelli[k];
        // Index 5 gives 5 + 2 = 7, the ratio. It has its own range because a negative level is
        // ordinary while a negative ratio is not possible.
        const bool rapporto = k + 2 == campo_rapporto;
        if (rapporto ? (v < 0.0 || v > rapporto_massimo) : std::fabs(v) > livello_massimo) {
            char testo[128];
            std::snprintf(testo, sizeof testo,
                          rapporto ? "il campo %zu (%g) non e' un rapporto che energia scrive"
                                   : "il campo %zu (%g) va oltre i 32767 dB che energia scrive",
                          k + 2, v);
            return platform::Status::failure(testo);
        }
    }
    return platform::done();
}

// The longest segment durate writes, (65535 samples) · 0.1 ms; the longest
// sum of three; and the largest ratio, a longest consonant over the
// shortest first vowel that has one (0.1 ms).
constexpr double durata_massima_ms = 6553.5;
constexpr std::array<double, 5> massimi = {durata_massima_ms, durata_massima_ms, durata_massima_ms,
                                           3 * durata_massima_ms, durata_massima_ms / 0.1};

// Why a duration table's row cannot be one that durate wrote: a segment,
// their sum or the ratio beyond what the label file's 16-bit samples allow.
platform::Status durate_possibili(const std::array<std::optional<double>, 5>& durate) {
    for (std::size_t k = 0; k < durate.size(); ++k) {
        const double massimo = massimi[k];
        // Both ends are allowed, and an empty value passes.
        if (durate[k] && (*durate[k] < 0.0 || *durate[k] > massimo)) {
            char testo[128];
            std::snprintf(testo, sizeof testo,
                          "il valore %s %g non e' tra 0 e %g, che durate scrive", nomi_durate[k],
                          *durate[k], massimo);
            return platform::Status::failure(testo);
        }
    }
    return platform::done();
}

// Writes three cells whatever is missing, so that the columns stay aligned: one value of 80 gives
// the count 1, then 80.000, then an empty cell for the deviation.
void scrivi_statistica(std::string& testo, const Statistica& s) {
    testo += "\t" + std::to_string(s.n);
    for (const std::optional<double>& v : {s.media, s.ds}) {
        char numero_scritto[64] = "";
        if (v) {
            std::snprintf(numero_scritto, sizeof numero_scritto, "%.3f", *v);
        }
        testo += std::string("\t") + numero_scritto;
    }
}

// The rows of each type, in the order of the rows.
std::map<std::string, std::vector<const ValoriDellaPronuncia*>> per_tipo(
    const std::vector<ValoriDellaPronuncia>& righe) {
    std::map<std::string, std::vector<const ValoriDellaPronuncia*>> gruppi;
    for (const ValoriDellaPronuncia& r : righe) {
        // Pointers to the caller's rows, not copies: they hold only as long as that vector is
        // neither resized nor destroyed.
        gruppi[r.parti.tipo].push_back(&r);
    }
    return gruppi;
}

// The statistic of one column (its value in a row) over `righe`.
template <class Colonna>
Statistica statistica_di(const std::vector<const ValoriDellaPronuncia*>& righe, Colonna colonna) {
    std::vector<std::optional<double>> valori;
    for (const ValoriDellaPronuncia* r : righe) {
        // Empty values are passed on too; statistica leaves them out of the count.
        valori.push_back(colonna(*r));
    }
    return statistica(valori);
}

// One line of 2 + (5 + 8) · 3 = 41 cells. The order of the columns must match the heading that
// tabella_riepilogo writes.
std::string riga_riepilogo(const std::string& tipo, const std::string& parlante,
                           const std::vector<const ValoriDellaPronuncia*>& righe) {
    std::string testo = tipo + "\t" + parlante;
    for (std::size_t k = 0; k < 5; ++k) {
        scrivi_statistica(testo, statistica_di(righe, [k](const ValoriDellaPronuncia& r) {
                              return r.durate[k];
                          }));
    }
    for (std::size_t k = 0; k < 8; ++k) {
        scrivi_statistica(testo, statistica_di(righe, [k](const ValoriDellaPronuncia& r) {
                              return r.energie[k];
                          }));
    }
    return testo + "\n";
}

// The types of the rows, in the pictures' order; with `colonna`, only those
// with a value in that duration column (V1 0, C 1, V2 2, ratio 4).
std::vector<std::string> tipi_di(const std::vector<ValoriDellaPronuncia>& righe,
                                 std::optional<std::size_t> colonna = std::nullopt) {
    // The set removes repeated types; its alphabetical order is then replaced by that of
    // ordine_dei_tipi.
    std::set<std::string> tipi;
    for (const ValoriDellaPronuncia& r : righe) {
        if (!colonna || r.durate[*colonna]) {
            tipi.insert(r.parti.tipo);
        }
    }
    return ordine_dei_tipi({tipi.begin(), tipi.end()});
}

// The speakers of the design first, in its order, then any other.
std::vector<std::string> parlanti_di(const std::vector<ValoriDellaPronuncia>& righe,
                                     const corpus::Disegno& disegno) {
    std::vector<std::string> parlanti;
    for (const std::string& p : disegno.parlanti) {
        if (std::any_of(righe.begin(), righe.end(),
                        [&](const ValoriDellaPronuncia& r) { return r.parti.parlante == p; })) {
            parlanti.push_back(p);
        }
    }
    return parlanti;
}

// Speakers apart in greyscale by luminance, and by the marker's shape.
constexpr const auto& colori_parlanti = grafici::colori_serie;
// Six shapes, picked with the speaker's index modulo 6 in the points and in the legend alike. The
// number 6 is written out there, so a change of length here has to be carried over.
constexpr grafici::Forma forme_parlanti[] = {
    grafici::Forma::cerchio, grafici::Forma::quadrato,      grafici::Forma::triangolo,
    grafici::Forma::rombo,   grafici::Forma::triangolo_giu, grafici::Forma::croce};

// Where each type stands along a panel, in units from 0 to `fine`: a
// singleton and its geminate side by side, the pairs apart.
std::vector<double> posizioni_a_coppie(const std::vector<std::string>& tipi, double& fine) {
    // Relies on the order of ordine_dei_tipi, since only neighbours are compared. A pair followed
    // by a lone type stands at 0.6, 1.6 and 3.2, and `fine` is 3.8.
    std::vector<double> posizioni;
    double cursore = 0.0;
    for (std::size_t i = 0; i < tipi.size(); ++i) {
        const bool coppia =
            i > 0 && corpus::forma_scempia(tipi[i]) == corpus::forma_scempia(tipi[i - 1]);
        // 0.6 is the margin before the first column, 1.0 the step within a pair, 1.6 the step to
        // the next group.
        cursore += i == 0 ? 0.6 : (coppia ? 1.0 : 1.6);
        posizioni.push_back(cursore);
    }
    fine = cursore + 0.6;
    return posizioni;
}

// "n=18", or "n=17-18" when the parts of a bar rest on different counts.
std::string scritta_n(const std::array<Statistica, 3>& parti) {
    // Starts from the first part and not from 0, which would always win as the minimum.
    std::size_t minimo = parti[0].n;
    std::size_t massimo = parti[0].n;
    for (const Statistica& s : parti) {
        minimo = std::min(minimo, s.n);
        massimo = std::max(massimo, s.n);
    }
    return "n=" + std::to_string(minimo) +
           (massimo != minimo ? "-" + std::to_string(massimo) : std::string());
}

// How far below a panel's plot area each line under it stands: the type
// names, the counts, the axis title and the legend.
constexpr double riga_tipi = 18;
constexpr double riga_n = 32;
constexpr double riga_titolo_x = 50;
constexpr double riga_legenda = 68;
const std::string titolo_tipi = "tipo (n: pronunce misurate; baffi: \u00b11 deviazione standard)";

// A panel's columns: its types, and three statistics of each.
struct Colonne {
    std::vector<std::string> tipi;
    // Parallel to `tipi`: stat[i] belongs to tipi[i].
    std::vector<std::array<Statistica, 3>> stat;
};

// The columns of `tipi` over `righe`: for each type the statistics of the
// three values `valore(riga, k)` gives, k from 0 to 2.
template <class Valore>
Colonne colonne_di(const std::vector<ValoriDellaPronuncia>& righe,
                   const std::vector<std::string>& tipi, Valore valore) {
    // The types must come from these same rows: `at` throws for a type that has none.
    const std::map<std::string, std::vector<const ValoriDellaPronuncia*>> gruppi = per_tipo(righe);
    Colonne colonne{tipi, {}};
    for (const std::string& tipo : tipi) {
        std::array<Statistica, 3> s;
        for (std::size_t k = 0; k < 3; ++k) {
            s[k] = statistica_di(gruppi.at(tipo),
                                 [&](const ValoriDellaPronuncia& r) { return valore(r, k); });
        }
        colonne.stat.push_back(s);
    }
    return colonne;
}

// The bars of panel (a): the mean durations of V1, C and V2 per type.
Colonne colonne_durate(const std::vector<ValoriDellaPronuncia>& righe) {
    // A type gets a bar only if some row has its V1. The means of C and V2 may rest on fewer or
    // more rows than that of V1, which is why the count under a bar can be a range.
    return colonne_di(righe, tipi_di(righe, 0),
                      [](const ValoriDellaPronuncia& r, std::size_t k) { return r.durate[k]; });
}

// A bar's total, as written above it: the sum of its parts' means.
std::string scritta_totale(const std::array<Statistica, 3>& parti) {
    // Adds up the means as the bar stacks them, with a missing one as 0, so the figure matches the
    // height drawn. It can differ from the mean of the `totale` column when the parts rest on
    // different rows.
    double base = 0.0;
    for (const Statistica& s : parti) {
        base += s.media.value_or(0.0);
    }
    return numero(base, 0);
}

// The plot area of every panel starts at x = 90 and is 610 px wide, or
// wider when the labels of its columns need it: the picture grows with the
// study, so that no two labels meet whatever the number of types.
constexpr double sinistra_pannelli = 90;
constexpr double larghezza_minima = 610;
constexpr double spazio_tra_scritte = 6;

// The width a panel of types in pairs needs: the unit between two columns
// of a pair as wide as the widest of their labels (the type, the count and,
// with `totale`, the bar's total) and a space.
double larghezza_a_coppie(const Colonne& c, bool totale) {
    double unita = 0.0;
    for (std::size_t i = 0; i < c.tipi.size(); ++i) {
        // The sizes 11, 9 and 10 are the font sizes the panels write these labels with; if one
        // changes there, it must change here as well.
        unita = std::max({unita, grafici::larghezza_testo(c.tipi[i], 11),
                          grafici::larghezza_testo(scritta_n(c.stat[i]), 9),
                          totale ? grafici::larghezza_testo(scritta_totale(c.stat[i]), 10) : 0.0});
    }
    double fine = 0.0;
    posizioni_a_coppie(c.tipi, fine);
    // The closest two columns are one unit apart and their labels are centred, so a unit as wide
    // as the widest label is enough. With a widest label of 40 px and `fine` 3.8 the panel needs
    // 46 · 3.8 = 174.8 px.
    return (unita + spazio_tra_scritte) * fine;
}

// The width panel (b) needs: a column per type as wide as its name and a
// space.
double larghezza_a_colonne(const std::vector<std::string>& tipi) {
    double colonna = 0.0;
    for (const std::string& tipo : tipi) {
        // The size 11 is that of the type names pannello_rapporto writes.
        colonna = std::max(colonna, grafici::larghezza_testo(tipo, 11));
    }
    return (colonna + spazio_tra_scritte) * static_cast<double>(tipi.size());
}

// Draws one stacked bar per type between the heights `alto` and `basso`, with a whisker for each
// part, the count below and the total above. It serves both the panel of the whole study and those
// of the single speakers. Heights are in SVG pixels, which grow downwards, so `alto` is the
// smaller number.
void pannello_durate(Svg& svg, const Colonne& colonne, const std::string& titolo, double alto,
                     double basso, double destra) {
    const std::vector<std::string>& tipi = colonne.tipi;
    const std::vector<std::array<Statistica, 3>>& parti = colonne.stat;
    // Not 0, so that the axis keeps a range when there are no bars.
    double massimo = 1.0;
    for (const std::array<Statistica, 3>& s : parti) {
        double cima = 0.0;
        for (const Statistica& parte : s) {
            cima += parte.media.value_or(0.0);
            // Every part's whisker is checked, not only the last, because a wide one lower down
            // can rise above the whole bar. Means 80, 120, 90 with deviations 10, 30, 5 reach 90,
            // 230 and 295, so the maximum is 295.
            massimo = std::max(massimo, cima + parte.ds.value_or(0.0));
        }
    }
    const std::vector<double> tacche_y = grafici::tacche(0, massimo * 1.08);
    // Value 0 lies at `basso` and the maximum at `alto`, which turns the axis upwards. The axis
    // reaches the last tick when that lies past the 8% margin.
    const Scala y{0, std::max(massimo * 1.08, tacche_y.back()), basso, alto};
    const Scala x{0, 1, sinistra_pannelli, destra};
    svg.scritta(90, alto - 20, titolo, "font-weight:bold");
    grafici::assi(svg, x, y, {}, tacche_y, "", "durata media (ms)");
    svg.scritta((x.a_min + x.a_max) / 2, basso + riga_titolo_x, titolo_tipi, "", "middle");
    double fine = 0.0;
    const std::vector<double> posizioni = posizioni_a_coppie(tipi, fine);
    // Pixels per unit of posizioni_a_coppie. The caller's panel width is at least what
    // larghezza_a_coppie asks for, so a unit holds the widest label.
    const double scala_x = (x.a_max - x.a_min) / fine;
    // Less than a unit, so that the bars of a pair keep a gap of 0.2 between them.
    const double larghezza = 0.8 * scala_x;
    for (std::size_t i = 0; i < tipi.size(); ++i) {
        const double centro = x.a_min + posizioni[i] * scala_x;
        double base = 0.0;
        // The highest pixel reached by the bar or its whiskers; being higher means a smaller y,
        // hence std::min from the bottom up.
        double cima = basso;
        for (std::size_t k = 0; k < 3; ++k) {
            const double media = parti[i][k].media.value_or(0.0);
            // An SVG rectangle starts from its upper edge, so y is taken at the part's top and the
            // height is the bottom's pixel minus the top's.
            svg.rettangolo(centro - larghezza / 2, y(base + media), larghezza,
                           y(base) - y(base + media),
                           std::string("fill:") + grafici::colori_vcv[k] + ";stroke:#333333");
            // Raised before the whisker is drawn: the whisker is centred on the upper edge of its
            // part, not on the lower one.
            base += media;
            cima = std::min(cima, y(base));
            if (const std::optional<double> ds = parti[i][k].ds) {
                // Shifted by -1/4, 0 and +1/4 of the bar's width for V1, C and V2, so that
                // whiskers reaching into a neighbouring part do not cover each other.
                const double bx = centro + (static_cast<double>(k) - 1.0) * larghezza / 4;
                grafici::baffo(svg, bx, y(base - *ds), y(base + *ds));
                cima = std::min(cima, y(base + *ds));
            }
        }
        svg.scritta(centro, basso + riga_tipi, tipi[i], "font-size:11px", "middle");
        svg.scritta(centro, basso + riga_n, scritta_n(parti[i]), "font-size:9px", "middle");
        // Placed above the highest whisker and not just above the bar, so the two do not overlap.
        svg.scritta(centro, cima - 4, scritta_totale(parti[i]), "font-size:10px", "middle");
    }
    const auto& nomi = corpus::nomi_dei_segmenti;
    for (std::size_t k = 0; k < 3; ++k) {
        // Counted from the top in reverse, V2 first and V1 last, as the parts are stacked in the
        // bar.
        const double ly = alto + 20.0 * static_cast<double>(2 - k);
        svg.rettangolo(destra + 15, ly - 10, 14, 14,
                       std::string("fill:") + grafici::colori_vcv[k] + ";stroke:#333333");
        svg.scritta(destra + 35, ly + 1, nomi[k], "");
    }
}

// Draws one marker per measured ratio, grouped by type and spread by speaker, with a line at each
// type's mean. `tipi` has to come from these rows, because their groups are looked up with `at`.
void pannello_rapporto(Svg& svg, const std::vector<ValoriDellaPronuncia>& righe,
                       const std::vector<std::string>& tipi,
                       const std::vector<std::string>& parlanti, double alto, double basso,
                       double destra) {
    // Keeps the axis from collapsing when no ratio is present or all are tiny.
    double massimo = 0.5;
    for (const ValoriDellaPronuncia& r : righe) {
        massimo = std::max(massimo, r.durate[4].value_or(0.0));
    }
    const std::vector<double> tacche_y = grafici::tacche(0, massimo * 1.1);
    const Scala y{0, std::max(massimo * 1.1, tacche_y.back()), basso, alto};
    // One unit per type, evenly spaced rather than in pairs. At least 1, because `passo` divides
    // by this range.
    const Scala x{0, static_cast<double>(std::max<std::size_t>(tipi.size(), 1)), sinistra_pannelli,
                  destra};
    svg.scritta(90, alto - 20, "(b) Rapporto C/V1 di ogni pronuncia, per tipo (linea: la media)",
                "font-weight:bold");
    grafici::assi(svg, x, y, {}, tacche_y, "tipo", "C/V1 (durata della consonante / di V1)");
    const double passo = (x.a_max - x.a_min) / x.da_max;
    const std::map<std::string, std::vector<const ValoriDellaPronuncia*>> gruppi = per_tipo(righe);
    constexpr double raggio = 4;
    for (std::size_t i = 0; i < tipi.size(); ++i) {
        // The middle of the type's unit: 0.5 for the first, 1.5 for the second.
        const double centro = x(static_cast<double>(i) + 0.5);
        std::vector<std::optional<double>> valori;
        // A new swarm for each type, bounded to 45% of the column on either side of its centre.
        grafici::Sciame sciame(raggio, centro - passo * 0.45, centro + passo * 0.45);
        for (const ValoriDellaPronuncia* riga : gruppi.at(tipi[i])) {
            const ValoriDellaPronuncia& r = *riga;
            // A row without a ratio leaves no marker and does not enter the mean.
            if (!r.durate[4]) {
                continue;
            }
            valori.push_back(r.durate[4]);
            const auto p = static_cast<std::size_t>(
                std::find(parlanti.begin(), parlanti.end(), r.parti.parlante) - parlanti.begin());
            // Gives each speaker a lane within 80% of the column, symmetric about its centre. With
            // 3 speakers and a column of 100 px the lanes lie at -26.7, 0 and +26.7 px.
            const double scarto =
                (static_cast<double>(p) - (static_cast<double>(parlanti.size()) - 1) / 2) * passo *
                0.8 / static_cast<double>(std::max<std::size_t>(parlanti.size(), 1));
            const double py = y(*r.durate[4]);
            svg.simbolo(forme_parlanti[p % 6], sciame.colloca(centro + scarto, py), py, raggio,
                        std::string("fill:") + colori_parlanti[p % 6] + ";stroke:#000000");
        }
        // The mean of exactly the values plotted above; without any, no line is drawn.
        if (const std::optional<double> media = statistica(valori).media) {
            svg.linea(centro - passo * 0.4, y(*media), centro + passo * 0.4, y(*media),
                      "stroke:#000000;stroke-width:2.5");
        }
        svg.scritta(centro, basso + riga_tipi, tipi[i], "font-size:11px", "middle");
    }
    // Index, shape and colour are chosen as for the points, so both follow the order of
    // `parlanti`.
    for (std::size_t p = 0; p < parlanti.size(); ++p) {
        const double ly = alto + 18.0 * static_cast<double>(p);
        svg.simbolo(forme_parlanti[p % 6], destra + 22, ly, 4,
                    std::string("fill:") + colori_parlanti[p % 6] + ";stroke:#000000");
        svg.scritta(destra + 35, ly + 4, parlanti[p], "");
    }
}

// The energy fields the panel shows: the index in ValoriDellaPronuncia::energie, the marker
// and colour, and the name in the legend.
// Its shapes are none of the speakers' in panel (b), so that no marker
// reads as a speaker's.
struct SerieEnergia {
    int campo;  // 2 to 9
    grafici::Forma forma;
    const char* colore;

    // The index in ValoriDellaPronuncia::energie.
    std::size_t indice() const { return static_cast<std::size_t>(campo - 2); }
    // The name in the legend: "campo 8: banda 2000-5000 Hz".
    std::string nome() const {
        return "campo " + std::to_string(campo) + ": " + misure::campo(campo).nome;
    }
};
// The position in this array is the k of colonne_energie and of the statistics pannello_energie
// draws. Reordering it changes both together, but the panel's title and notes name the fields in
// words.
constexpr std::array<SerieEnergia, 3> serie_energia = {
    SerieEnergia{2, grafici::Forma::stella, grafici::colori_serie[0]},
    SerieEnergia{8, grafici::Forma::piu, grafici::colori_serie[1]},
    SerieEnergia{9, grafici::Forma::esagono, grafici::colori_serie[2]}};

// The markers of panel (c): the mean levels of fields 2, 8 and 9 per type.
Colonne colonne_energie(const std::vector<ValoriDellaPronuncia>& righe) {
    // Without a column filter, so a type that has only durations still gets its place here, with
    // "n=0" under it and no marker.
    return colonne_di(righe, tipi_di(righe), [](const ValoriDellaPronuncia& r, std::size_t k) {
        return r.energie[serie_energia[k].indice()];
    });
}

// Draws for each type up to three markers side by side, one per energy field, with whiskers of one
// standard deviation. Unlike the bars, the axis does not start from 0: levels may be negative, so
// the range comes from the data.
void pannello_energie(Svg& svg, const Colonne& colonne, double alto, double basso, double destra) {
    const std::vector<std::string>& tipi = colonne.tipi;
    const std::vector<std::array<Statistica, 3>>& stat = colonne.stat;
    // Starts inverted, so that the first mean found sets both ends.
    double minimo = std::numeric_limits<double>::infinity();
    double massimo = -std::numeric_limits<double>::infinity();
    for (const std::array<Statistica, 3>& serie : stat) {
        for (const Statistica& s : serie) {
            if (s.media) {
                minimo = std::min(minimo, *s.media - s.ds.value_or(0.0));
                massimo = std::max(massimo, *s.media + s.ds.value_or(0.0));
            }
        }
    }
    // Without any mean the bounds are still +infinity and -infinity, and the first test fails; the
    // second catches a range too wide for a double. Both fall back to 0-1, so that the axis has
    // finite ends.
    if (!(minimo <= massimo) || !std::isfinite(massimo - minimo)) {
        minimo = 0.0;
        massimo = 1.0;
    }
    // At least 1 dB on each side: a single mean of 60 without a deviation gives an axis of at
    // least 59 to 61 instead of one of no height.
    const double margine = std::max((massimo - minimo) * 0.08, 1.0);
    const std::vector<double> tacche_y = grafici::tacche(minimo - margine, massimo + margine);
    // Widened to the outermost ticks where these lie beyond the margins.
    const Scala y{std::min(minimo - margine, tacche_y.front()),
                  std::max(massimo + margine, tacche_y.back()), basso, alto};
    const Scala x{0, 1, sinistra_pannelli, destra};
    svg.scritta(90, alto - 20,
                "(c) Livelli medi per tipo: campo 2 e i livelli di banda e totale (campi 8 e 9)",
                "font-weight:bold");
    grafici::assi(svg, x, y, {}, tacche_y, "", "livello medio (dB)");
    svg.scritta((x.a_min + x.a_max) / 2, basso + riga_titolo_x, titolo_tipi, "", "middle");
    double fine = 0.0;
    const std::vector<double> posizioni = posizioni_a_coppie(tipi, fine);
    const double scala_x = (x.a_max - x.a_min) / fine;
    for (std::size_t i = 0; i < tipi.size(); ++i) {
        const double centro = x.a_min + posizioni[i] * scala_x;
        for (std::size_t k = 0; k < 3; ++k) {
            const Statistica& s = stat[i][k];
            // A missing mean is left out here, whereas in a stacked bar it counts as 0: a level of
            // 0 dB would be a real reading.
            if (!s.media) {
                continue;
            }
            // A quarter of a unit to the left, at the centre and to the right, so that near-equal
            // levels stay apart.
            const double sx = centro + (static_cast<double>(k) - 1.0) * scala_x * 0.25;
            if (s.ds) {
                grafici::baffo(svg, sx, y(*s.media - *s.ds), y(*s.media + *s.ds));
            }
            svg.simbolo(serie_energia[k].forma, sx, y(*s.media), 3.5,
                        std::string("fill:") + serie_energia[k].colore + ";stroke:#000000");
        }
        svg.scritta(centro, basso + riga_tipi, tipi[i], "font-size:11px", "middle");
        svg.scritta(centro, basso + riga_n, scritta_n(stat[i]), "font-size:9px", "middle");
    }
    double lx = 90;
    for (const SerieEnergia& s : serie_energia) {
        svg.simbolo(s.forma, lx + 4, basso + riga_legenda - 4, 3.5,
                    std::string("fill:") + s.colore + ";stroke:#000000");
        svg.scritta(lx + 12, basso + riga_legenda, s.nome(), "font-size:11px");
        // Moves on by the name's width plus 24 px: 12 from the marker to its text and 12 of space
        // before the next entry.
        lx += 24 + grafici::larghezza_testo(s.nome(), 11);
    }
    svg.scritta(90, basso + riga_legenda + 16,
                "I campi 8 e 9 seguono la convenzione di energia: ogni passo di 3/8 dB dello "
                "spettro",
                "font-size:11px");
    svg.scritta(90, basso + riga_legenda + 30,
                "vi conta il doppio (3/4 dB), quindi non sono sulla scala del campo 2.",
                "font-size:11px");
}

}  // namespace

// Count, mean and sample standard deviation of the values present, in two passes. For 10, 14 and
// an empty value the count is 2, the mean 12 and the deviation sqrt((4 + 4) / 1) = 2.828.
Statistica statistica(const std::vector<std::optional<double>>& valori) {
    Statistica s;
    double somma = 0.0;
    for (const std::optional<double>& v : valori) {
        if (v) {
            ++s.n;
            somma += *v;
        }
    }
    // The mean stays empty, not 0, so that the table shows a blank cell.
    if (s.n == 0) {
        return s;
    }
    s.media = somma / static_cast<double>(s.n);
    if (!std::isfinite(*s.media)) {  // values so large that their sum has no value
        // The count is kept: callers have to test the mean itself and not infer it from n.
        s.media.reset();
        return s;
    }
    // One value has no spread, and n - 1 would divide by zero; the deviation stays empty and no
    // whisker is drawn.
    if (s.n > 1) {
        double quadrati = 0.0;
        for (const std::optional<double>& v : valori) {
            if (v) {
                quadrati += (*v - *s.media) * (*v - *s.media);
            }
        }
        const double ds = std::sqrt(quadrati / static_cast<double>(s.n - 1));
        // Squares can overflow even when the mean is finite; then only the deviation is left out.
        if (std::isfinite(ds)) {
            s.ds = ds;
        }
    }
    return s;
}

// Sorts by the single form first and puts the type equal to its own single form before the others,
// since false sorts before true. So appa, ata, apa becomes apa, appa, ata, which is the adjacency
// posizioni_a_coppie needs.
std::vector<std::string> ordine_dei_tipi(const std::vector<std::string>& tipi) {
    std::vector<std::string> ordinati = tipi;
    std::sort(ordinati.begin(), ordinati.end(), [](const std::string& a, const std::string& b) {
        return std::pair(corpus::forma_scempia(a), a != corpus::forma_scempia(a)) <
               std::pair(corpus::forma_scempia(b), b != corpus::forma_scempia(b));
    });
    return ordinati;
}

// Gathers the texts of the duration tables and of the one energy table, then leaves their reading
// to leggi_testi. A file that cannot be read is listed with its reason and the others still count.
Tabelle leggi_tabelle(const platform::Directory& cartella, const corpus::Disegno& disegno) {
    TestiTabelle testi;
    std::vector<std::string> illeggibili;
    for (const platform::Entry* tabella : cartella.files_with_extension(".DUR")) {
        if (platform::Result<std::string> testo =
                platform::read_whole_file(cartella, tabella->name)) {
            testi.durate.emplace_back(tabella->name, std::move(*testo));
        } else {
            illeggibili.push_back(platform::printable(tabella->name) + ": " + testo.reason());
        }
    }
    const platform::Entry* energie = cartella.resolve_entry(corpus::nome_tabella_energie);
    // The energy table is optional: if it is missing, or the name belongs to something other than
    // a regular file, it is passed over without a message.
    if (energie != nullptr && energie->kind == platform::EntryKind::regular) {
        if (platform::Result<std::string> testo =
                platform::read_whole_file(cartella, energie->name)) {
            testi.energie = std::move(*testo);
        } else {
            illeggibili.push_back(platform::printable(energie->name) + ": " + testo.reason());
        }
    }
    Tabelle tabelle = leggi_testi(testi, disegno);
    // Set after leggi_testi, because that function returns a new Tabelle which knows nothing of
    // files.
    tabelle.illeggibili = std::move(illeggibili);
    for (const auto& [nome, testo] : testi.durate) {
        // Lists only the tables whose text was read; the unreadable ones are already in
        // `illeggibili`.
        tabelle.file.push_back(nome);
    }
    if (testi.energie) {
        // The pointer cannot be null here, since the text is set only inside the test on it above.
        tabelle.file.push_back(energie->name);
    }
    return tabelle;
}

// Joins duration and energy rows by utterance name. Each row passes in turn through number
// parsing, the range check, the duplicate check and the splitting of its name; the first failure
// decides which list it ends in. An utterance may appear in one kind of table alone, and its other
// values then stay empty.
Tabelle leggi_testi(const TestiTabelle& testi, const corpus::Disegno& disegno) {
    Tabelle tabelle;
    // Being sorted, the map also fixes the order of the resulting rows, whatever the order of the
    // tables.
    std::map<std::string, ValoriDellaPronuncia>
        per_nome;  // by name in small letters: names match case-blind
    // Finds or creates the utterance's row. A name that does not fit the design goes into `fuori`
    // and creates nothing. The pointer stays valid while further rows are added, because a
    // std::map does not move its elements.
    const auto riga_di = [&](const std::string& nome) -> ValoriDellaPronuncia* {
        const std::optional<corpus::NomePronuncia> parti = corpus::scomponi_nome(nome, disegno);
        if (!parti) {
            tabelle.fuori.push_back(nome);
            return nullptr;
        }
        ValoriDellaPronuncia& r = per_nome[platform::to_lower_ascii(nome)];
        // An empty name marks a row just created; the spelling met first is the one kept.
        if (r.nome.empty()) {
            r.nome = nome;
            r.parti = *parti;
        }
        return &r;
    };
    // Where each utterance's row was first met, duration and energy apart:
    // a name twice (in apa.DUR, or in apa.DUR and APA.DUR) is named, and
    // counts once.
    std::map<std::string, std::string> durate_da;
    // The first row of each utterance; a second is refused.
    const auto unica = [&](std::map<std::string, std::string>& viste, const std::string& tabella,
                           const std::string& nome) {
        // emplace leaves an existing entry untouched, so `prima` still names the table where the
        // utterance was first met, which the message then reports.
        const auto [prima, nuova] = viste.emplace(platform::to_lower_ascii(nome), tabella);
        return nuova
                   ? platform::done()
                   : platform::Status::failure("la pronuncia ha gia' una riga in " + prima->second);
    };
    const auto rifiuta = [&](const std::string& tabella, const std::string& nome,
                             const std::string& perche) {
        tabelle.rifiutate.push_back(tabella + ", riga " + platform::printable(nome) + ": " +
                                    perche);
    };
    for (const auto& [nome, testo] : testi.durate) {
        ++tabelle.lette;
        for (const std::string& riga : righe_di(testo)) {
            const std::vector<std::string> campi = platform::split(riga, '\t');
            std::array<std::optional<double>, 5> durate;
            platform::Status letta = prendi(campi, durate);
            if (letta) {
                letta = durate_possibili(durate);
            }
            // Only after the row's numbers have passed: a refused row does not claim the name, and
            // a good one further on can still count. The reverse order would lose both.
            if (letta && !campi[0].empty()) {
                letta = unica(durate_da, nome, campi[0]);
            }
            if (!letta) {
                rifiuta(nome, campi[0], letta.reason());
            } else if (ValoriDellaPronuncia* r = campi[0].empty() ? nullptr : riga_di(campi[0])) {
                r->durate = durate;
            }
        }
    }
    if (testi.energie) {
        ++tabelle.lette;
        // Kept apart from durate_da, or every utterance with both durations and energies would
        // count as a duplicate.
        std::map<std::string, std::string> energie_da;
        const std::vector<std::string> righe = righe_di(*testi.energie);
        // Starts from 1 to skip the heading; the duration tables are read from their first line.
        for (std::size_t k = 1; k < righe.size(); ++k) {
            const std::vector<std::string> campi = platform::split(righe[k], '\t');
            std::array<std::optional<double>, 8> livelli;
            platform::Status letta = prendi(campi, livelli);
            if (letta) {
                letta = livelli_possibili(livelli);
            }
            if (letta && !campi[0].empty()) {
                letta = unica(energie_da, corpus::nome_tabella_energie, campi[0]);
            }
            if (!letta) {
                rifiuta(corpus::nome_tabella_energie, campi[0], letta.reason());
            } else if (ValoriDellaPronuncia* r = campi[0].empty() ? nullptr : riga_di(campi[0])) {
                r->energie = livelli;
            }
        }
    }
    // A row may name its utterance and leave every cell blank; such an utterance is listed apart,
    // so that it does not swell the number of utterances in the picture's title.
    const auto ha_numeri = [](const ValoriDellaPronuncia& r) {
        return std::any_of(r.durate.begin(), r.durate.end(), [](const auto& v) { return v; }) ||
               std::any_of(r.energie.begin(), r.energie.end(), [](const auto& v) { return v; });
    };
    for (auto& [chiave, riga] : per_nome) {
        if (ha_numeri(riga)) {
            tabelle.righe.push_back(std::move(riga));
        } else {
            tabelle.senza_numeri.push_back(riga.nome);
        }
    }
    return tabelle;
}

// Writes one line per speaker and one for all speakers together, type after type. The heading
// repeats count, mean and deviation for every column, in the order riga_riepilogo fills them.
std::string tabella_riepilogo(const std::vector<ValoriDellaPronuncia>& righe) {
    std::string testo = "tipo\tparlante";
    for (const char* nome : nomi_durate) {
        testo += std::string("\tn_") + nome + "\tmedia_" + nome + "\tds_" + nome;
    }
    for (const char* nome : nomi_energie) {
        testo += std::string("\tn_") + nome + "\tmedia_" + nome + "\tds_" + nome;
    }
    testo += "\n";
    const std::map<std::string, std::vector<const ValoriDellaPronuncia*>> gruppi = per_tipo(righe);
    for (const std::string& tipo : tipi_di(righe)) {
        const std::vector<const ValoriDellaPronuncia*>& del_tipo = gruppi.at(tipo);
        // Sorted by the speaker's name, not by the order of the design that the picture follows.
        std::map<std::string, std::vector<const ValoriDellaPronuncia*>> per_parlante;
        for (const ValoriDellaPronuncia* r : del_tipo) {
            per_parlante[r->parti.parlante].push_back(r);
        }
        for (const auto& [parlante, sue] : per_parlante) {
            testo += riga_riepilogo(tipo, parlante, sue);
        }
        // Computed from the type's single values, not from the speakers' means, so a speaker with
        // more utterances weighs more.
        testo += riga_riepilogo(tipo, "tutti", del_tipo);
    }
    return testo;
}

// Computes all the columns, takes the greatest width any panel needs, and then draws the three
// common panels and, with `per_parlante`, one of durations for each speaker below them.
std::string disegna_riepilogo(const std::vector<ValoriDellaPronuncia>& righe,
                              const corpus::Disegno& disegno, bool per_parlante) {
    const std::vector<std::string> parlanti = parlanti_di(righe, disegno);
    const Colonne durate = colonne_durate(righe);
    const Colonne energie = colonne_energie(righe);
    // Column 4 is the ratio C/V1: types without a single ratio get no place in panel (b).
    const std::vector<std::string> tipi_rapporto = tipi_di(righe, 4);
    std::vector<Colonne> di_ciascuno;
    if (per_parlante) {
        for (const std::string& parlante : parlanti) {
            // Copies of the speaker's rows. They may go at the end of the loop because Colonne
            // keeps type names and statistics, no pointers to rows.
            std::vector<ValoriDellaPronuncia> sue;
            std::copy_if(
                righe.begin(), righe.end(), std::back_inserter(sue),
                [&](const ValoriDellaPronuncia& r) { return r.parti.parlante == parlante; });
            // One entry per speaker in the order of `parlanti`, which the titles below rely on
            // when they use the same index.
            di_ciascuno.push_back(colonne_durate(sue));
        }
    }
    double larghezza =
        std::max({larghezza_minima, larghezza_a_coppie(durate, true),
                  larghezza_a_coppie(energie, false), larghezza_a_colonne(tipi_rapporto)});
    for (const Colonne& sue : di_ciascuno) {
        // All panels share one width, so a speaker's longer label widens the common ones too.
        larghezza = std::max(larghezza, larghezza_a_coppie(sue, true));
    }
    const double destra = sinistra_pannelli + larghezza;
    // Panel (c) ends at 980 and its last note stands 68 + 30 px lower, at 1078, so the speakers'
    // panels can begin from 1110.
    constexpr double altezza_comune = 1110;
    constexpr double altezza_pannello = 330;
    const double altezza =
        altezza_comune + altezza_pannello * static_cast<double>(di_ciascuno.size());
    // The legends stand right of the panels, in 100 px.
    Svg svg(destra + 100, altezza);
    svg.scritta((destra + 100) / 2, 26,
                "Riepilogo dello studio: " + std::to_string(righe.size()) + " pronunce",
                "font-size:18px;font-weight:bold", "middle");
    pannello_durate(svg, durate, "(a) Durate medie di V1, C e V2 per tipo", 80, 320, destra);
    pannello_rapporto(svg, righe, tipi_rapporto, parlanti, 420, 660, destra);
    pannello_energie(svg, energie, 760, 980, destra);
    // The 60 px leave room for the title, written 20 px above the plot area. Each plot is 200 px
    // high with its axis title 50 px below, which fits in the step of 330: the first runs from
    // 1170 to 1370, the second starts at 1500.
    double alto = altezza_comune + 60;
    for (std::size_t p = 0; p < di_ciascuno.size(); ++p) {
        pannello_durate(svg, di_ciascuno[p],
                        "Parlante " + parlanti[p] + ": durate medie di V1, C e V2 per tipo", alto,
                        alto + 200, destra);
        alto += altezza_pannello;
    }
    return svg.testo();
}

}  // namespace riepilogo
