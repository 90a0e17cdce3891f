// The design of a study: which speakers, how many repetitions, and the
// utterance names durate builds from them (type + repetition digit +
// speaker code, apa2OW).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "durate/risposte.hpp"

namespace durate {

struct Disegno {
    std::vector<std::string> parlanti{durate::parlanti.begin(), durate::parlanti.end()};
    int ripetizioni = 3;  // 1 to 9
};

// Sets the speakers from a list such as "BK,OW,RY": each code two letters or
// digits, none given twice. Nothing when accepted, otherwise the reason.
std::optional<std::string> imposta_parlanti(const std::string& elenco, Disegno& disegno);

// Sets the repetitions from "1" to "9". Nothing when accepted, otherwise the
// reason.
std::optional<std::string> imposta_ripetizioni(const std::string& testo, Disegno& disegno);

// True for the options that set the design: --parlanti and --ripetizioni.
bool opzione_di_disegno(const std::string& opzione);

// Sets the design from one of those options and its value. Nothing when
// accepted, otherwise the reason.
std::optional<std::string> imposta_disegno(const std::string& opzione, const std::string& valore,
                                           Disegno& disegno);

// True when some answers of durate give the utterance type `tipo` (apa,
// appa, ascia, esce, az^a, ...), in small letters.
bool tipo_costruibile(const std::string& tipo);

struct NomePronuncia {
    std::string tipo;  // in small letters
    int ripetizione = 0;
    std::string parlante;  // as the design writes it
};

// The type, repetition and speaker of an utterance name as durate builds
// it, matched case-blind like every name: a type durate's answers give, one
// digit from 1 to the design's repetitions, a speaker of the design.
// Nothing for any other name.
std::optional<NomePronuncia> scomponi_nome(const std::string& nome, const Disegno& disegno);

}  // namespace durate
