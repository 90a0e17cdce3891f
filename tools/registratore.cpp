/*
 * Turns blocks of corpus samples into doubles, resamples them when the file has another rate, and
 * writes them interleaved through libsndfile. One object serves one file: apri, then aggiungi for
 * each block, then chiudi. The destructor only releases the handle; the last pass through the
 * resampler happens in chiudi.
 */
#include "tools/registratore.hpp"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace registrazioni {

Registratore::~Registratore() {
    if (file_ != nullptr) {
        sf_close(static_cast<SNDFILE*>(file_));
    }
}

platform::Status Registratore::apri(const std::string& percorso, int frequenza, int canali,
                                    int formato) {
    SF_INFO sf{};
    sf.samplerate = frequenza;
    sf.channels = canali;
    sf.format = formato | SF_FORMAT_PCM_16;
    file_ = sf_open(percorso.c_str(), SFM_WRITE, &sf);
    if (file_ == nullptr) {
        return platform::Status::failure(std::string("impossibile scrivere ") + percorso + ": " +
                                         sf_strerror(nullptr));
    }
    canali_ = canali;
    ricampionato_ = frequenza != suono::frequenza_corpus;
    return ricampionato_ ? ricampiona_.apri(suono::frequenza_corpus, frequenza) : platform::done();
}

platform::Status Registratore::scrivi(std::span<const double> mono) {
    std::vector<short> frame(mono.size() * static_cast<std::size_t>(canali_));
    for (std::size_t f = 0; f < mono.size(); ++f) {
        for (int c = 0; c < canali_; ++c) {
            const double guadagno = c == 0 ? 1.0 : 0.9;
            // Samples are interleaved by frame: with two channels, frame 3 fills places 6 and 7.
            frame[f * static_cast<std::size_t>(canali_) + static_cast<std::size_t>(c)] =
                suono::a_campione(mono[f] * guadagno);
        }
    }
    const auto n = static_cast<sf_count_t>(mono.size());
    if (sf_writef_short(static_cast<SNDFILE*>(file_), frame.data(), n) != n) {
        return platform::Status::failure("scrittura del file sonoro non riuscita");
    }
    return platform::done();
}

platform::Status Registratore::aggiungi(std::span<const std::int16_t> campioni_corpus) {
    std::vector<double> mono(campioni_corpus.size());
    // Dividing by 32768 maps -32768 to -1.0 and keeps 32767 just below 1.
    std::transform(campioni_corpus.begin(), campioni_corpus.end(), mono.begin(),
                   [](std::int16_t c) { return static_cast<double>(c) / 32768.0; });
    return trasforma(mono, false);
}

platform::Status Registratore::trasforma(std::span<const double> mono, bool fine) {
    if (!ricampionato_) {
        return scrivi(mono);
    }
    platform::Status scritto = platform::done();
    // The callback has no way to stop the resampler, so after a failed write it skips the
    // remaining blocks and keeps the first reason. A failure of the resampler itself takes
    // precedence.
    const platform::Status ricampionato =
        ricampiona_.passa(mono, fine, [&](std::span<const double> blocco) {
            if (scritto) {
                scritto = scrivi(blocco);
            }
        });
    return ricampionato ? scritto : ricampionato;
}

platform::Status Registratore::chiudi() {
    platform::Status fatto = ricampionato_ ? trasforma({}, true) : platform::done();
    ricampionato_ = false;
    // sf_close stands before the test of fatto so that the file is closed even when the last pass
    // failed; the earlier reason is then kept. Clearing the flag and the handle makes a second
    // call do nothing.
    if (file_ != nullptr && sf_close(static_cast<SNDFILE*>(file_)) != 0 && fatto) {
        fatto = platform::Status::failure("chiusura del file sonoro non riuscita");
    }
    file_ = nullptr;
    return fatto;
}

}  // namespace registrazioni
