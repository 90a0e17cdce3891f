// vcv verifica: every problem of a corpus in one report, before a run of
// durate or energia. It reads the directory as the two tools would (the
// same case-blind matching, the same label reading, the same loaders and
// measures) and writes nothing.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "controlli/controlli.hpp"
#include "corpus/disegno.hpp"

namespace vcv {

struct OpzioniVerifica {
    bool tsv = false;                // --tsv
    corpus::OpzioniDisegno disegno;  // --parlanti, --ripetizioni
    std::string cartella = ".";
};

std::variant<OpzioniVerifica, int> leggi_opzioni_verifica(const std::vector<std::string>& argomenti,
                                                          std::FILE* out, std::FILE* err);

// Checks `opzioni.cartella` under the study's design (the options, else the
// directory's design file, else the default) and prints the report on
// `out`: one line per problem ("NAME.KEY:9: errore: ..."), or a table with
// --tsv, then a summary. Gives 0 without errors, 1 with errors, or when the
// directory holds no utterance file at all (said on `err`).
int verifica(const OpzioniVerifica& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
