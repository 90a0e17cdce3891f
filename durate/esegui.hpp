// The durations tool's run: the answers (asked, or given as arguments), the
// names, and the rows of one utterance type; or of every type at once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "corpus/disegno.hpp"
#include "platform/cli.hpp"

namespace durate {

extern const platform::ProgramInfo info;

struct Opzioni {
    std::optional<std::array<std::string, 3>> risposte;  // VOCALE CONSONANTE GEMINATA
    bool tutti = false;                                  // --tutti
    corpus::OpzioniDisegno disegno;                      // --parlanti, --ripetizioni
    bool continua = false;                               // --continua
};

// The options of the command line, or the exit status when they settle the
// run (2 after the reason and the usage on `err`).
std::variant<Opzioni, int> leggi_opzioni(const std::vector<std::string>& argomenti, std::FILE* err);

// The run. Without answers it clears the screen, prints the title and the
// prompt on `out` and reads the vowel, the consonant and the gemination
// answer from `in`; with answers it prints the title only and reads
// nothing; with --tutti it takes every type that has label files in the
// current directory, in byte order of the type names. The design comes
// from the options, else from the directory's design file, else the
// default; label files of the type (or, with --tutti, of any type) whose
// speaker or repetition is outside it are named once on `err`, with how to
// include them. For each type it appends the rows of its label files (each
// speaker of the design in order, repetitions 1 to N) to its duration
// table, printing "\nLettura del file %s" before each. Gives:
//   0   after "\nEsecuzione riuscita.\nFine.\n": every row written;
//   1   with --continua, when some label file failed (its row is written
//       with empty cells, and the failed files are listed on `err`);
//   -1  at the first failure, after its message (without --continua), or
//       when a table cannot be written (with --continua the older table is
//       then left as it was), or when the directory or its design file
//       cannot be read.
std::int16_t esegui(const Opzioni& opzioni, const platform::Streams& streams);

// The whole of main: the options, then the run.
int esegui_programma(const std::vector<std::string>& argomenti, const platform::Streams& streams);

}  // namespace durate
