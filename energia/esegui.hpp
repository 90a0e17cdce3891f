// The energy tool's run: every signal file of the current directory is one
// utterance, measured into one row of "Energie.txt".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "pronuncia/etichette.hpp"

namespace energia {

extern const platform::ProgramInfo info;

// After every this many utterances the run waits for a key.
inline constexpr std::uint16_t pronunce_per_pausa = 18;

struct Opzioni {
    bool continua = false;     // --continua
    bool senza_pausa = false;  // --senza-pausa
    bool silenzioso = false;   // -q, --silenzioso
};

std::variant<Opzioni, int> leggi_opzioni(const std::vector<std::string>& argomenti, std::FILE* err);

// The step of an utterance that failed.
enum class Passo { nessuno, etichetta, segnale, spettro, tabella };

// Where an utterance's messages go: failures on `out`, progress on `eco`
// (null when it is not wanted).
struct Console {
    std::FILE* out;
    std::FILE* eco;
    // Where each failed measure is told, "campo 4: fuori dal segnale"; null
    // when they are only printed on `out`.
    std::vector<std::string>* misure_fallite = nullptr;
    // Where each file that could not be read is told with why,
    // "apa1BK.SIG: il segnale e' vuoto"; null when it is only printed on
    // `out`.
    std::vector<std::string>* file_falliti = nullptr;
};

// One utterance of `cartella`, found as the signal file `file_sig`, the
// `cont`-th of the run: reads its label file into `segmenti_mat`, loads the signal, writes
// fields 1 to 7 into the table file `tabella`, loads the spectrum, writes
// fields 8 and 9 and ends the row. Gives the step that failed, after its
// message. A missing spectrum file leaves fields 1 to 7 of the row on
// disk, without a line end; with `righe_intere`, a failing label, signal or
// spectrum file leaves instead its row complete, with empty fields for
// every value that could not be taken.
Passo elabora_pronuncia(const platform::Directory& cartella, const platform::FoundFile& file_sig,
                        std::uint16_t cont, pronuncia::SegmentiMat& segmenti_mat,
                        const std::string& tabella, bool righe_intere, const Console& console);

// The run: searches the current directory for signal files, creates the
// table, then processes every signal file in byte order of the names,
// clearing the screen before each and waiting for a key read from `in`
// after every 18th. Gives 0 after "Fine dell'elaborazione."; 1 with
// --continua when some utterance failed (listed on `err`); -1 after the
// first failure's message ("Errore:non esistono file .sig\n" when there is
// no signal file, and then no table is touched).
std::int16_t esegui(const Opzioni& opzioni, const platform::Streams& streams);

int esegui_programma(const std::vector<std::string>& argomenti, const platform::Streams& streams);

}  // namespace energia
