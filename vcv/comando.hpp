// What the subcommands of vcv share: their usage (the help, and what bad
// usage prints), how they take an utterance's name, and the words of the
// subcommands over a whole study.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "platform/ascii.hpp"

namespace vcv {

// An utterance named by its name or by its .SIG file (any case): the name.
inline std::string senza_sig(const std::string& nome) {
    return nome.size() > 4 && platform::equal_ignoring_case(nome.substr(nome.size() - 4), ".SIG")
               ? nome.substr(0, nome.size() - 4)
               : nome;
}

struct Uso {
    const char* comando;  // the subcommand, e.g. "importa"
    const char* testo;    // its usage text
    std::FILE* out;
    std::FILE* err;

    // Prints the usage on `out`; gives 0, the status of --help.
    int aiuto() const {
        std::fputs(testo, out);
        return 0;
    }
    // Prints "vcv COMANDO: reason" and "Usa vcv COMANDO --help" on `err`;
    // gives 2, the status of bad usage. The usage itself is --help's.
    int errato(const std::string& motivo) const {
        std::fprintf(err, "vcv %s: %s\nUsa vcv %s --help\n", comando, motivo.c_str(), comando);
        return 2;
    }
};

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
};

}  // namespace vcv
