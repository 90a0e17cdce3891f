// The study as one long table for statistics packages: one row per
// utterance, every factor in its own column, its durations as durate
// measures them, its energy levels as energia measures them, and what
// vcv verifica says of it. Read through one reading of the corpus
// directory; the duration and energy tables are not read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "corpus/lettura.hpp"
#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "misure/durata.hpp"
#include "misure/misure.hpp"

namespace tabella {

struct RigaDelloStudio {
    std::string nome;  // the utterance name, as its files give it
    corpus::NomePronuncia parti;
    corpus::Tipo tipo;
    misure::Durate durate;
    std::optional<misure::Misure> misure;  // when its label and signal files loaded
    std::vector<std::string> problemi;     // what vcv verifica says of it
};

struct Studio {
    std::vector<RigaDelloStudio> righe;  // in byte order of the names
    std::vector<std::string> letti;      // the files read for them, in order
    std::vector<std::string> escluse;    // utterances whose names durate does not build
    corpus::FuoriDisegno fuori;          // those outside the design
};

// The rows of the utterances (their .KEY or .SIG files) whose names durate
// builds within `disegno`.
Studio studio(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno);

enum class Formato {
    tsv,  // a tab between fields, NA for a value that cannot be measured
    csv,  // a comma between fields, quoted as RFC 4180 says
};

// One row of `valori` as `formato` writes it, with its line end: in TSV a
// tab or line end inside a value becomes a space; in CSV a value with a
// comma, a quote or a line end is quoted, its quotes doubled.
std::string linea(const std::vector<std::string>& valori, Formato formato);

// The table with its header, UTF-8 with LF line ends.
std::string testo(const std::vector<RigaDelloStudio>& righe, Formato formato);

}  // namespace tabella
