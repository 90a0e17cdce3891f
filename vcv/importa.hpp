// vcv importa: recordings and their TextGrids into utterance files that
// durate and energia read unchanged.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "importazione/importazione.hpp"

namespace vcv {

using OpzioniImporta = importazione::Opzioni;

// The options of `argomenti` (the words after "importa"), or the exit
// status when they settle the run: 0 after --help (the usage on `out`), 2
// after a message on `err` for bad usage.
std::variant<OpzioniImporta, int> leggi_opzioni_importa(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err);

// Imports every recording: one line per utterance written on `out` (its
// name and the V1, C and V2 durations in ms), a reason on `err` for every
// utterance or file that was not, and a summary line on `out`. Gives 0 when
// everything was imported, 1 when something was not.
int importa(const OpzioniImporta& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
