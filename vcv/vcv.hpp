// vcv: a phonetician's own recordings into the corpus and back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vcv {

// Runs `vcv ARGOMENTI...`: the subcommand named first, with the rest of the
// arguments. Gives the exit status: 0, 1 when something was not done, 2 for
// bad usage.
int esegui(const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err);

}  // namespace vcv
