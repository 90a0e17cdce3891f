// What every family of checks shares: the problems collected, each told
// once, and a name's extension as the tools match it. Part of controlli, not
// of its interface.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "controlli/controlli.hpp"
#include "platform/ascii.hpp"

namespace controlli {

inline std::string estensione(const std::string& nome) {
    return nome.size() > 4 ? platform::to_lower_ascii(nome.substr(nome.size() - 4)) : "";
}

class Raccolta {
  public:
    // A problem of `file` (at line `riga`, 0 for the whole file); an error
    // or a warning as its code is.
    void segnala(const std::string& file, std::size_t riga, Codice codice,
                 const std::string& messaggio) {
        // The same problem found by both tools' readings is told once.
        const auto chiave = std::make_tuple(file, riga, codice, messaggio);
        if (visti_.insert(chiave).second) {
            problemi_.push_back(Problema{file, riga, voce_di(codice).errore, codice, messaggio});
        }
    }
    std::vector<Problema> ordinati() {
        std::stable_sort(problemi_.begin(), problemi_.end(),
                         [](const Problema& a, const Problema& b) {
                             return a.file != b.file ? a.file < b.file : a.riga < b.riga;
                         });
        return problemi_;
    }

  private:
    std::vector<Problema> problemi_;
    std::set<std::tuple<std::string, std::size_t, Codice, std::string>> visti_;
};

}  // namespace controlli
