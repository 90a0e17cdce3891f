// Every problem of a corpus, found before a run of durate or energia: the
// directory read as the two tools read it (the same case-blind matching,
// the same label reading, the same loaders and measures), nothing written.
// vcv verifica prints what this finds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "controlli/codici.hpp"
#include "corpus/disegno.hpp"
#include "corpus/lettura.hpp"

namespace controlli {

struct Problema {
    std::string file;
    std::size_t riga = 0;  // 0: the file as a whole
    bool errore = false;   // an error; otherwise a warning
    Codice codice;         // the kind of problem
    std::string messaggio;
};

struct Rapporto {
    std::size_t pronunce = 0;        // utterances checked: the .SIG files energia takes
    std::vector<Problema> problemi;  // sorted by file, then line
};

// Checks the corpus directory read as `lettura`, under `disegno`.
Rapporto controlla(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno);

}  // namespace controlli
