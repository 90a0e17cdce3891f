// A phonetician's recordings and their TextGrids made into utterances:
// which recordings go with which TextGrid, where each utterance lies and how
// it is cut, and its three files written. The options, the loop and the
// report are vcv importa's.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/disegno.hpp"
#include "importazione/registrazioni.hpp"
#include "platform/directory.hpp"
#include "platform/result.hpp"
#include "pronuncia/etichette.hpp"
#include "suono/suono.hpp"
#include "textgrid/segmenti.hpp"

namespace importazione {

// The longest margin around an utterance that an import takes, in seconds.
inline constexpr double margine_massimo = 60.0;

struct Opzioni {
    std::vector<std::string> ingressi;               // sound files and directories
    std::optional<std::string> livello;              // --livello: the segment tier
    textgrid::Vocali vocali;                         // --vocali
    double margine = 0.3;                            // --margine, seconds, 0 to margine_massimo
    double tolleranza = 0.01;                        // --tolleranza: TextGrid and sound lengths, s
    std::optional<std::string> parole;               // --parole: the word tier of a session
    std::string parlante;                            // --parlante
    std::map<std::string, std::string> tipi;         // --tipi: spoken word -> type name
    int canale = 0;                                  // --canale; 0 averages the channels
    suono::TempoMp3 mp3 = suono::TempoMp3::rifiuta;  // --mp3
    std::string uscita = ".";                        // -o
    bool sovrascrivi = false;                        // --sovrascrivi
    unsigned lavori = 0;                             // --lavori; 0: one per core
};

// One utterance of a recording, placed and cut.
struct PronunciaCollocata {
    std::string nome;
    suono::Tratto taglio;        // the cut, in 10 kHz samples of the recording
    pronuncia::Confini confini;  // in samples of the cut
    bool tagliata = false;
    bool incompleta = false;  // some of its files were there, not all: it is made again
    bool presente = false;    // its files are there, with the label file this import writes:
                              // done already when the signal and spectrum are the same too
    std::optional<std::string> rifiuto;  // why it cannot be made
};

struct Piano {
    Registrazione registrazione;
    std::string livello;                         // the segment tier's name
    std::optional<std::string> rifiuto;          // why nothing of the recording can be made
    std::optional<std::string> parole_mancanti;  // the words of --tipi the session never says
    std::vector<std::string> avvisi;  // what the user should know of a recording that is imported
    int frequenza = 0;                // the recording's rate, Hz
    std::vector<PronunciaCollocata> pronunce;
};

// Where every utterance of a recording lies: its TextGrid read, the segment
// tier chosen, V1, C and V2 found (in each word of a session) and the cuts
// placed. A recording or an utterance that cannot be made carries why.
Piano pianifica(const Opzioni& opzioni, const Registrazione& registrazione);

// The same, from the bytes of the recording's TextGrid and what its sound
// file's header says (or why it cannot be read): nothing is read from disk.
Piano pianifica(const Opzioni& opzioni, const Registrazione& registrazione,
                std::string_view byte_textgrid, const platform::Result<suono::Info>& info);

// Gives every utterance of the plans whose name durate builds its speaker
// as `uscita` writes it (its design file, else its utterances), else as
// this run first met it: a speaker is one code whatever its letter case.
// One note for each spelling so changed.
std::vector<std::string> unifica_parlanti(const platform::Directory& uscita,
                                          std::vector<Piano>& piani);

// Refuses the utterances that would replace existing files of `uscita`
// (without --sovrascrivi) or that an earlier recording of this run already
// names. An utterance whose files are there with the label file this import
// writes is marked `presente`: the same import again finishes the job.
void controlla_nomi(const Opzioni& opzioni, const platform::Directory& uscita,
                    std::vector<Piano>& piani);

// What became of a recording's utterances.
struct RigaDelRapporto {
    enum class Stato {
        scritta,    // the line to report
        uguale,     // its files were there, byte for byte as this import writes them
        rifiutata,  // the reason
        saltata,    // not made: an interruption came first
    } stato;
    std::string testo;
};

struct EsitoDelPiano {
    std::vector<RigaDelRapporto> righe;  // one per utterance of the plan
    // Why the work on the recording failed within its thread, if it did.
    std::optional<std::string> interrotto;
};

// Reads the recording once and writes the three files of each utterance of
// the plan into `uscita`, together; the line to report for each one
// written, or why not. An utterance marked `presente` is compared with its
// files instead: the same, or refused.
// Once an interruption has come (platform::interrupted) no further
// utterance is written: those left are skipped.
EsitoDelPiano esegui_piano(const Opzioni& opzioni, const platform::Directory& uscita,
                           const Piano& piano);

// A speaker the design file did not name before an import.
struct NuovoParlante {
    std::string parlante;
    std::size_t pronunce = 0;     // its utterances within the design
    std::size_t del_disegno = 0;  // the design's for one speaker: types present x repetitions
};

// The design file as an import leaves it.
struct DisegnoScritto {
    std::string percorso;
    corpus::Disegno disegno;
    std::vector<NuovoParlante> nuovi;  // in the design's order
};

// Records in the design file of `uscita` the utterances of `importate`
// (this run's, written or found already there, in the order reported) whose
// names durate builds: the speakers of the file keep their order, then come
// those of `importate`; the repetitions are the highest of the file's and
// theirs. Without a design file there, every such utterance of the
// directory is recorded, those of `importate` first. The file's other
// lines stay.
// Nothing when no utterance of `importate` has a name durate builds; the
// reason, with the file left as it was, when the design file there cannot
// be read.
platform::Result<std::optional<DisegnoScritto>> aggiorna_file_disegno(
    const std::string& uscita, const std::vector<std::string>& importate);

}  // namespace importazione
