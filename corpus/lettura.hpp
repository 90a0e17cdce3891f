// One reading of a corpus directory: the directory is listed once, and
// everything the tools ask of it (which utterances there are, which file a
// tool opens for a name, case variants, files without their signal, names
// outside the design) is answered from that listing.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace corpus {

// The files of one utterance, as the tools open them.
struct FilePronuncia {
    std::string nome;                      // the base name, as the .SIG file gives it
    const platform::Entry* sig = nullptr;  // the signal file energia takes
    const platform::Entry* key = nullptr;  // the label file, resolved; nullptr when missing
    const platform::Entry* fft = nullptr;  // the spectrum file, resolved; nullptr when missing
};

// Utterances whose names durate builds, but outside a design.
struct FuoriDisegno {
    std::map<std::string, std::size_t> parlanti;  // speaker code -> utterances
    std::size_t oltre_ripetizioni = 0;            // utterances of a repetition past the design's
    int ripetizione_massima = 0;                  // the highest repetition met
    std::set<std::string>
        presenti;  // the design's speakers that have utterances, as it writes them

    bool vuoto() const { return parlanti.empty() && oltre_ripetizioni == 0; }
};

class LetturaCorpus {
  public:
    // Lists `cartella` once; the reason when it cannot be read.
    static platform::Result<LetturaCorpus> leggi(const std::string& cartella);

    const platform::Directory& cartella() const { return cartella_; }

    // The utterances energia measures: one per regular file named .SIG (any
    // case, not beginning with '.'), in byte order of the names.
    const std::vector<FilePronuncia>& pronunce() const { return pronunce_; }

    // Groups of two or more utterance files (.KEY, .SIG, .FFT) whose names
    // differ only in letter case, each in byte order.
    std::vector<std::vector<const platform::Entry*>> varianti() const;

    // Regular .KEY and .FFT files with no regular .SIG of the same name.
    std::vector<const platform::Entry*> senza_segnale() const;

    // The types with a .KEY file whose name durate builds within `disegno`,
    // in byte order: what durate --tutti writes.
    std::set<std::string> tipi(const Disegno& disegno) const;

    // The utterances (.KEY or .SIG files) whose names durate builds, but
    // whose speaker or repetition is outside `disegno`; of type `tipo` only,
    // when one is given.
    FuoriDisegno fuori_dal_disegno(const Disegno& disegno,
                                   const std::optional<std::string>& tipo = std::nullopt) const;

  private:
    platform::Directory cartella_;
    std::vector<FilePronuncia> pronunce_;
};

// The names among `nomi` (utterance names, each counted once whatever its
// letter case) that durate builds, but whose speaker or repetition is
// outside `disegno`; of type `tipo` only, when one is given.
FuoriDisegno fuori_dal_disegno(const std::vector<std::string>& nomi, const Disegno& disegno,
                               const std::optional<std::string>& tipo = std::nullopt);

// True for the extensions of an utterance's files: .KEY, .SIG, .FFT in any case.
bool file_di_pronuncia(const std::string& nome);

// The name without its last four bytes (".SIG", ".KEY", ...).
std::string base_di(const std::string& nome);

// One line that names the utterances outside the design and says how to
// include them: the options, or the design file. Nothing when there are
// none.
std::optional<std::string> nota_fuori_disegno(const FuoriDisegno& fuori, const Disegno& disegno);

// A study's directory read once and its design (the options, else its
// design file, else the default).
struct StudioLetto {
    LetturaCorpus lettura;
    Disegno disegno;
};

// Reads the study of `cartella` under `opzioni`; why not.
platform::Result<StudioLetto> leggi_studio(const std::string& cartella,
                                           const OpzioniDisegno& opzioni);

}  // namespace corpus
