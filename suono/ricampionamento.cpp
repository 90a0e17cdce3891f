/*
 * Runs libsoxr's streaming resampler on mono doubles. A resampler comes from
 * ricampionatore_verso_corpus, which keeps it for the thread, or from apri, which keeps it in the
 * object; ricampiona_blocco then takes the blocks in order and a last call with `fine`, without
 * which the tail of the signal stays inside the filter.
 */
#include "suono/ricampionamento.hpp"

#include <soxr.h>

#include <map>
#include <string>
#include <utility>

#include "suono/suono.hpp"

namespace suono {

void CancellaSoxr::operator()(soxr* s) const {
    soxr_delete(s);
}

namespace {

// The frames the resampler gives at most per call, a quarter of them.
constexpr std::size_t blocco_di_uscita = 8192;

// A resampler from `da` to `a` Hz, one channel of doubles, of soxr's
// quality `ricetta`; null, with the reason in `errore`, when soxr cannot
// make it.
Ricampionatore nuovo_ricampionatore(double da, double a, unsigned long ricetta,
                                    platform::Status& errore) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t qualita = soxr_quality_spec(ricetta, 0);
    soxr_error_t e = nullptr;
    Ricampionatore r(soxr_create(da, a, 1, &e, &io, &qualita, nullptr));
    if (e != nullptr) {
        errore = platform::Status::failure(std::string("ricampionamento impossibile: ") + e);
        // Callers test the handle alone, so a failure must leave it null.
        r.reset();
    }
    return r;
}

}  // namespace

soxr* ricampionatore_verso_corpus(int frequenza, Precisione precisione, platform::Status& errore) {
    thread_local std::map<std::pair<int, Precisione>, Ricampionatore> pronti;
    // A new key starts as null and a failed creation leaves it so, and the next call tries again.
    // The map keeps ownership: the caller must not delete the pointer, and asking for the same key
    // again on this thread clears a stream still in progress.
    Ricampionatore& r = pronti[{frequenza, precisione}];
    if (r) {
        if (const soxr_error_t e = soxr_clear(r.get()); e != nullptr) {
            errore = platform::Status::failure(std::string("ricampionamento impossibile: ") + e);
            return nullptr;
        }
        return r.get();
    }
    r = nuovo_ricampionatore(frequenza, frequenza_corpus,
                             precisione == Precisione::corpus ? SOXR_VHQ : SOXR_HQ, errore);
    return r.get();
}

platform::Status ricampiona_blocco(soxr* r, std::span<const double> ingresso, bool fine,
                                   std::vector<double>& uscita,
                                   const std::function<void(std::span<const double>)>& prendi) {
    uscita.resize(4 * blocco_di_uscita);
    const double* dati = ingresso.data();
    std::size_t resto = ingresso.size();
    while (true) {
        std::size_t usati = 0;
        std::size_t prodotti = 0;
        // Null input marks the end of the signal; `usati` then stays 0 and `resto` plays no part.
        const soxr_error_t e =
            soxr_process(r, fine ? nullptr : dati, resto, fine ? nullptr : &usati, uscita.data(),
                         uscita.size(), &prodotti);
        if (e != nullptr) {
            return platform::Status::failure(std::string("ricampionamento interrotto: ") + e);
        }
        prendi(std::span(uscita).first(prodotti));
        dati += usati;
        resto -= usati;
        // One call may fill `uscita` and leave more inside, so the end is a call that gives
        // nothing.
        if (prodotti == 0 && (fine || resto == 0)) {
            return platform::done();
        }
        // Input is left but nothing moves: without this the loop would not end.
        if (prodotti == 0 && usati == 0) {
            return platform::Status::failure("ricampionamento bloccato");
        }
    }
}

platform::Status Ricampionamento::apri(double da, double a) {
    platform::Status errore = platform::done();
    soxr_ = nuovo_ricampionatore(da, a, SOXR_VHQ, errore);
    return errore;
}

platform::Status Ricampionamento::passa(
    std::span<const double> ingresso, bool fine,
    const std::function<void(std::span<const double>)>& prendi) {
    // Needs a successful apri first: until then `soxr_` is null.
    return ricampiona_blocco(soxr_.get(), ingresso, fine, uscita_, prendi);
}

}  // namespace suono
