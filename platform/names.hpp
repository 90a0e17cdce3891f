// Names are matched case-blind, so that apa1BK.KEY finds APA1BK.KEY: corpora
// copied from case-blind file systems, or named by hand, are found all the
// same. A name the tools build is matched to the names on disk here.
#pragma once

#include <string>

namespace platform {

// Resolves a bare file name in the current directory:
// - the name itself, when an entry of exactly that name exists;
// - otherwise the first entry, in byte order of names, that equals the name
//   ignoring ASCII letter case;
// - otherwise the name as given (the file is then to be created).
std::string resolve_name(const std::string& name);

// True when the two names are equal ignoring ASCII letter case.
bool equal_ignoring_case(const std::string& a, const std::string& b);

}  // namespace platform
