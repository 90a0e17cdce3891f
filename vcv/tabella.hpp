// vcv tabella: the study as one long table, pronunce.tsv, one row per
// utterance with every factor in its own column, for R and pandas.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "corpus/disegno.hpp"

namespace vcv {

struct OpzioniTabella {
    bool csv = false;                // --csv
    std::string uscita;              // -o FILE; empty: CARTELLA/pronunce.tsv (.csv)
    corpus::OpzioniDisegno disegno;  // --parlanti, --ripetizioni
    std::string cartella = ".";
    std::string comando;  // the command line, for the table's provenance
};

std::variant<OpzioniTabella, int> leggi_opzioni_tabella(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err);

// Writes the table of the utterances of `opzioni.cartella` within the
// study's design and its provenance beside it (vcv/provenienza.hpp), says
// where on `out`, and names on `err` the utterances
// left out. Gives 0, or 1 when the directory cannot be read, holds no
// utterance of the design, or the table cannot be written.
int tabella(const OpzioniTabella& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
