/*
 * Builds SVG pictures as text. The drawing methods of Svg append elements to one string in call
 * order, so a later shape paints over an earlier one, and testo() wraps that string in a header, a
 * white background and the closing tag without changing it. Coordinates are formatted by numero
 * and labels escaped by testo_xml, while style and anchor strings go in as given. For axes, tacche
 * picks the values, a Scala places them and assi draws them on an Svg.
 */
#include "grafici/svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace grafici {

// The result is not scanned again, so text that is already escaped gets escaped twice: &lt;
// becomes &amp;lt;. Callers pass raw text.
std::string testo_xml(const std::string& testo) {
    std::string scritto;
    for (char c : testo) {
        switch (c) {
            case '&':
                scritto += "&amp;";
                break;
            case '<':
                scritto += "&lt;";
                break;
            case '>':
                scritto += "&gt;";
                break;
            case '"':
                scritto += "&quot;";
                break;
            // Without the cast, UTF-8 bytes would be negative where char is signed, count as below
            // 32 and turn into '?'. Tabs and newlines do become '?'.
            default:
                // Control bytes have no place in XML text.
                scritto += static_cast<unsigned char>(c) < 32 ? '?' : c;
        }
    }
    return scritto;
}

std::string numero(double valore, int decimali) {
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.*f", decimali, valore);
    std::string scritto = testo;
    // With `decimali` 0 there is no point, and the zeros of 100 belong to the value, so trimming
    // is only for text with a point.
    if (scritto.find('.') != std::string::npos) {
        scritto.erase(scritto.find_last_not_of('0') + 1);
        if (scritto.back() == '.') {
            scritto.pop_back();
        }
    }
    // A small negative value such as -0.001 prints as -0.00 and is trimmed to -0.
    return scritto == "-0" ? "0" : scritto;
}

std::vector<double> tacche(double minimo, double massimo, int quanti) {
    std::vector<double> valori;
    // The negated comparison also catches NaN, which a plain massimo <= minimo would let through.
    if (!(massimo > minimo) || quanti < 1 || !std::isfinite(massimo - minimo)) {
        return {minimo};
    }
    const double grezzo = (massimo - minimo) / quanti;
    // The power of ten at or below the raw step. For 0 to 7 with `quanti` 5 the raw step is 1.4
    // and the power 1; factor 1 is too small, 2 is enough, and the ticks are 0, 2, 4, 6.
    const double potenza = std::pow(10.0, std::floor(std::log10(grezzo)));
    double passo = potenza;
    for (double fattore : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        passo = fattore * potenza;
        if (passo >= grezzo) {
            break;
        }
    }
    // Starts at the first multiple of the step not below `minimo`. The small tolerance keeps a
    // last tick that repeated addition has pushed just past `massimo`.
    for (double v = std::ceil(minimo / passo) * passo; v <= massimo + passo * 1e-9; v += passo) {
        valori.push_back(std::abs(v) < passo * 1e-9 ? 0.0 : v);
    }
    // A step wider than the range can miss it: 1 to 9 with `quanti` 1 gives step 10, whose first
    // multiple is already outside.
    if (valori.empty()) {
        valori.push_back(minimo);
    }
    return valori;
}

double larghezza_testo(const std::string& testo, double corpo, bool grassetto) {
    // Characters, not bytes: a UTF-8 continuation byte starts none.
    const auto caratteri =
        static_cast<double>(std::count_if(testo.begin(), testo.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return caratteri * corpo * (grassetto ? 0.66 : 0.6);
}

Riquadro riquadro_testo(double x, double y, const std::string& testo, double corpo, bool grassetto,
                        const std::string& ancora) {
    const double l = larghezza_testo(testo, corpo, grassetto);
    // Any anchor other than middle or end counts as start.
    const double sinistra = ancora == "middle" ? x - l / 2 : ancora == "end" ? x - l : x;
    // y is the baseline and grows downwards. Four characters at size 10, not bold, centred on
    // (100, 50) are 24 wide and give the box 88 to 112 by 40 to 52.5.
    return {sinistra, y - corpo, sinistra + l, y + corpo / 4};
}

bool si_sovrappongono(const Riquadro& a, const Riquadro& b) {
    // Strict comparisons: boxes that only share an edge do not overlap.
    return a.sinistra < b.destra && b.sinistra < a.destra && a.alto < b.basso && b.alto < a.basso;
}

Svg::Svg(double larghezza, double altezza) : larghezza_(larghezza), altezza_(altezza) {}

void Svg::rettangolo(double x, double y, double l, double a, const std::string& stile) {
    corpo_ += "<rect x=\"" + numero(x) + "\" y=\"" + numero(y) + "\" width=\"" + numero(l) +
              "\" height=\"" + numero(a) + "\" style=\"" + stile + "\"/>\n";
}

void Svg::linea(double x1, double y1, double x2, double y2, const std::string& stile) {
    corpo_ += "<line x1=\"" + numero(x1) + "\" y1=\"" + numero(y1) + "\" x2=\"" + numero(x2) +
              "\" y2=\"" + numero(y2) + "\" style=\"" + stile + "\"/>\n";
}

void Svg::spezzata(const std::vector<std::pair<double, double>>& punti, const std::string& stile) {
    corpo_ += "<polyline points=\"";
    for (const auto& [x, y] : punti) {
        corpo_ += numero(x, 1) + "," + numero(y, 1) + " ";
    }
    // SVG fills a polyline black by default. The fill:none comes first, so a fill in `stile` would
    // override it.
    corpo_ += "\" style=\"fill:none;" + stile + "\"/>\n";
}

void Svg::scritta(double x, double y, const std::string& testo, const std::string& stile,
                  const char* ancora) {
    corpo_ += "<text x=\"" + numero(x) + "\" y=\"" + numero(y) + "\" text-anchor=\"" + ancora +
              "\" style=\"" + stile + "\">" + testo_xml(testo) + "</text>\n";
}

void Svg::scritta_verticale(double x, double y, const std::string& testo) {
    // The rotation is about (x, y) itself; without that centre the text would swing around the
    // picture's origin.
    corpo_ += "<text x=\"" + numero(x) + "\" y=\"" + numero(y) + "\" transform=\"rotate(-90 " +
              numero(x) + " " + numero(y) + ")\" text-anchor=\"middle\">" + testo_xml(testo) +
              "</text>\n";
}

void Svg::simbolo(Forma forma, double x, double y, double r, const std::string& stile) {
    // Corners are given in units of `r` from the centre, with negative dy above it.
    const auto poligono = [&](const std::vector<std::pair<double, double>>& punti) {
        corpo_ += "<polygon points=\"";
        for (const auto& [dx, dy] : punti) {
            corpo_ += numero(x + dx * r) + "," + numero(y + dy * r) + " ";
        }
        corpo_ += "\" style=\"" + stile + "\"/>\n";
    };
    // A turn of 2 * `punte` corners, at the radius and at `interno` of it
    // in turn: a star, or with `interno` 1 a regular polygon.
    const auto giro = [](int punte, double interno) {
        std::vector<std::pair<double, double>> punti;
        for (int k = 0; k < 2 * punte; ++k) {
            // Starting a quarter turn back puts the first corner at the top; with 5 points the
            // corners follow every 36 degrees.
            const double angolo = std::numbers::pi * k / punte - std::numbers::pi / 2;
            const double d = k % 2 == 0 ? 1.0 : interno;
            punti.emplace_back(d * std::cos(angolo), d * std::sin(angolo));
        }
        return punti;
    };
    switch (forma) {
        case Forma::cerchio:
            corpo_ += "<circle cx=\"" + numero(x) + "\" cy=\"" + numero(y) + "\" r=\"" + numero(r) +
                      "\" style=\"" + stile + "\"/>\n";
            break;
        case Forma::quadrato:
            rettangolo(x - r, y - r, 2 * r, 2 * r, stile);
            break;
        case Forma::triangolo:
            poligono({{0, -1}, {1, 1}, {-1, 1}});
            break;
        case Forma::rombo:
            poligono({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
            break;
        case Forma::triangolo_giu:
            poligono({{-1, -1}, {1, -1}, {0, 1}});
            break;
        case Forma::croce:
            // The width is appended because the last declaration wins over one in `stile`. These
            // are lines, so `stile` needs a stroke colour: a fill alone shows nothing.
            linea(x - r, y - r, x + r, y + r, stile + ";stroke-width:2");
            linea(x - r, y + r, x + r, y - r, stile + ";stroke-width:2");
            break;
        case Forma::stella:
            poligono(giro(5, 0.45));
            break;
        case Forma::piu:
            poligono({{-0.35, -1},
                      {0.35, -1},
                      {0.35, -0.35},
                      {1, -0.35},
                      {1, 0.35},
                      {0.35, 0.35},
                      {0.35, 1},
                      {-0.35, 1},
                      {-0.35, 0.35},
                      {-1, 0.35},
                      {-1, -0.35},
                      {-0.35, -0.35}});
            break;
        case Forma::esagono:
            poligono(giro(3, 1.0));
            break;
    }
}

std::string Svg::testo() const {
    // The viewBox equals the size, so one unit is one pixel. Text with an empty style, like the
    // axis labels, inherits the 12px font set here.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           numero(larghezza_) + "\" height=\"" + numero(altezza_) + "\" viewBox=\"0 0 " +
           numero(larghezza_) + " " + numero(altezza_) +
           "\" style=\"font-family:sans-serif;font-size:12px\">\n"
           "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" style=\"fill:white\"/>\n" +
           corpo_ + "</svg>\n";
}

// The caller leaves room around the panel: the titles sit 36 below and 48 to the left of the axes.
void assi(Svg& svg, const Scala& x, const Scala& y, const std::vector<double>& tacche_x,
          const std::vector<double>& tacche_y, const std::string& titolo_x,
          const std::string& titolo_y) {
    const std::string tratto = "stroke:black;stroke-width:1";
    // The horizontal axis lies at y.a_min, the panel's bottom, so the y scale runs backwards in
    // the picture, for example a_min 300 and a_max 20.
    svg.linea(x.a_min, y.a_min, x.a_max, y.a_min, tratto);
    svg.linea(x.a_min, y.a_min, x.a_min, y.a_max, tratto);
    for (double v : tacche_x) {
        svg.linea(x(v), y.a_min, x(v), y.a_min + 5, tratto);
        svg.scritta(x(v), y.a_min + 18, numero(v), "", "middle");
    }
    for (double v : tacche_y) {
        svg.linea(x.a_min - 5, y(v), x.a_min, y(v), tratto);
        // The baseline is 4 lower than the tick so that the digits look centred on it.
        svg.scritta(x.a_min - 8, y(v) + 4, numero(v), "", "end");
    }
    if (!titolo_x.empty()) {
        svg.scritta((x.a_min + x.a_max) / 2, y.a_min + 36, titolo_x, "", "middle");
    }
    svg.scritta_verticale(x.a_min - 48, (y.a_min + y.a_max) / 2, titolo_y);
}

}  // namespace grafici
