// The duration table (.DUR) of one utterance type: a tab-separated text file
// with CR LF line ends. The first call of a run creates it with four empty
// lines; then one row per label file, six fields each followed by a tab:
//
//   1  utterance name (the label-file name without ".KEY")   "%.6s" to "%.8s"
//   2  first vowel's duration in ms (sample pair 1)           "%4.1f"
//   3  consonant's duration in ms (sample pair 2)             "%4.1f"
//   4  second vowel's duration in ms (sample pair 3)          "%4.1f"
//   5  sum of the three durations in ms                       "%4.1f"
//   6  consonant's duration / first vowel's duration          "%4.3f"
//
// A duration is misure::durata_segmento of its sample pair; the sum is a
// 32-bit float sum. Field 6 is empty (its tab
// stays) when the first duration is 0, since the ratio then has no value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/directory.hpp"
#include "platform/text_file.hpp"

namespace durate {

// How calcoladurate_e_appendi went, and its message on `out` when the row
// is not written:
//   "\nFile %s non trovato\n"                 etichetta_mancante
//   "\nFile %s non valido\n"                  etichetta_non_valida
//   "\nErrore nella apertura del file .DUR"   tabella_fallita: it can't be created
//   "\nErrore nella lettura del file .DUR"    tabella_fallita: it can't be opened to append
//   "\nErrore nella scrittura del file .DUR"  tabella_fallita: the row can't be written
enum class EsitoRiga : std::int16_t {
    scritta = 0,           // the row was written
    etichetta_mancante,    // the label file can't be opened (or is no regular file)
    etichetta_non_valida,  // it holds no three pairs
    tabella_fallita,       // the table can't be opened or written
};

// Reads the label file `nome_etichetta` of `cartella` and appends its row
// to the table `nome_tabella` there, both found case-blind. `shift` (0, 1
// or 2) gives the length 6 + shift of the utterance name; `modo_tabella`
// create empties (or creates) the table first, with its four empty lines,
// and append adds to it. A label file that fails leaves the table alone;
// with `riga_vuota` it still gets its row, the utterance name and five
// empty fields, each followed by its tab, so the columns stay aligned.
EsitoRiga calcoladurate_e_appendi(const platform::Directory& cartella,
                                  const std::string& nome_etichetta,
                                  const std::string& nome_tabella, std::int16_t shift,
                                  platform::TextFile::Mode modo_tabella, bool riga_vuota,
                                  std::FILE* out);

}  // namespace durate
