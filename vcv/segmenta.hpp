// vcv segmenta: V1, C and V2 placed automatically in a phonetician's
// recordings of VCV words, written as TextGrids for review in Praat and
// import with vcv importa, with the doubtful boundaries marked.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "corpus/tipi.hpp"
#include "suono/suono.hpp"

namespace vcv {

struct OpzioniSegmenta {
    std::vector<std::string> ingressi;  // sound files and directories
    std::optional<corpus::Tipo> tipo;   // --tipo: the type of every recording
    std::vector<corpus::Tipo> tipi;     // --tipi: the words of a session, in order
    double dubbio_ms = 10.0;            // --dubbio: a boundary less sure than this is marked
    int canale = 0;                     // --canale; 0 averages the channels
    suono::TempoMp3 mp3 = suono::TempoMp3::rifiuta_da_segmentare;  // --mp3
    std::string uscita = ".";                                      // -o
    bool sovrascrivi = false;                                      // --sovrascrivi
    unsigned lavori = 0;                                           // --lavori; 0: one per core
};

// The options, or the exit status when they settle the run (0 after --help,
// 2 after a message on `err`).
std::variant<OpzioniSegmenta, int> leggi_opzioni_segmenta(const std::vector<std::string>& argomenti,
                                                          std::FILE* out, std::FILE* err);

// Segments every recording and writes NAME.TextGrid for each: one line per
// recording on `out` (its four boundaries in seconds and how many are
// doubtful), a reason on `err` for each one not segmented, then a summary.
// 0 when every recording was segmented, 1 when some were not.
int segmenta(const OpzioniSegmenta& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
