// What vcv importa and vcv segmenta, the subcommands over recordings, share
// on their command line: the options they read alike (--canale, --mp3, -o,
// --sovrascrivi, --lavori) and the loop that reads their words.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli.hpp"
#include "suono/suono.hpp"
#include "vcv/comando.hpp"

namespace vcv {

// The time of --mp3: "praat" or "sorgente"; nothing for any other word.
inline std::optional<suono::TempoMp3> tempo_mp3(const std::string& valore) {
    if (valore == "praat") {
        return suono::TempoMp3::praat;
    }
    if (valore == "sorgente") {
        return suono::TempoMp3::sorgente;
    }
    return std::nullopt;
}

// What an option of the recordings' commands takes, for the message that
// refuses another value: " (un numero da 1 a 1024)"; empty for the others.
inline std::string valori_ammessi(const std::string& arg) {
    if (arg == "--canale" || arg == "--lavori") {
        return " (un numero intero da 1 a 1024)";
    }
    if (arg == "--mp3") {
        return " (praat o sorgente)";
    }
    if (arg == "-o") {
        return " (una cartella)";
    }
    return "";
}

// The options `proprie` of a command over recordings, then those that
// opzione_delle_registrazioni takes and --sovrascrivi: `mp3` says what
// --mp3 does for it, `sostituiti` what --sovrascrivi replaces.
inline std::vector<platform::Option> con_le_registrazioni(std::vector<platform::Option> proprie,
                                                          const std::string& mp3,
                                                          const std::string& sostituiti) {
    proprie.insert(proprie.end(),
                   {{"--canale", "N", "prende il canale N invece della media dei canali", ""},
                    {"--mp3", "TEMPO", mp3, ""},
                    {"-o", "CARTELLA", "dove scrivere (predefinita: la cartella corrente)", ""},
                    {"--sovrascrivi", "", "sostituisce " + sostituiti + " esistenti", ""},
                    {"--lavori", "N",
                     "registrazioni elaborate insieme (predefinito: una per processore)", ""}});
    return proprie;
}

// Takes the value of an option that vcv importa and vcv segmenta read alike
// (--canale, --mp3, -o, --lavori) into `opzioni`; false when `arg` is none
// of them or the value is refused.
template <class Opzioni>
bool opzione_delle_registrazioni(const std::string& arg, const std::string& valore,
                                 Opzioni& opzioni) {
    long intero = 0;
    if (arg == "--canale" && platform::parse_whole(valore, 1L, 1024L, intero)) {
        opzioni.canale = static_cast<int>(intero);
    } else if (arg == "--mp3" && tempo_mp3(valore)) {
        opzioni.mp3 = *tempo_mp3(valore);
    } else if (arg == "-o" && !valore.empty()) {
        opzioni.uscita = valore;
    } else if (arg == "--lavori" && platform::parse_whole(valore, 1L, 1024L, intero)) {
        opzioni.lavori = static_cast<unsigned>(intero);
    } else {
        return false;
    }
    return true;
}

// What a subcommand's reader of its own options made of one with its value.
enum class Presa {
    presa,      // taken
    non_sua,    // none of its own, or a value it does not take
    rifiutata,  // refused, the message printed (Uso::errato)
};

// Reads the command line of a subcommand over recordings (vcv importa, vcv
// segmenta): -h and --help, --sovrascrivi, the inputs (the words that are
// no option) and every option it declares with a value, with the word
// after it. An option goes to `proprie(arg, valore)` first, then to
// opzione_delle_registrazioni; a value neither takes is bad usage. Gives
// the exit status when the words settle the run (0 after the help, 2 after
// bad usage); nothing when every word was taken.
template <class Opzioni, class Proprie>
std::optional<int> leggi_riga_delle_registrazioni(const Uso& uso,
                                                  const std::vector<std::string>& argomenti,
                                                  Opzioni& opzioni, Proprie proprie) {
    const std::vector<std::string> con_valori = uso.con_valore();
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        if (arg == "-h" || arg == "--help") {
            return uso.aiuto();
        }
        if (arg == "--sovrascrivi") {
            opzioni.sovrascrivi = true;
            continue;
        }
        if (!arg.starts_with('-')) {
            opzioni.ingressi.push_back(arg);
            continue;
        }
        if (std::find(con_valori.begin(), con_valori.end(), arg) == con_valori.end()) {
            return uso.errato("opzione sconosciuta " + arg + platform::suggestion(arg, uso.nomi()));
        }
        if (i + 1 >= argomenti.size()) {
            return uso.errato("manca il valore di " + arg);
        }
        const std::string& valore = argomenti[++i];
        const Presa presa = proprie(arg, valore);
        if (presa == Presa::rifiutata) {
            return 2;
        }
        if (presa == Presa::non_sua && !opzione_delle_registrazioni(arg, valore, opzioni)) {
            return uso.errato("valore non valido per " + arg + ": '" + valore + "'" +
                              valori_ammessi(arg));
        }
    }
    return std::nullopt;
}

}  // namespace vcv
