// Finding the recordings on a command line: sound files and directories of
// them, each directory read once, each sound file with its TextGrid for
// vcv importa, or alone for vcv segmenta, by the same rules (an entry named
// as a sound that is no regular file, a TextGrid named as the recording, an
// input that is not there: each refused with its reason).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace importazione {

// A sound file and its TextGrid.
struct Registrazione {
    std::string suono;
    std::string textgrid;
};

// Told of every file that cannot be taken, with the reason.
using Rifiuto = std::function<void(const std::string& file, const std::string& motivo)>;

// The recordings of `ingressi` (sound files and directories), each sound
// file with the TextGrid of its base name beside it (case-blind, the exact
// spelling first). Every directory is read once, however the recordings
// are passed. A sound file without a TextGrid, a TextGrid without a sound
// file and an input that does not exist go to `rifiutata`.
std::vector<Registrazione> trova_registrazioni(const std::vector<std::string>& ingressi,
                                               const Rifiuto& rifiutata);

// The subdirectories of the directories among `ingressi` that hold
// recordings with their TextGrids, in order: where the recordings are when
// the directories given hold none.
std::vector<std::string> sottocartelle_con_registrazioni(const std::vector<std::string>& ingressi);

// The sound files of `ingressi`: a file as it is, every sound file of a
// directory. A directory's entry named as a sound that is no regular file,
// a TextGrid given as a recording and an input that does not exist go to
// `rifiutato`.
std::vector<std::string> trova_suoni(const std::vector<std::string>& ingressi,
                                     const Rifiuto& rifiutato);

}  // namespace importazione
