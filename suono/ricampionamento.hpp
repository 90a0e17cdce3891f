// Resampling with libsoxr, one owner of its handles: the resamplers that
// bring a recording to the corpus's 10 kHz (made once per thread and rate),
// and one that a caller keeps across blocks (the recorder of mkcorpus).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/result.hpp"
#include "suono/suono.hpp"

struct soxr;  // libsoxr's resampler

namespace suono {

struct CancellaSoxr {
    void operator()(soxr* s) const;
};
using Ricampionatore = std::unique_ptr<soxr, CancellaSoxr>;

// A resampler to 10 kHz from `frequenza` at `precisione`, made once per
// thread, rate and precision and cleared for every new file; null, with the
// reason in `errore`, when soxr cannot make it.
soxr* ricampionatore_verso_corpus(int frequenza, Precisione precisione, platform::Status& errore);

// Passes `ingresso` through the resampler `r` and every sample it gives to
// `prendi`, by way of `uscita`, which is kept from call to call; with
// `fine` the resampler is drained instead. Gives why resampling failed, if
// it did.
platform::Status ricampiona_blocco(soxr* r, std::span<const double> ingresso, bool fine,
                                   std::vector<double>& uscita,
                                   const std::function<void(std::span<const double>)>& prendi);

// One channel resampled block by block with soxr, at very high quality.
class Ricampionamento {
  public:
    Ricampionamento() = default;
    Ricampionamento(const Ricampionamento&) = delete;
    Ricampionamento& operator=(const Ricampionamento&) = delete;

    // Prepares the resampling from `da` to `a` Hz.
    platform::Status apri(double da, double a);
    // Resamples `ingresso` and hands every sample that comes out to
    // `prendi`; with `fine` it drains what is still inside instead.
    platform::Status passa(std::span<const double> ingresso, bool fine,
                           const std::function<void(std::span<const double>)>& prendi);

  private:
    Ricampionatore soxr_;
    std::vector<double> uscita_;  // the resampler's output, kept between blocks
};

}  // namespace suono
