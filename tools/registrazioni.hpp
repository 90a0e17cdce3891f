// The synthetic corpus as a phonetician's recordings: sound files with a
// TextGrid beside each, for vcv importa to bring back in. A recording holds
// one utterance, a speaker's whole session, or every utterance at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/result.hpp"
#include "textgrid/textgrid.hpp"
#include "tools/sintesi.hpp"

namespace registrazioni {

// How the recordings are laid out: one per utterance, one per speaker, or
// one of everything.
enum class Disposizione {
    pronunce,  // NAME.wav (or .flac, .aiff) and NAME.TextGrid per utterance
    sessioni,  // sessione_XX.wav and its TextGrid per speaker XX
    sessione,  // sessione.wav and sessione.TextGrid with everything
};

// 0 lets the recordings cycle through 16, 22.05, 44.1 and 48 kHz, one and
// two channels, and WAV, FLAC and AIFF (sessions are always WAV).
struct FormatoAudio {
    int frequenza = 0;
    int canali = 0;
};

// The types' words as vcv importa --tipi takes them ("apa,azza=az^a,...").
std::string elenco_tipi(const std::vector<sintesi::Tipo>& tipi);

class Scrittore {
  public:
    Scrittore(std::string cartella, Disposizione modo, FormatoAudio formato);
    ~Scrittore();
    Scrittore(const Scrittore&) = delete;
    Scrittore& operator=(const Scrittore&) = delete;

    // Adds the utterance of speaker `parlante` (0 to 5) of `tipo`. Gives an
    // empty string, or why it could not be written.
    platform::Status aggiungi(const sintesi::PronunciaSintetica& pronuncia,
                              const sintesi::Tipo& tipo, int parlante);
    // Ends the recordings still open and writes their TextGrids.
    platform::Status chiudi();

  private:
    struct Sessione;
    Sessione& sessione_di(int parlante, platform::Status& errore);

    std::string cartella_;
    Disposizione modo_;
    FormatoAudio formato_;
    std::size_t scritte_ = 0;
    std::vector<std::unique_ptr<Sessione>> sessioni_;
};

}  // namespace registrazioni
