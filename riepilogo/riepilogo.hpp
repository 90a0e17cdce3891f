// The study at a glance: the duration tables and the energy table of a
// directory joined by utterance name, summed up in a table (riepilogo.tsv)
// and a picture (riepilogo.svg). vcv riepilogo's options, loop and report
// use it.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "corpus/nomi.hpp"
#include "platform/directory.hpp"

namespace riepilogo {

// The values of one utterance, as the tables wrote them; nothing for an
// empty cell.
struct ValoriDellaPronuncia {
    std::string nome;
    corpus::NomePronuncia parti;
    // V1, C, V2, total and C/V1 ratio: fields 2 to 6 of its duration table.
    std::array<std::optional<double>, 5> durate;
    // Fields 2 to 9 of the energy table.
    std::array<std::optional<double>, 8> energie;
};

// Count, mean and standard deviation (n - 1) of the values that exist.
struct Statistica {
    std::size_t n = 0;
    std::optional<double> media;
    std::optional<double> ds;
};

Statistica statistica(const std::vector<std::optional<double>>& valori);

// What the tables of a directory hold.
struct Tabelle {
    std::size_t lette = 0;                    // how many tables were read
    std::vector<ValoriDellaPronuncia> righe;  // joined by name, within the design
    std::vector<std::string> fuori;           // names durate builds, outside the design
    std::vector<std::string> rifiutate;       // rows no tool wrote, each with why
    std::vector<std::string> senza_numeri;    // utterances whose rows hold no number
    std::vector<std::string> file;            // the tables' files, in the order read
    std::vector<std::string> illeggibili;     // tables that could not be read, each with why
};

// Reads every *.DUR and Energie.txt of `cartella` (case-blind) into rows
// joined by utterance name (case-blind); names that durate does not build
// under `disegno` are left out.
Tabelle leggi_tabelle(const platform::Directory& cartella, const corpus::Disegno& disegno);

// The bytes of the tables: each duration table with its name, and the
// energy table's when there is one.
struct TestiTabelle {
    std::vector<std::pair<std::string, std::string>> durate;
    std::optional<std::string> energie;
};

// leggi_tabelle of tables already read.
Tabelle leggi_testi(const TestiTabelle& testi, const corpus::Disegno& disegno);

// The summary table: one row per type and speaker, and one per type over
// all speakers (speaker "tutti"), with n, mean and sd of every column.
std::string tabella_riepilogo(const std::vector<ValoriDellaPronuncia>& righe);

// The picture: (a) mean V1, C and V2 per type as stacked bars with ±1 SD
// whiskers and the count under each bar, each singleton beside its geminate;
// (b) the C/V1 ratio per type, one dot per utterance coloured and shaped by
// speaker, equal values side by side, the type's mean marked; (c) the mean
// levels of fields 2, 8 and 9 per type, with whiskers; with `per_parlante`,
// panel (a) again for each speaker.
std::string disegna_riepilogo(const std::vector<ValoriDellaPronuncia>& righe,
                              const corpus::Disegno& disegno, bool per_parlante);

// The order of the types in the picture: by singleton form, the singleton
// before its geminate (apa, appa, ata, atta, ...).
std::vector<std::string> ordine_dei_tipi(const std::vector<std::string>& tipi);

}  // namespace riepilogo
