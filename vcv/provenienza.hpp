// Where a table or a picture of vcv came from: beside each one, NAME.info
// (pronunce.tsv.info, riepilogo.svg.info) holds key-value lines, one per
// line as "key: value":
//   versione   vcv and its version
//   data       when it was written, UTC, ISO 8601
//   comando    the whole command line
//   cartella   the directory read, absolute
//   pronunce   how many utterances it read
//   file       how many files it read
//   impronta   a fingerprint of those files, in the order read
// so "which run made this figure?" has an answer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace vcv {

// The command line of subcommand `comando` with `argomenti`, each argument
// that the shell would split or expand quoted in single quotes.
std::string riga_di_comando(const std::string& comando, const std::vector<std::string>& argomenti);

struct Provenienza {
    std::string comando;             // riga_di_comando's
    std::size_t pronunce = 0;        // utterances read
    std::vector<std::string> letti;  // the files read in `cartella`, in order
};

// Writes `percorso`.info for what `provenienza` says was read from
// `cartella`, whose path is `nome_cartella`.
platform::Status scrivi_provenienza(const std::string& percorso,
                                    const platform::Directory& cartella,
                                    const std::string& nome_cartella,
                                    const Provenienza& provenienza);

}  // namespace vcv
