// What the subcommands of vcv share: their usage (the help, and what bad
// usage prints), how they take an utterance's name, and the words of the
// subcommands over a whole study.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "corpus/disegno.hpp"
#include "corpus/lettura.hpp"
#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "suono/suono.hpp"

namespace vcv {

// A whole number from `minimo` to `massimo`, written alone.
inline bool numero_intero(const std::string& testo, long minimo, long massimo, long& valore) {
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, valore);
    return errore == std::errc() && dove == fine && valore >= minimo && valore <= massimo;
}

// A finite number of 0 or more, written alone.
inline bool numero_reale(const std::string& testo, double& valore) {
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, valore);
    return errore == std::errc() && dove == fine && std::isfinite(valore) && valore >= 0.0;
}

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
    if (arg == "--canale" && numero_intero(valore, 1, 1024, intero)) {
        opzioni.canale = static_cast<int>(intero);
    } else if (arg == "--mp3" && tempo_mp3(valore)) {
        opzioni.mp3 = *tempo_mp3(valore);
    } else if (arg == "-o" && !valore.empty()) {
        opzioni.uscita = valore;
    } else if (arg == "--lavori" && numero_intero(valore, 1, 1024, intero)) {
        opzioni.lavori = static_cast<unsigned>(intero);
    } else {
        return false;
    }
    return true;
}

// The options `proprie` of a command over a study, then --parlanti and
// --ripetizioni.
inline std::vector<platform::Option> con_il_disegno(std::vector<platform::Option> proprie) {
    for (const platform::Option& opzione : corpus::opzioni_del_disegno()) {
        proprie.push_back(opzione);
    }
    return proprie;
}

// Takes "-o VALUE" at argomenti[i] into `uscita`, moving i past the value:
// false when argomenti[i] is not -o or no value follows it. An empty value
// is no place to write, and is none.
inline bool valore_di_uscita(const std::vector<std::string>& argomenti, std::size_t& i,
                             std::string& uscita) {
    if (argomenti[i] != "-o" || i + 1 >= argomenti.size() || argomenti[i + 1].empty()) {
        return false;
    }
    uscita = argomenti[++i];
    return true;
}

// An utterance named by its name or by its .SIG file (any case): the name.
inline std::string senza_sig(const std::string& nome) {
    return nome.size() > 4 && platform::equal_ignoring_case(nome.substr(nome.size() - 4), ".SIG")
               ? nome.substr(0, nome.size() - 4)
               : nome;
}

struct Uso {
    const char* comando;               // the subcommand, e.g. "importa"
    const platform::Help& dichiarato;  // its help, with its options
    std::FILE* out;
    std::FILE* err;

    // Prints the help on `out`; gives 0, the status of --help.
    int aiuto() const {
        std::fputs(platform::help_text(std::string("vcv ") + comando, dichiarato).c_str(), out);
        return 0;
    }
    // Bad usage (2) when `uscita`, where the command writes, is there but
    // is no directory; nothing otherwise.
    std::optional<int> cartella_di_uscita(const std::string& uscita) const {
        if (platform::exists_as_other(uscita)) {
            return errato("la cartella di uscita " + uscita + " non e' una cartella");
        }
        return std::nullopt;
    }
    // The names of its options, for the suggestion.
    std::vector<std::string> nomi() const { return platform::option_names(dichiarato); }
    // Its options that take a value.
    std::vector<std::string> con_valore() const {
        std::vector<std::string> con;
        for (const platform::Option& opzione : dichiarato.options) {
            if (!opzione.value.empty()) {
                con.push_back(opzione.name);
            }
        }
        return con;
    }
    // Prints "vcv COMANDO: reason" and "Usa vcv COMANDO --help" on `err`;
    // gives 2, the status of bad usage. The usage itself is --help's.
    int errato(const std::string& motivo) const {
        std::fprintf(err, "vcv %s: %s\nUsa vcv %s --help\n", comando, motivo.c_str(), comando);
        return 2;
    }
};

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

// The words that the subcommands over a whole study read alike: -h and
// --help, --parlanti and --ripetizioni with their value, and one DIRECTORY.
struct ParoleDiStudio {
    corpus::OpzioniDisegno disegno;
    std::string cartella = ".";
    bool cartella_data = false;

    // Takes `argomenti[i]` (and a value after it) when it is one of those
    // words. `stato` receives the exit status when the word settles the run:
    // 0 after the help, 2 after a refused value.
    bool prendi(const Uso& uso, const std::vector<std::string>& argomenti, std::size_t& i,
                std::optional<int>& stato) {
        const std::string& arg = argomenti[i];
        if (arg == "-h" || arg == "--help") {
            stato = uso.aiuto();
        } else if (corpus::opzione_di_disegno(arg) && i + 1 < argomenti.size()) {
            if (const auto fatto = corpus::imposta_disegno(arg, argomenti[++i], disegno); !fatto) {
                stato = uso.errato(fatto.reason());
            }
        } else if (!arg.starts_with('-') && !cartella_data) {
            cartella = arg;
            cartella_data = true;
        } else {
            return false;
        }
        return true;
    }

    // Reads every word of a study's command: these through prendi, the
    // command's own through `proprie` (true when it took argomenti[i],
    // moving i past a value), any other refused with the nearest of the
    // options it declares; then the directory must exist. The exit status
    // when the words settle the run.
    template <class Proprie>
    std::optional<int> leggi(const Uso& uso, const std::vector<std::string>& argomenti,
                             Proprie proprie) {
        for (std::size_t i = 0; i < argomenti.size(); ++i) {
            std::optional<int> stato;
            if (prendi(uso, argomenti, i, stato)) {
                if (stato) {
                    return stato;
                }
            } else if (!proprie(i)) {
                return uso.errato("argomento non valido: " + argomenti[i] +
                                  platform::suggestion(argomenti[i], uso.nomi()));
            }
        }
        std::error_code errore;
        if (!std::filesystem::is_directory(cartella, errore)) {
            return uso.errato("la cartella " + cartella + " non esiste");
        }
        return std::nullopt;
    }
};

// A study's directory read once and its design (the options, else its
// design file, else the default); why not.
struct StudioLetto {
    corpus::LetturaCorpus lettura;
    corpus::Disegno disegno;
};
inline platform::Result<StudioLetto> leggi_studio(const std::string& cartella,
                                                  const corpus::OpzioniDisegno& opzioni) {
    platform::Result<corpus::LetturaCorpus> lettura = corpus::LetturaCorpus::leggi(cartella);
    if (!lettura) {
        return platform::Result<StudioLetto>::failure(lettura.reason());
    }
    const platform::Result<corpus::Disegno> disegno =
        corpus::disegno_dello_studio(opzioni, lettura->cartella());
    if (!disegno) {
        return platform::Result<StudioLetto>::failure(disegno.reason());
    }
    return StudioLetto{std::move(*lettura), *disegno};
}

// What a study command says of a directory that holds no utterance of its
// design (no .KEY or .SIG file with a name of the design), for `comando`.
inline std::string nessuna_pronuncia_del_disegno(const std::string& comando,
                                                 const std::string& cartella) {
    return "vcv " + comando + ": nessuna pronuncia dello studio in " + cartella +
           ": nessun file .KEY o .SIG con un nome del disegno (e' la cartella che vcv importa "
           "scrive? --parlanti e --ripetizioni danno il disegno)";
}

}  // namespace vcv
