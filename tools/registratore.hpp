// The synthetic corpus as sound files: 10 kHz samples written at another
// rate and channel count, block by block.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "suono/suono.hpp"

namespace registrazioni {

// Writes a recording from 10 kHz samples: each block is resampled and
// written as 16-bit PCM to every channel, the second and later channels a
// little softer.
class Registratore {
  public:
    Registratore() = default;
    Registratore(const Registratore&) = delete;
    Registratore& operator=(const Registratore&) = delete;
    ~Registratore();

    // `formato` is a libsndfile major format (SF_FORMAT_WAV, SF_FORMAT_FLAC,
    // SF_FORMAT_AIFF). Gives an empty string, or why it failed.
    std::string apri(const std::string& percorso, int frequenza, int canali, int formato);
    std::string aggiungi(std::span<const std::int16_t> campioni_corpus);
    std::string chiudi();

  private:
    std::string trasforma(std::span<const double> mono, bool fine);
    std::string scrivi(std::span<const double> mono);

    suono::Ricampionamento ricampiona_;
    bool ricampionato_ = false;
    void* file_ = nullptr;  // SNDFILE*
    int canali_ = 0;
};

}  // namespace registrazioni
