/*
 * Makes a WAV file wholly in memory: libsndfile writes through five callbacks that act on one byte
 * string and a position in it, reached by pointer. wav_corpus sets the format, opens the virtual
 * file, writes the samples in one call and closes it. The bytes are taken after the close, since
 * libsndfile may still write to the header until then.
 */
#include "suono/suono.hpp"

#include <cstring>
#include <memory>
#include <string>

#include "suono/sndfile.hpp"

namespace suono {

namespace {

// A sound file being written into memory, for libsndfile's virtual I/O.
struct FileInMemoria {
    std::string byte;
    sf_count_t posizione = 0;
};

sf_count_t lunghezza(void* dati) {
    return static_cast<sf_count_t>(static_cast<FileInMemoria*>(dati)->byte.size());
}

// Clamped at 0 but not at the end: a later write past the last byte fills the gap with zeros as
// the string grows.
sf_count_t sposta(sf_count_t scarto, int da_dove, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const sf_count_t base = da_dove == SEEK_SET   ? 0
                            : da_dove == SEEK_CUR ? f->posizione
                                                  : static_cast<sf_count_t>(f->byte.size());
    f->posizione = std::max<sf_count_t>(0, base + scarto);
    return f->posizione;
}

sf_count_t leggi_memoria(void* dove, sf_count_t quanti, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const auto inizio = static_cast<std::size_t>(f->posizione);
    const std::size_t n = inizio >= f->byte.size()
                              ? 0
                              : std::min(static_cast<std::size_t>(quanti), f->byte.size() - inizio);
    std::copy_n(f->byte.data() + inizio, n, static_cast<char*>(dove));
    f->posizione += static_cast<sf_count_t>(n);
    return static_cast<sf_count_t>(n);
}

sf_count_t scrivi_memoria(const void* da, sf_count_t quanti, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const auto inizio = static_cast<std::size_t>(f->posizione);
    const auto n = static_cast<std::size_t>(quanti);
    // Grows only when the write ends past the last byte, so rewriting a header keeps the samples
    // after it: 44 bytes at position 0 of a 64-byte string resize nothing.
    if (f->byte.size() < inizio + n) {
        f->byte.resize(inizio + n);
    }
    std::copy_n(static_cast<const char*>(da), n, f->byte.data() + inizio);
    f->posizione += quanti;
    return quanti;
}

sf_count_t dove_sta(void* dati) {
    return static_cast<FileInMemoria*>(dati)->posizione;
}

}  // namespace

platform::Result<std::string> wav_corpus(std::span<const std::int16_t> campioni) {
    using Risultato = platform::Result<std::string>;
    SF_INFO sf{};
    sf.samplerate = frequenza_corpus;
    sf.channels = 1;
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO io{lunghezza, sposta, leggi_memoria, scrivi_memoria, dove_sta};
    FileInMemoria memoria;
    // `memoria` is declared before `file` so that it outlives it, early returns included:
    // libsndfile keeps its address until the close.
    FileSuono file(sf_open_virtual(&io, SFM_WRITE, &sf, &memoria));
    if (!file) {
        return Risultato::failure(std::string("impossibile scrivere il WAV: ") +
                                  sf_strerror(nullptr));
    }
    const auto n = static_cast<sf_count_t>(campioni.size());
    if (sf_write_short(file.get(), campioni.data(), n) != n) {
        return Risultato::failure(std::string("impossibile scrivere il WAV: ") +
                                  sf_strerror(file.get()));
    }
    // release() hands the handle over, so that `file` does not close it a second time.
    if (sf_close(file.release()) != 0) {
        return Risultato::failure("impossibile chiudere il WAV");
    }
    return std::move(memoria.byte);
}

}  // namespace suono
