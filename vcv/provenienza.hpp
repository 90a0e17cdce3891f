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
#include <cstdio>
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

// A file that a command writes: its path and its contents.
struct Scritto {
    std::string percorso;
    std::string testo;
};

// Writes every file of `scritti`, each with PATH.info beside it for what
// `provenienza` says was read from `cartella` (whose path is
// `nome_cartella`), as one group: all of them take their new contents, or
// none does and the files there before stay as they were. The files stand
// in one directory. A Ctrl-C or SIGTERM that came before (watched for with
// platform::watch_interruptions) stops it before anything is written; one
// that comes while it writes lets the group end whole. Gives 0 when all are
// written; otherwise, after "vcv COMANDO: ..." on `err`, 1 when the writing
// failed, or 128 + the signal when interrupted.
int scrivi_con_provenienza(const char* comando, const std::vector<Scritto>& scritti,
                           const platform::Directory& cartella, const std::string& nome_cartella,
                           const Provenienza& provenienza, std::FILE* err);

}  // namespace vcv
