// The synthetic corpus as sound files: 10 kHz samples written at another
// rate and channel count, block by block.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "suono/ricampionamento.hpp"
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
    // SF_FORMAT_AIFF).
    platform::Status apri(const std::string& percorso, int frequenza, int canali, int formato);
    platform::Status aggiungi(std::span<const std::int16_t> campioni_corpus);
    platform::Status chiudi();

  private:
    platform::Status trasforma(std::span<const double> mono, bool fine);
    platform::Status scrivi(std::span<const double> mono);

    suono::Ricampionamento ricampiona_;
    bool ricampionato_ = false;
    void* file_ = nullptr;  // SNDFILE*
    int canali_ = 0;
};

}  // namespace registrazioni
