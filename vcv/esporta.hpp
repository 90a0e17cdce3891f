// vcv esporta: utterance files back into a WAV file and a TextGrid, to look
// at the segmentation and correct it in Praat or any TextGrid tool.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace vcv {

struct OpzioniEsporta {
    std::vector<std::string> nomi;  // utterance names or their .SIG files
    std::string uscita = ".";       // -o
    bool tempo_originale = false;  // --tempo-originale: the TextGrid alone, in the recording's time
};

// The options, or the exit status when they settle the run (0 after --help,
// 2 after a message on `err`).
std::variant<OpzioniEsporta, int> leggi_opzioni_esporta(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err);

// Writes NAME.wav (10 kHz, one channel, 16-bit PCM, the samples unchanged)
// and NAME.TextGrid (long layout, UTF-8: one interval tier "VCV" with V1, C
// and V2 from sample pairs 1 to 3, empty intervals before, between and
// after) for every utterance named, or for every .SIG file of the current
// directory when none is. One line per utterance on `out`, a reason on
// `err` for each one refused, then a summary. Gives 0 when every utterance
// was exported, 1 otherwise.
int esporta(const OpzioniEsporta& opzioni, std::FILE* out, std::FILE* err);

}  // namespace vcv
