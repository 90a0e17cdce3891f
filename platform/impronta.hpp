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

struct Impronta {
    std::string valore;                    // "fnv1a64:" and 16 hexadecimal digits
    std::vector<std::string> illeggibili;  // the files that could not be read, in order
};

// The fingerprint of the files `nomi` of `cartella` (found case-blind). A
// file that cannot be read (a FIFO, no permission, one that changes while
// it is read) counts by its name and as not readable, and is listed: the
// fingerprint still tells the run apart, and says what it could not read.
Impronta impronta(const Directory& cartella, const std::vector<std::string>& nomi);

}  // namespace platform
