// vcv: a phonetician's own recordings into the corpus and back.
#pragma once

#include <string>
#include <vector>

#include "platform/cli.hpp"

namespace vcv {

extern const platform::ProgramInfo info;

// Runs `vcv ARGOMENTI...`: the subcommand named first, with the rest of the
// arguments, printing on the streams' output and error. Gives the exit
// status: 0, 1 when something was not done, 2 for bad usage. platform's
// run_main handles --help and --version alone, and an internal error (255).
int esegui(const std::vector<std::string>& argomenti, const platform::Streams& streams);

}  // namespace vcv
