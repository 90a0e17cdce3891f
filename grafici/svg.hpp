// Pictures as SVG: plain text that opens in any browser and goes into a
// paper as it is. Text is real <text>, so it can be searched and edited.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace grafici {

// V1, C and V2: light, dark and middle, so they stay apart in greyscale.
inline constexpr const char* colori_vcv[3] = {"#fdd49e", "#2b8cbe", "#a6bddb"};

// Six colours told apart by readers with any colour vision, for series
// (speakers, fields), in the order they are given out.
inline constexpr const char* colori_serie[6] = {"#000000", "#e69f00", "#56b4e9",
                                                "#009e73", "#0072b2", "#d55e00"};

// Text with &, <, > and " written as XML entities.
std::string testo_xml(const std::string& testo);

// A number as the pictures write it: at most `decimali` decimals, without
// trailing zeros (12.5, 3, 0.25).
std::string numero(double valore, int decimali = 2);

// Round tick values covering [minimo, massimo], about `quanti` of them;
// never none: just `minimo` when the range is empty or has no finite width.
std::vector<double> tacche(double minimo, double massimo, int quanti = 5);

// The box a line of text takes, estimated for a sans-serif font: 0.6 em a
// character (0.66 in bold), from the font size above the baseline to a
// quarter of it below. The pictures place their labels with it, and the
// tests check with it that no two labels overlap.
struct Riquadro {
    double sinistra, alto, destra, basso;
};
double larghezza_testo(const std::string& testo, double corpo, bool grassetto = false);
// `ancora` is start, middle or end, as for Svg::scritta.
Riquadro riquadro_testo(double x, double y, const std::string& testo, double corpo, bool grassetto,
                        const std::string& ancora);
bool si_sovrappongono(const Riquadro& a, const Riquadro& b);

// The shapes of a marker.
enum class Forma {
    cerchio,
    quadrato,
    triangolo,
    rombo,
    triangolo_giu,
    croce,
    stella,
    piu,
    esagono
};

// A picture under construction.
class Svg {
  public:
    Svg(double larghezza, double altezza);

    void rettangolo(double x, double y, double l, double a, const std::string& stile);
    void linea(double x1, double y1, double x2, double y2, const std::string& stile);
    void spezzata(const std::vector<std::pair<double, double>>& punti, const std::string& stile);
    // `ancora` is start, middle or end.
    void scritta(double x, double y, const std::string& testo, const std::string& stile,
                 const char* ancora = "start");
    // Text that reads upwards, centred on (x, y): an axis title.
    void scritta_verticale(double x, double y, const std::string& testo);
    // A marker of one of the shapes, so that series stay apart in greyscale.
    void simbolo(Forma forma, double x, double y, double raggio, const std::string& stile);

    std::string testo() const;

  private:
    double larghezza_;
    double altezza_;
    std::string corpo_;
};

// A linear mapping from data to picture coordinates. The share of the data
// range is taken first, so that values near the largest double map to
// finite coordinates; a range with no finite width maps everything to a_min.
struct Scala {
    double da_min, da_max;  // data
    double a_min, a_max;    // picture
    double operator()(double valore) const {
        const double ampiezza = da_max - da_min;
        return ampiezza == 0.0 || !std::isfinite(ampiezza)
                   ? a_min
                   : a_min + (valore - da_min) / ampiezza * (a_max - a_min);
    }
};

// Draws the two axes of a panel with their ticks, tick labels and titles;
// an empty title is left out.
void assi(Svg& svg, const Scala& x, const Scala& y, const std::vector<double>& tacche_x,
          const std::vector<double>& tacche_y, const std::string& titolo_x,
          const std::string& titolo_y);

}  // namespace grafici
