// What both programs do with their command line and around their main.
#pragma once

#include <cstdio>
#include <functional>

namespace platform {

struct ProgramInfo {
    const char* name;     // program name, as in the usage text
    const char* usage;    // what the program does, in Italian; the options
                          // -h, --help and --version are added after it
    const char* version;  // version string
};

// The streams a program reads and prints on: standard input, output and
// error in the programs, others in the tests.
struct Streams {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
};

// A program's run: reads from `in`, prints on `out`, gives the exit status.
using Body = std::function<int(std::FILE* in, std::FILE* out)>;

// The whole of a program's main. The programs need no arguments: "--help"
// or "-h" prints the usage on `out` and gives 0, "--version" prints the
// version on `out` and gives 0, any other argument prints the usage on `err`
// and gives 2. Without arguments it runs `body` and gives its status; an
// exception that would otherwise leave main is reported on `err` ("Errore
// interno: ...") and the run ends with -1.
int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams);

}  // namespace platform
