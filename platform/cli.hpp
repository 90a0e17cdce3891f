// What every program does with its command line and around its main.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct ProgramInfo {
    const char* name;           // program name, as in the usage text
    const char* usage;          // what the program does and its options, in Italian;
                                // -h, --help and --version are added after it
    const char* version;        // version string
    const char* synopsis = "";  // what follows the name on the "Uso:" line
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

// Prints "Uso: NAME SYNOPSIS", the usage text and the common options.
void print_usage(std::FILE* stream, const ProgramInfo& info);

// Prints "NAME: reason" and "Usa NAME --help" on `err`, and gives 2, the
// status of bad usage. The whole usage is for --help alone.
int bad_usage(const ProgramInfo& info, const std::string& reason, std::FILE* err);

// " (forse --livello?)" when exactly one of `known` is one edit (a letter
// added, dropped or changed) away from `word`, of four letters or more;
// empty otherwise.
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
