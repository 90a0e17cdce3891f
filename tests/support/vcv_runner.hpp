// vcv run in the test's process, its output captured.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "vcv/vcv.hpp"

namespace test_support {

inline RunResult run_vcv(const std::vector<std::string>& args) {
    Capture out;
    Capture err;
    RunResult result;
    result.status = vcv::esegui(args, {stdin, out.stream(), err.stream()});
    result.output = out.text();
    result.errors = err.text();
    return result;
}

}  // namespace test_support
