// A deterministic synthetic corpus of vowel-consonant-vowel utterances: for
// every utterance a label file, a signal file (10 kHz, signed 16-bit
// little-endian) and a spectrum file, shaped so that the tools' measures
// behave as on speech.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sintesi {

inline constexpr double frequenza_campionamento = 10000.0;  // Hz

// How the consonant of an utterance type is made (laterals and trills as
// nasals): the source of its sound, not its manner (corpus::Modo).
enum class Sorgente {
    occlusiva,  // stop: a closure of low-level noise, then a burst
    fricativa,  // fricative: shaped noise
    nasale,     // nasal: a low-frequency murmur
    affricata,  // affricate: a short closure, then shaped noise
};

struct Tipo {
    std::string nome;  // e.g. "appa", "ascia", "az^a"
    char vocale;       // 'a', 'e', 'i', 'o' or 'u'
    Sorgente sorgente;
    bool geminata;            // a longer consonant
    double centro_rumore_hz;  // where the noise of a fricative or affricate lies
};

// The type named `nome` ("apa", "assa", "esce", "az^a", ...), or nothing
// when corpus::analizza_tipo does not know it.
std::optional<Tipo> tipo_da_nome(const std::string& nome);

// The types a corpus has when none are named, in the order they are written.
std::vector<std::string> tipi_predefiniti();

struct PronunciaSintetica {
    std::string nome;                   // utterance name, e.g. appa2OW
    std::vector<std::int16_t> segnale;  // the samples
    unsigned confini[5];                // sample numbers: start, vowel 1, consonant, vowel 2, end
};

// Synthesises the utterance of `tipo` by speaker `parlante` (0 to 5) and
// repetition `ripetizione` (1 to 3). The same arguments give the same
// samples.
PronunciaSintetica sintetizza(const Tipo& tipo, int parlante, int ripetizione, std::uint64_t seme);

// The label file: a heading and the frame block (the sample block divided
// by 128), a heading and the sample block; pair 0 from the start to the first
// vowel, pairs 1 to 3 the vowel, the consonant and the vowel. The signal and
// spectrum files are pronunce::file_segnale and pronunce::file_spettro of
// the samples.
std::string file_etichetta(const PronunciaSintetica& pronuncia);

}  // namespace sintesi
