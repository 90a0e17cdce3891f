// How far one segmentation of VCV utterances lies from another: the
// TextGrids of a reference and of an automatic segmentation paired by name,
// their V1, C and V2 read as vcv importa reads them, and the agreement of
// each boundary summed up per boundary and per consonant manner, as a study
// reports it when it checks a sample of automatic boundaries by hand.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"
#include "textgrid/segmenti.hpp"

namespace confronto {

// The four boundaries of an utterance, in the order of speech.
inline constexpr std::array<const char*, 4> nomi_confini = {"inizio V1", "V1/C", "C/V2", "fine V2"};

// How a TextGrid is read: the segment tier and the vowel letters, as the
// options of vcv importa give them.
struct OpzioniDiLettura {
    std::optional<std::string> livello;
    textgrid::Vocali vocali;
};

// Every V1 C V2 of a TextGrid's segment tier, in order: one for a recording
// of one utterance, one per word of a session. Why not, when the bytes are
// no TextGrid, it has no such tier, or no V1 C V2 is found.
platform::Result<std::vector<textgrid::Vcv>> segmentazioni(std::string_view byte,
                                                           const OpzioniDiLettura& lettura);

// The manner of the consonant of each of `vcv` (segmentazioni's) from the
// word tier `parole` of the TextGrid: the label of the word its V1 begins
// in, a type or its spoken word (az^a or azza); "sconosciuto" where that is
// no type or there is no word. Why not, when the TextGrid has no such tier.
platform::Result<std::vector<std::string>> modi_delle_parole(std::string_view byte,
                                                             const std::string& parole,
                                                             const std::vector<textgrid::Vcv>& vcv);

// The signed error of each boundary of `automatica` against `riferimento`,
// in seconds; why not, with both counts, when they hold different numbers
// of utterances.
platform::Result<std::vector<std::array<double, 4>>> scarti(
    const std::vector<textgrid::Vcv>& riferimento, const std::vector<textgrid::Vcv>& automatica);

// One boundary's error, with the manner of its utterance's consonant.
struct Scarto {
    std::size_t confine;  // index into nomi_confini
    std::string modo;     // "occlusiva", ..., or "sconosciuto"
    double secondi;       // automatic minus reference
};

// One row of the agreement table.
struct RigaDelConfronto {
    std::string confine;  // a name of nomi_confini, or "tutti"
    std::string modo;     // a manner, or "tutti"
    std::size_t n = 0;
    double mediana_ms = 0.0;  // of the absolute errors
    double media_ms = 0.0;
    std::array<double, 4> entro{};  // % within 5, 10, 20 and 50 ms
};

// The soglie of RigaDelConfronto::entro, in ms.
inline constexpr std::array<double, 4> soglie_ms = {5, 10, 20, 50};

// The table: for each boundary and then all of them, one row per manner
// present (in the order of corpus::Modo) and one over all manners.
std::vector<RigaDelConfronto> tabella(const std::vector<Scarto>& scarti);

// The table as text, in aligned columns, or with --tsv as tab-separated
// values with a header, for R and pandas.
std::string scrivi(const std::vector<RigaDelConfronto>& righe, bool tsv);

}  // namespace confronto
