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
#include "platform/decimal.hpp"
#include "platform/directory.hpp"
#include "platform/report.hpp"

namespace vcv {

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
        return platform::bad_usage(std::string("vcv ") + comando, motivo, err);
    }
};

// Makes the directory `uscita` where a command writes, with its parents:
// false after the reason on standard error.
inline bool crea_cartella_di_uscita(const platform::Report& resoconto, const std::string& uscita) {
    const platform::Status fatta = platform::make_directory(uscita);
    if (!fatta) {
        resoconto.error(fatta.reason());
    }
    return static_cast<bool>(fatta);
}

// Reads the command line of a subcommand over utterance names (vcv esporta,
// vcv mostra): -h and --help, --tempo-originale, -o with its value, and the
// names, each handed to `nome` without a .SIG (false when the command takes
// no more of them). The exit status when the words settle the run (0 after
// the help, 2 after bad usage); nothing when every word was taken.
template <class Opzioni, class Nome>
std::optional<int> leggi_riga_dei_nomi(const Uso& uso, const std::vector<std::string>& argomenti,
                                       Opzioni& opzioni, Nome nome) {
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        if (arg == "-h" || arg == "--help") {
            return uso.aiuto();
        }
        if (arg == "--tempo-originale") {
            opzioni.tempo_originale = true;
        } else if (!(!arg.starts_with('-') && nome(senza_sig(arg))) &&
                   !valore_di_uscita(argomenti, i, opzioni.uscita)) {
            return uso.errato("argomento non valido: " + arg +
                              platform::suggestion(arg, uso.nomi()));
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

// What a study command says of a directory that holds no utterance of its
// design (no .KEY or .SIG file with a name of the design), for `comando`.
inline std::string nessuna_pronuncia_del_disegno(const std::string& comando,
                                                 const std::string& cartella) {
    return "vcv " + comando + ": nessuna pronuncia dello studio in " + cartella +
           ": nessun file .KEY o .SIG con un nome del disegno (e' la cartella che vcv importa "
           "scrive? --parlanti e --ripetizioni danno il disegno)";
}

}  // namespace vcv
