// A fingerprint of the files a run read, so that a table can say which
// inputs made it: 64-bit FNV-1a over each file's name, its length and its
// bytes, in the order given. A file renamed, changed, added, dropped or
// moved in the order changes it. It tells runs apart; it is no protection
// against a forgery.
#pragma once

#include <string>
#include <vector>

#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace platform {

// "fnv1a64:" and 16 hexadecimal digits for the files `nomi` of `cartella`
// (found case-blind), or why one could not be read.
Result<std::string> impronta(const Directory& cartella, const std::vector<std::string>& nomi);

}  // namespace platform
