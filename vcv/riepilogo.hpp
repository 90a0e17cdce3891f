// vcv riepilogo: the options, the run and the report of the study's summary
// (riepilogo/), which it writes as riepilogo.tsv and riepilogo.svg.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "corpus/disegno.hpp"

namespace vcv {

struct OpzioniRiepilogo {
    corpus::OpzioniDisegno disegno;
    std::string uscita;         // -o; the directory read, by default
    bool per_parlante = false;  // --per-parlante
    std::string cartella = ".";
    std::string comando;  // the command line, for the provenance of what it writes
};

std::variant<OpzioniRiepilogo, int> leggi_opzioni_riepilogo(
    const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err);

// Writes riepilogo.tsv and riepilogo.svg and prints their paths, under the
// study's design (the options, else the directory's design file, else the
// default); rows outside it are named once on `err`. 0, or 1 when the
// directory holds no table or no row of the design.
int riepilogo(const OpzioniRiepilogo& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
