// The three files of an utterance written together.
#pragma once

#include <string>

#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace pronuncia {

// Writes NAME.KEY, NAME.SIG and NAME.FFT into `cartella` together: all
// three take their new bytes, or none does and the files there before stay
// as they were (platform::write_group).
platform::Status scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                                  const std::string& etichetta, const std::string& segnale,
                                  const std::string& spettro);

// True when NAME.KEY, NAME.SIG and NAME.FFT of `cartella`, under exactly
// these names, hold `etichetta`, `segnale` and `spettro` byte for byte: the
// utterance is already there as an import would write it.
bool pronuncia_uguale(const platform::Directory& cartella, const std::string& nome,
                      const std::string& etichetta, const std::string& segnale,
                      const std::string& spettro);

// The same for one file: `nome` of `cartella`, under exactly that name,
// holds `atteso` byte for byte.
bool file_uguale(const platform::Directory& cartella, const std::string& nome,
                 const std::string& atteso);

}  // namespace pronuncia
