// The energy table "Energie.txt": a text file with CR LF line ends, the
// header "NOME", then one row per utterance, nine fields each followed by a
// tab: the utterance name (the signal file's name without ".SIG"), then the
// measures of misure/misure.hpp, levels written as signed numbers and
// field 7 as "%3.0f". A measure that fails leaves its fields empty, each
// still followed by its tab, so the later fields stay in their columns;
// field 7 is empty when field 5 or 6 is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "corpus/disegno.hpp"
#include "misure/misure.hpp"
#include "platform/text_file.hpp"

namespace energia {

inline constexpr const char* nome_tabella = corpus::nome_tabella_energie;

// Creates (or empties) the table file `nome` (Energie.txt as found
// case-blind, or, with TextFile::Mode::create_new, the new file a run writes
// before it replaces the table) and writes its header. False after "Errore
// nell'apertura del file energie." or "Errore nella scrittura del file
// Energie.txt\n" on `out`.
bool crea_tabella(const std::string& nome, platform::TextFile::Mode modo, std::FILE* out);

// Opens the table file `nome` to append a row. False after
// "Errore nell'apertura del file Energie.txt" on `out`.
bool apri_tabella(platform::TextFile& fenergia, const std::string& nome, std::FILE* out);

// Fields `primo` to 9 left empty, each with its tab.
void scrivi_campi_vuoti(platform::TextFile& fenergia, int primo);

// Fields 2 to 7. Each failed measure (fields 2 and 3 are one, the windows
// of 4, 5 and 6 one each) prints "Errore nella funzione chiamata." on `out`,
// in the order of the fields, and leaves its fields empty.
void scrivi_misure_tempo(platform::TextFile& fenergia, const misure::Misure& misure,
                         std::FILE* out);

// Fields 8 and 9, the same way.
void scrivi_misure_spettro(platform::TextFile& fenergia, const misure::Misura& spettro,
                           std::FILE* out);

// Ends the row and closes the table. False after
// "Errore nella scrittura del file Energie.txt\n" on `out`.
bool chiudi_riga(platform::TextFile& fenergia, std::FILE* out);

}  // namespace energia
