// What both programs do with their command line and around their main.
#pragma once

#include <functional>

namespace platform {

struct ProgramInfo {
    const char* name;     // program name, as in the usage text
    const char* usage;    // usage text in Italian, without the program name line
    const char* version;  // version string
};

// The whole of a program's main. The programs need no arguments: "--help"
// or "-h" prints the usage on standard output and gives 0, "--version" prints
// the version and gives 0, any other argument prints the usage on standard
// error and gives 2. Without arguments it runs `body` and gives its status;
// an exception that would otherwise leave main is reported on standard error
// and the run ends with -1.
int run_main(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body);

}  // namespace platform
