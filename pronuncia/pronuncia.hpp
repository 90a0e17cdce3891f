// The three files of an utterance written together.
#pragma once

#include <string>

#include "platform/result.hpp"

namespace pronuncia {

// Writes NAME.KEY, NAME.SIG and NAME.FFT into `cartella` together: all
// three take their new bytes, or none does and the files there before stay
// as they were (platform::write_group).
platform::Status scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                                  const std::string& etichetta, const std::string& segnale,
                                  const std::string& spettro);

}  // namespace pronuncia
