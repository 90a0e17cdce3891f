// vcv confronta: how far an automatic segmentation lies from a reference,
// boundary by boundary, in the table a study reports.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "confronto/confronto.hpp"

namespace vcv {

struct OpzioniConfronta {
    std::string riferimento;              // a TextGrid, or a directory of them
    std::string automatica;               // the same kind as riferimento
    confronto::OpzioniDiLettura lettura;  // --livello, --vocali: how the reference is read
    confronto::OpzioniDiLettura lettura_automatica;  // the same, but --livello-automatica
    bool tsv = false;                                // --tsv
    std::string parole;  // --parole: the word tier of a session's reference
};

// The options, or the exit status when they settle the run (0 after --help,
// 2 after a message on `err`).
std::variant<OpzioniConfronta, int> leggi_opzioni_confronta(
    const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err);

// Pairs the TextGrids by name (case-blind), compares each pair and prints the
// table on `out`; a TextGrid without its pair, or one that cannot be read or
// compared, is named on `err`. 0 when every TextGrid was compared, 1 when
// some were not or none could be.
int confronta(const OpzioniConfronta& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
