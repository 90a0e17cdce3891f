// What every program does with its command line and around its main.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One option of a command, declared once: its help line, the suggestion
// for a mistyped option and bash completion all come from it.
struct Option {
    std::string name;        // "--livello"
    std::string value;       // the value's name in the help ("NOME"); empty for a switch
    std::string help;        // what it does, one paragraph in Italian, wrapped by the help
    std::string short_name;  // "-q", or empty
};

// What a command's exit statuses mean: 0 and 1 in its own words, and what
// follows "interrotto (Ctrl-C o SIGTERM)": when it stops, or how its files
// stand after it (" prima di scrivere", ": ogni pronuncia e' intera").
// 2 (bad usage), 130 or 143 (interrupted) and 255 are every program's.
struct ExitStatus {
    std::string done;      // "tutto importato"
    std::string not_done;  // "qualcosa non importato"
    std::string after_interruption;
};

// A command's help, declared once: "Uso: NAME" and its synopsis, what it
// does (lines ended by '\n', paragraphs apart by an empty line), its
// options and its exit statuses.
struct Help {
    std::string synopsis;  // "[opzioni] SUONO|CARTELLA..."
    std::string description;
    std::vector<Option> options;
    ExitStatus status;
};

// The whole help of the command `name` ("vcv importa"): "Uso: NAME
// SYNOPSIS", the description, each option on its own lines ("-h, --help"
// last) and the exit-status paragraph, wrapped at 79 columns.
std::string help_text(const std::string& name, const Help& help);

// "Stato di uscita: 0 ..., 1 ..., 2 uso errato, ..." for `status`, wrapped
// at 79 columns.
std::string exit_status_paragraph(const ExitStatus& status);

// Every name of `help`'s options, short ones too, and --help: what a
// mistyped option is compared with.
std::vector<std::string> option_names(const Help& help);

struct ProgramInfo {
    const char* name;     // program name, as in the usage text
    const Help* help;     // its help; -h, --help and --version are its own
    const char* version;  // version string
};

// The streams a program reads and prints on: standard input, output and
// error in the programs, others in the tests.
struct Streams {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
};

// A program's run: its arguments (without the program's name), its streams,
// and the exit status it gives.
using Body = std::function<int(const std::vector<std::string>& args, const Streams& streams)>;

// Prints the program's help, with --version among its options.
void print_usage(std::FILE* stream, const ProgramInfo& info);

// Prints "NAME: reason" and "Usa NAME --help" on `err`, and gives 2, the
// status of bad usage. The whole usage is for --help alone.
int bad_usage(const ProgramInfo& info, const std::string& reason, std::FILE* err);
// The same for the command `name` ("vcv importa").
int bad_usage(const std::string& name, const std::string& reason, std::FILE* err);

// " (forse --livello?)" when exactly one of `known` is one edit (a letter
// added, dropped or changed, or two neighbours swapped) away from `word`,
// of four letters or more; empty otherwise.
std::string suggestion(const std::string& word, const std::vector<std::string>& known);

// Runs `run` with the options a parser gave, unless the parser settled the
// exit status itself (after --help, or bad usage).
template <class Options, class Run>
int run_parsed(const std::variant<Options, int>& options, Run run) {
    if (const int* status = std::get_if<int>(&options)) {
        return *status;
    }
    return run(std::get<Options>(options));
}

// The whole of a program's main. "--help" or "-h" alone prints the usage on
// `out` and gives 0, "--version" alone prints the version and gives 0; any
// other arguments go to `body`, whose status is given. An exception that
// would otherwise leave main is reported on `err` ("Errore interno: ...")
// and the run ends with -1. Output that `out` could not take is said on
// `err` and turns a status of 0 into 1. A file size limit makes a write
// fail (SIGXFSZ is ignored) rather than end the run.
int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams);

}  // namespace platform
