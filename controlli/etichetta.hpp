// The checks of a label file, read as each tool reads it: what refuses it,
// numbers read modulo 65536, pairs out of order, a layout that shifts, a
// file too long, a rate under 10 kHz.
// Part of controlli, not of its interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "controlli/raccolta.hpp"
#include "platform/directory.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/lettura_testo.hpp"

namespace controlli {

struct LetturaDiUnoStrumento {
    bool accettata = false;
    std::vector<pronuncia::NumeroLetto> numeri;  // every conversion, in order
    std::size_t riga_fine = 0;                   // the line the reading stopped on
};

struct Etichetta {
    std::string nome;
    std::string byte;               // the first byte_etichetta_massimi bytes at most
    bool oltre = false;             // the file goes on past them
    LetturaDiUnoStrumento durate;   // lines 1 to 7 skipped, then three pairs
    LetturaDiUnoStrumento energia;  // both blocks
    std::array<pronuncia::Coppia, 3> segmenti{};
    pronuncia::SegmentiMat segmenti_mat{};
};

Etichetta leggi_etichetta(const platform::Directory& cartella, const std::string& nome);

// The line of the start of pair `coppia` of `blocco` in energia's reading.
std::size_t riga_energia(const Etichetta& e, std::size_t blocco, std::size_t coppia);

void controlla_etichetta(const Etichetta& e, Raccolta& raccolta);

}  // namespace controlli
