// The built programs, run in a test's temporary directory. For the
// end-to-end tests, which know where the build put the programs.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace test_support {

// What durate prints before it reads the answers.
inline const std::string durate_prompt =
    "\nCalcolo delle DURATE di segmenti di voce:\n\nInserire vocale, consonante e se geminata "
    "(s/n)\n";

inline RunResult run_durate(const TempDir& dir, const std::string& answers,
                            const std::vector<std::string>& args = {}) {
    return run_program(DURATE_BIN, args, dir.path(), answers);
}

inline RunResult run_energia(const TempDir& dir, const std::string& input = "",
                             const std::vector<std::string>& args = {}) {
    return run_program(ENERGIA_BIN, args, dir.path(), input);
}

}  // namespace test_support
