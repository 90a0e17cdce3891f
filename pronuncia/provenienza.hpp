// Where an imported utterance came from, as vcv importa writes it in the two
// heading lines of its label file ("Frame da rec.wav, livello phones, taglio
// da 0.25 s"), so that the pictures and the TextGrids can be put back on the
// recording's own time. The tools themselves read past those lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace pronuncia {

struct Provenienza {
    std::string registrazione;  // the sound file's name
    std::string livello;        // the segment tier
    double taglio = 0.0;        // where the utterance's first sample lies in it, in seconds
    // The recording's rate, told only when it is under the corpus's 10 kHz:
    // above half of it the signal holds nothing.
    std::optional<int> frequenza;
};

// The rate under which a recording has no 2000-5000 Hz band in full: twice
// the band's top.
inline constexpr int frequenza_piena = 10000;

// What is said of an utterance recorded at `frequenza` Hz, under
// frequenza_piena: "registrata a 8000 Hz: sopra 4000 Hz non c'e' segnale;
// il campo 8 di energia non e' confrontabile".
std::string nota_frequenza(int frequenza);

// The heading line of block `blocco` ("Frame" or "Campioni"), with
// ", registrata a 8000 Hz" after it for a rate under frequenza_piena;
// control bytes become '?', so that the line stays one line.
std::string intestazione(const char* blocco, const Provenienza& provenienza);

// The provenance an `intestazione` line tells; nothing for any other line.
std::optional<Provenienza> leggi_provenienza(std::string_view riga);

// The provenance told by the first line of the label file `nome_file_key`
// of `cartella`; why not, naming the file, when it cannot be read or its
// first line is not such a heading.
platform::Result<Provenienza> provenienza_di(const platform::Directory& cartella,
                                             const std::string& nome_file_key);

}  // namespace pronuncia
