// What both programs do with their command line and around their main.
#pragma once

#include <functional>

namespace platform {

struct ProgramInfo {
    const char* name;     // program name, as in the usage text
    const char* usage;    // usage text in Italian, without the program name line
    const char* version;  // version string
};

// Handles the arguments common to both programs: none are needed.
// "--help" or "-h" prints the usage on standard output and gives 0;
// "--version" prints the version and gives 0; any other argument prints the
// usage on standard error and gives 2. With no argument it gives -1, and the
// program goes on.
int handle_arguments(int argc, char** argv, const ProgramInfo& info);

// Runs the program body; an exception that would otherwise leave main is
// reported on standard error and the run ends with -1.
int run_guarded(const std::function<int()>& body);

}  // namespace platform
