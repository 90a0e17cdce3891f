// The checks of a signal and a spectrum file, and of the measures energia
// would take on them.
// Part of controlli, not of its interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "controlli/etichetta.hpp"
#include "controlli/raccolta.hpp"
#include "misure/misure.hpp"
#include "platform/directory.hpp"

namespace controlli {

void controlla_misure(const Etichetta& e, const misure::PronunciaMisurata& p,
                      const std::string& nome_fft, Raccolta& raccolta);

bool controlla_segnale(const platform::Entry& sig, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta);

// V1, C and V2 as durate reads them (lines 8 to 10) against the signal's
// length: a segment that ends past the signal has a duration that was not
// recorded, and vcv mostra and vcv esporta refuse the file.
void controlla_nel_segnale(const Etichetta& e, std::size_t campioni, Raccolta& raccolta);

// The spectrum file against the records the signal needs.
void controlla_spettro(const platform::Entry& fft, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta);

}  // namespace controlli
