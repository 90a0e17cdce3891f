// Reading and writing TextGrid files: the segmentations that phoneticians
// make by hand or with a forced aligner, in the long and the short text
// layout.
//
// A TextGrid is read as one stream of values: the quoted strings (a quote
// inside one is written twice), the numbers that stand alone or after "=",
// and <exists>; the names ("xmin =", "intervals [2]:") are passed over.
// Files may be UTF-8 (with or without a byte-order mark) or UTF-16 with its
// mark, big- or little-endian, with LF or CR LF line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace textgrid {

struct Intervallo {
    double xmin = 0.0;  // start, in seconds
    double xmax = 0.0;  // end, in seconds
    std::string testo;  // the label, UTF-8
};

// A point of a point tier.
struct Punto {
    double tempo = 0.0;  // seconds
    std::string testo;   // the label, UTF-8
};

// A tier. Point tiers ("TextTier") are read past: they keep their name and
// no points; their points are written.
struct Livello {
    std::string nome;
    bool a_intervalli = false;  // an "IntervalTier"
    std::vector<Intervallo> intervalli;
    std::vector<Punto> punti;  // of a point tier
};

struct TextGrid {
    double xmin = 0.0;
    double xmax = 0.0;
    std::vector<Livello> livelli;
};

// Reads the bytes of a TextGrid file, or says why not: the line (counted
// from 1) and what was expected there, "riga 5: atteso un numero (xmax del
// TextGrid)".
platform::Result<TextGrid> leggi_textgrid(std::string_view byte);

// The text of a TextGrid in the long layout, UTF-8, LF line ends, as Praat
// writes it. Times are written with up to 17 significant digits, so that
// they read back to the same double. A point tier is written as a
// "TextTier" with its points.
std::string scrivi_textgrid(const TextGrid& griglia);

// Appends [da, a) labelled `testo` to an interval tier, after an empty
// interval from where the tier ends (0 for an empty tier) when a gap is
// left, so that the tier stays gapless; an empty span adds only the gap,
// and so closes a tier at `da`.
void aggiungi_intervallo(Livello& livello, double da, double a, std::string testo);

// A time written as the shortest decimal that reads back to the same double
// (0.1234, 2, 0.5).
std::string scrivi_tempo(double secondi);

// A time as a message says it: four significant digits (0.328, 12.35,
// 1e+299), tenths from 1000 s to 10^7 s (3723.5).
std::string tempo_breve(double secondi);

}  // namespace textgrid
