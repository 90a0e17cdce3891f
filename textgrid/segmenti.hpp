// Where the three segments of an utterance lie in a TextGrid: which tier,
// which intervals, and, in a session, which words.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textgrid/textgrid.hpp"

namespace textgrid {

// The letters that begin a vowel's label.
class Vocali {
  public:
    // a e i o u, their capitals, à è é ì ò ó ù, ɛ and ɔ.
    Vocali();
    // Every letter (UTF-8 code point) of `lettere`.
    explicit Vocali(std::string_view lettere);

    // True when `etichetta`, trimmed of blanks, begins with one of the letters.
    bool inizia_vocale(std::string_view etichetta) const;

  private:
    std::vector<char32_t> lettere_;
};

// The tiers of a grid, named for a message: "phones, words".
std::string nomi_dei_livelli(const textgrid::TextGrid& griglia);

// The segment tier: the interval tier named `nome` when one is given (its
// exact name, or else the same name in another letter case); otherwise the
// first interval tier named phones, phone, phonemes, phoneme, segments or
// MAU in any case, and otherwise the last interval tier. Why not when there
// is no such tier: "manca il livello 'segmenti' (livelli del TextGrid:
// phones)", or "nessun livello a intervalli".
platform::Result<const textgrid::Livello*> livello_segmenti(const textgrid::TextGrid& griglia,
                                                            const std::optional<std::string>& nome);

// A session's word tier: the interval tier named `nome` (exactly, or else in
// another case), or why not, as for the segment tier.
platform::Result<const textgrid::Livello*> livello_delle_parole(const textgrid::TextGrid& griglia,
                                                                const std::string& nome);

struct Segmento {
    double xmin = 0.0;  // seconds
    double xmax = 0.0;
};

// First vowel, consonant, second vowel.
using Vcv = std::array<Segmento, 3>;

// The three segments among the intervals of `livello` that lie within
// `da`..`a` seconds:
// - the intervals labelled exactly V1, C and V2, in this order, when there
//   are such;
// - otherwise V1 is the first interval whose label begins with a vowel
//   letter, C the run of intervals after it up to the next one that begins
//   with a vowel letter, and V2 that one.
// Nothing when neither finds all three.
std::optional<Vcv> trova_vcv(const textgrid::Livello& livello, const Vocali& vocali, double da,
                             double a);

// A word of a session: the type it stands for and where it lies.
struct Parola {
    std::string tipo;
    double xmin = 0.0;
    double xmax = 0.0;
};

// A label as it is compared with the words of --tipi: trimmed of blanks and
// of . , ; : ! ? and folded to small letters.
std::string piega_parola(std::string_view etichetta);

// The intervals of `parole` whose folded label is a key of `tipi`, in order
// of speech, each with the type the key maps to.
std::vector<Parola> trova_parole(const textgrid::Livello& parole,
                                 const std::map<std::string, std::string>& tipi);

}  // namespace textgrid
