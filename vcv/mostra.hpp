// vcv mostra: the options, the run and the report of one utterance's
// picture (mostra/), written as NAME.svg.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace vcv {

struct OpzioniMostra {
    std::string nome;
    std::string uscita;            // -o; NAME.svg by default
    bool tempo_originale = false;  // --tempo-originale
    std::string comando;           // the command line, for the picture's provenance
};

std::variant<OpzioniMostra, int> leggi_opzioni_mostra(const std::vector<std::string>& argomenti,
                                                      std::FILE* out, std::FILE* err);

// Writes the picture and prints its path. 0, or 1 when the utterance
// cannot be read or the picture written.
int mostra(const OpzioniMostra& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
