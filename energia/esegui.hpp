// The energy tool's run: every signal file of the current directory is one
// utterance, measured into one row of "Energie.txt".
#pragma once

#include <cstdint>
#include <cstdio>

#include "labels/etichette.hpp"
#include "platform/directory.hpp"

namespace energia {

// After every this many utterances the run waits for a key.
inline constexpr std::uint16_t pronunce_per_pausa = 18;

// One utterance, found as the signal file `file_sig`, the `cont`-th of the
// run: reads its label file into `segmenti_mat`, loads the signal, writes
// fields 1 to 7, loads the spectrum, writes fields 8 and 9 and ends the row.
// False after the failing step's message on `out`; a missing spectrum file
// leaves fields 1 to 7 of the row on disk, without a line end.
bool elabora_pronuncia(const platform::FoundFile& file_sig, std::uint16_t cont,
                       labels::SegmentiMat& segmenti_mat, std::FILE* out);

// Creates the table, then processes every signal file of the current
// directory in byte order of the names, clearing the screen before each and
// waiting for a key read from `in` after every 18th. Gives 0 after
// "Fine dell'elaborazione.", or -1 after the first failure's message on
// `out` ("Errore:non esistono file .sig" when there is no signal file).
std::int16_t esegui(std::FILE* in, std::FILE* out);

}  // namespace energia
