/*
 * Dispatches a vcv command line to one of its subcommands. A single compile-time table, comandi,
 * drives the lookup by name, the list in the help text and the suggestions for a mistyped name, so
 * they can't disagree. esegui takes the first argument as the name and passes the rest to that
 * entry's avvia, which parses them and, if parsing settles no status, runs the subcommand. "help"
 * is not in the table and is handled by esegui itself.
 */
#include "vcv/vcv.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/cli.hpp"

#include "vcv/confronta.hpp"
#include "vcv/esporta.hpp"
#include "vcv/importa.hpp"
#include "vcv/mostra.hpp"
#include "vcv/riepilogo.hpp"
#include "vcv/segmenta.hpp"
#include "vcv/tabella.hpp"
#include "vcv/verifica.hpp"

namespace vcv {

namespace {

// Runs a subcommand with the options its parser gave, unless they settle
// the exit status.
template <auto leggi_opzioni, auto esegui>
int avvia(const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err) {
    return platform::run_parsed(leggi_opzioni(argomenti, out, err),
                                [&](const auto& opzioni) { return esegui(opzioni, out, err); });
}

struct Comando {
    const char* nome;
    const char* cosa;  // what it does, one line
    int (*avvia)(const std::vector<std::string>&, std::FILE*, std::FILE*);
};

// The subcommands, from comandi.txt.
#define VCV_COMANDO(nome, cosa) Comando{#nome, cosa, &avvia<&leggi_opzioni_##nome, &nome>},
// Each entry needs a function with the subcommand's own name and a leggi_opzioni_ function for it,
// both declared by the headers above; otherwise the table does not compile.
constexpr Comando comandi[] = {
#include "comandi.inc"
};
#undef VCV_COMANDO

const Comando* comando_di_nome(const std::string& nome) {
    const auto trovato = std::find_if(std::begin(comandi), std::end(comandi),
                                      [&](const Comando& c) { return nome == c.nome; });
    return trovato == std::end(comandi) ? nullptr : trovato;
}

// The subcommands, each on its line with what it does, and how to ask for
// one's help.
std::string elenco() {
    std::size_t colonna = 0;
    for (const Comando& c : comandi) {
        colonna = std::max(colonna, std::strlen(c.nome));
    }
    std::string testo;
    for (const Comando& c : comandi) {
        // colonna is the longest name's length, so the subtraction can't wrap below zero. With a
        // longest name of 9, "verifica" (8) gets 9 + 2 - 8 = 3 spaces.
        testo += "  " + std::string(c.nome) + std::string(colonna + 2 - std::strlen(c.nome), ' ') +
                 c.cosa + "\n";
    }
    return testo +
           "\n"
           "  vcv COMANDO --help   mostra le opzioni di un comando\n"
           "  vcv help COMANDO     lo stesso\n";
}

std::vector<std::string> nomi() {
    std::vector<std::string> tutti;
    for (const Comando& c : comandi) {
        tutti.emplace_back(c.nome);
    }
    tutti.emplace_back("help");
    return tutti;
}

// Built at start-up, when elenco can already read comandi because that table is constexpr.
const platform::Help aiuto = {
    "COMANDO [opzioni]", elenco(), {}, {"tutto fatto", "qualcosa non fatto", ""}};

}  // namespace

const platform::ProgramInfo info = {"vcv", &aiuto, VCV_VERSION};

int esegui(const std::vector<std::string>& argomenti, const platform::Streams& streams) {
    std::FILE* out = streams.out;
    std::FILE* err = streams.err;
    if (argomenti.empty()) {
        return platform::bad_usage(info, "manca il COMANDO", err);
    }
    // "vcv help COMANDO" is "vcv COMANDO --help"; "vcv help" is vcv's help.
    if (argomenti.front() == "help") {
        if (argomenti.size() == 1) {
            platform::print_usage(out, info);
            return 0;
        }
        if (argomenti.size() > 2) {
            return platform::bad_usage(info, "help vuole un solo COMANDO", err);
        }
        return esegui({argomenti[1], "--help"}, streams);
    }
    const std::string& nome = argomenti.front();
    if (const Comando* comando = comando_di_nome(nome)) {
        // The name is dropped, so the subcommand's parser sees only its own arguments. The list is
        // not empty here, so begin() + 1 is valid, at most end().
        return comando->avvia({argomenti.begin() + 1, argomenti.end()}, out, err);
    }
    return platform::bad_usage(
        info, "comando sconosciuto: " + nome + platform::suggestion(nome, nomi()), err);
}

}  // namespace vcv
