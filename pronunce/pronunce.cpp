/*
 * Builds the bytes of an utterance's label, signal and spectrum files in memory, then writes all
 * three into a directory. The spectrum comes from windows of 256 samples that advance by 128, each
 * weighted, transformed and turned into one-byte decibel steps. The builders touch no file;
 * scrivi_pronuncia takes their finished strings. Each thread has its own transform and buffers,
 * while the window weights are computed once for all.
 */
#include "pronunce/pronunce.hpp"

#include <fftw3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>

namespace pronunce {

namespace {

constexpr std::size_t finestra = 256;
constexpr std::size_t bin = 128;
constexpr std::size_t byte_record = 384;
constexpr double ampiezza_riferimento = 10.0;

// A 256-point real FFT of this thread. Plans are made with FFTW_ESTIMATE, so
// that the same samples always give the same bytes, and one at a time,
// since making a plan is not safe across threads.
class Fft {
  public:
    Fft() {
        static std::mutex piani;
        const std::lock_guard<std::mutex> lock(piani);
        ingresso_ = fftw_alloc_real(finestra);
        // A real transform of 256 points has 129 distinct bins, 0 to 128; a slice uses the first
        // 128.
        uscita_ = fftw_alloc_complex(finestra / 2 + 1);
        // The plan is tied to these two buffers: samples go into ingresso() first, then esegui(),
        // and only then does modulo() have a meaning.
        piano_ =
            fftw_plan_dft_r2c_1d(static_cast<int>(finestra), ingresso_, uscita_, FFTW_ESTIMATE);
    }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    ~Fft() {
        fftw_destroy_plan(piano_);
        fftw_free(ingresso_);
        fftw_free(uscita_);
    }

    double* ingresso() { return ingresso_; }
    // |X[k]| of the last transform.
    double modulo(std::size_t k) const { return std::hypot(uscita_[k][0], uscita_[k][1]); }
    void esegui() { fftw_execute(piano_); }

  private:
    double* ingresso_;
    fftw_complex* uscita_;
    fftw_plan piano_;
};

const std::array<double, finestra>& hann() {
    static const std::array<double, finestra> pesi = [] {
        std::array<double, finestra> w{};
        for (std::size_t n = 0; n < w.size(); ++n) {
            // Dividing by 256, not 255, makes the window periodic: w[0] is 0 and w[128] is 1, but
            // w[255] is slightly above 0.
            w[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                        static_cast<double>(finestra));
        }
        return w;
    }();
    return pesi;
}

std::uint8_t passi_db(double ampiezza) {
    // Written as a negation so that a NaN gives 0 too, and log10 never sees 0.
    if (!(ampiezza > 0.0)) {
        return 0;
    }
    // A ratio of 2 is 6.02 dB, or 16.05 steps, stored as 16. Ratios below 1 have a negative
    // logarithm and end at 0.
    const double passi = std::round(20.0 * std::log10(ampiezza) / 0.375);
    return static_cast<std::uint8_t>(std::clamp(passi, 0.0, 255.0));
}

void metti_coppia(std::string& testo, unsigned inizio, unsigned fine) {
    testo += std::to_string(inizio) + "\t" + std::to_string(fine) + "\r\n";
}

bool scrivi_file(const std::string& percorso, const std::string& byte) {
    std::FILE* file = std::fopen(percorso.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool scritto = std::fwrite(byte.data(), 1, byte.size(), file) == byte.size();
    // fclose runs whatever fwrite gave, and its result counts, since buffered bytes may fail to go
    // out only here.
    return (std::fclose(file) == 0) && scritto;
}

}  // namespace

std::string file_etichetta(const std::string& intestazione_frame,
                           const std::string& intestazione_campioni, const Confini& campioni) {
    std::string testo = intestazione_frame + "\r\n";
    for (const Coppia& c : campioni) {
        metti_coppia(testo, c.inizio / 128, c.fine / 128);
    }
    testo += intestazione_campioni + "\r\n";
    for (const Coppia& c : campioni) {
        metti_coppia(testo, c.inizio, c.fine);
    }
    return testo;
}

std::string file_segnale(std::span<const std::int16_t> campioni) {
    std::string byte;
    byte.reserve(2 * campioni.size());
    for (std::int16_t campione : campioni) {
        // The unsigned copy fixes the byte order on every machine: -2 becomes 0xFFFE, stored as
        // FE, then FF.
        const auto valore = static_cast<std::uint16_t>(campione);
        byte += static_cast<char>(valore & 0xFFu);
        byte += static_cast<char>(valore >> 8);
    }
    return byte;
}

std::array<std::uint8_t, 128> fetta_spettro(std::span<const std::int16_t> campioni,
                                            std::size_t inizio) {
    // Its buffers are overwritten by each call, so threads cannot share one; keeping it between
    // calls avoids making a plan for every slice.
    thread_local Fft fft;
    const std::array<double, finestra>& w = hann();
    double* x = fft.ingresso();
    for (std::size_t n = 0; n < finestra; ++n) {
        // With 300 samples and inizio 128, the positions from n = 172 on are filled with 0.
        const double campione =
            inizio + n < campioni.size() ? static_cast<double>(campioni[inizio + n]) : 0.0;
        x[n] = w[n] * campione;
    }
    fft.esegui();
    std::array<std::uint8_t, bin> fetta{};
    for (std::size_t k = 0; k < bin; ++k) {
        // The factor 4/256 undoes the gain: a sinusoid of amplitude A on a bin gives |X| = 128·A,
        // halved to 64·A by the Hann weights, and 64·A·4/256 = A.
        fetta[k] =
            passi_db(fft.modulo(k) * 4.0 / static_cast<double>(finestra) / ampiezza_riferimento);
    }
    return fetta;
}

std::string file_spettro(std::span<const std::int16_t> campioni) {
    const std::size_t frame = campioni.size() / 128;
    std::string byte;
    byte.reserve(frame > 0 ? (frame - 1) * byte_record : 0);
    // r + 1 < frame also holds off the loop for zero frames, where frame - 1 would wrap. 1000
    // samples make 7 frames, so 6 records and 2304 bytes; the last window ends at sample 895,
    // within the signal.
    for (std::size_t r = 0; r + 1 < frame; ++r) {
        const std::array<std::uint8_t, bin> fetta = fetta_spettro(campioni, r * 128);
        byte.append(128, '\0');
        byte.append(fetta.begin(), fetta.end());
        byte.append(128, '\0');
    }
    return byte;
}

std::string scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                             const std::string& etichetta, const std::string& segnale,
                             const std::string& spettro) {
    const std::string base = cartella + "/" + nome;
    // The process number keeps two runs apart, and staying in the same directory lets rename put
    // each file in place in one step.
    const std::string provvisorio = "." + std::to_string(getpid()) + ".tmp";
    const std::array<std::pair<std::string, const std::string*>, 3> file = {
        std::pair{base + ".KEY", &etichetta}, {base + ".SIG", &segnale}, {base + ".FFT", &spettro}};
    std::string errore;
    std::size_t scritti = 0;
    // A failed write still passes through ++scritti, so its own partial file is among those
    // removed below.
    for (; scritti < file.size() && errore.empty(); ++scritti) {
        if (!scrivi_file(file[scritti].first + provvisorio, *file[scritti].second)) {
            errore = "impossibile scrivere " + file[scritti].first + ": " + std::strerror(errno);
        }
    }
    for (std::size_t k = 0; k < file.size() && errore.empty(); ++k) {
        if (std::rename((file[k].first + provvisorio).c_str(), file[k].first.c_str()) != 0) {
            errore = "impossibile rinominare " + file[k].first + ": " + std::strerror(errno);
        }
    }
    if (!errore.empty()) {
        // A temporary file already renamed is no longer there to remove; its final file stays.
        for (std::size_t k = 0; k < scritti; ++k) {
            std::remove((file[k].first + provvisorio).c_str());
        }
    }
    return errore;
}

}  // namespace pronunce
