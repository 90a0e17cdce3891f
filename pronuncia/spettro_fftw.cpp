#include "pronuncia/spettro_fftw.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "pronuncia/formato.hpp"

namespace pronuncia {

namespace {

constexpr std::size_t finestra = campioni_finestra;
constexpr std::size_t bin = byte_fetta;
constexpr double ampiezza_riferimento = 10.0;

// A 256-point real FFT of this thread. Plans are made with FFTW_ESTIMATE, so
// that the same samples always give the same bytes.
class Fft {
  public:
    Fft() {
        const std::lock_guard<std::mutex> lock(piani());
        ingresso_ = fftw_alloc_real(finestra);
        uscita_ = fftw_alloc_complex(finestra / 2 + 1);
        piano_ =
            fftw_plan_dft_r2c_1d(static_cast<int>(finestra), ingresso_, uscita_, FFTW_ESTIMATE);
    }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    ~Fft() {
        const std::lock_guard<std::mutex> lock(piani());
        fftw_destroy_plan(piano_);
        fftw_free(ingresso_);
        fftw_free(uscita_);
    }

    double* ingresso() { return ingresso_; }
    // |X[k]| of the last transform.
    double modulo(std::size_t k) const { return std::hypot(uscita_[k][0], uscita_[k][1]); }
    // |X[k]|² of the last transform.
    double potenza(std::size_t k) const {
        return uscita_[k][0] * uscita_[k][0] + uscita_[k][1] * uscita_[k][1];
    }
    void esegui() { fftw_execute(piano_); }

  private:
    // FFTW lets only fftw_execute run in several threads at once: making and
    // destroying plans take turns.
    static std::mutex& piani() {
        static std::mutex guardia;
        return guardia;
    }

    double* ingresso_;
    fftw_complex* uscita_;
    fftw_plan piano_;
};

const std::array<double, finestra>& hann() {
    static const std::array<double, finestra> pesi = [] {
        std::array<double, finestra> w{};
        for (std::size_t n = 0; n < w.size(); ++n) {
            w[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                        static_cast<double>(finestra));
        }
        return w;
    }();
    return pesi;
}

std::uint8_t passi_db(double ampiezza) {
    if (!(ampiezza > 0.0)) {
        return 0;
    }
    const double passi = std::round(20.0 * std::log10(ampiezza) / db_per_passo);
    return static_cast<std::uint8_t>(std::clamp(passi, 0.0, 255.0));
}

// The window of 256 samples from `inizio`, Hann-weighted, transformed.
Fft& trasforma(std::span<const std::int16_t> campioni, std::size_t inizio) {
    thread_local Fft fft;
    const std::array<double, finestra>& w = hann();
    double* x = fft.ingresso();
    // Past the recording's end the window holds zeros.
    const std::size_t presenti =
        inizio < campioni.size() ? std::min(finestra, campioni.size() - inizio) : 0;
    for (std::size_t n = 0; n < presenti; ++n) {
        x[n] = w[n] * static_cast<double>(campioni[inizio + n]);
    }
    std::fill(x + presenti, x + finestra, 0.0);
    fft.esegui();
    return fft;
}

}  // namespace

std::array<double, byte_fetta> potenze_spettro(std::span<const std::int16_t> campioni,
                                               std::size_t inizio) {
    const Fft& fft = trasforma(campioni, inizio);
    std::array<double, bin> potenze{};
    constexpr double scala = 4.0 / static_cast<double>(finestra) / ampiezza_riferimento;
    for (std::size_t k = 0; k < bin; ++k) {
        potenze[k] = fft.potenza(k) * scala * scala;
    }
    return potenze;
}

std::array<std::uint8_t, byte_fetta> fetta_spettro(std::span<const std::int16_t> campioni,
                                                   std::size_t inizio) {
    const Fft& fft = trasforma(campioni, inizio);
    std::array<std::uint8_t, bin> fetta{};
    for (std::size_t k = 0; k < bin; ++k) {
        fetta[k] =
            passi_db(fft.modulo(k) * 4.0 / static_cast<double>(finestra) / ampiezza_riferimento);
    }
    return fetta;
}

std::string file_spettro(std::span<const std::int16_t> campioni) {
    const std::size_t frame = campioni.size() / campioni_per_frame;
    std::string byte;
    byte.reserve(frame > 0 ? (frame - 1) * byte_record : 0);
    for (std::size_t r = 0; r + 1 < frame; ++r) {
        const std::array<std::uint8_t, bin> fetta = fetta_spettro(campioni, r * campioni_per_frame);
        byte.append(inizio_fetta, '\0');
        byte.append(fetta.begin(), fetta.end());
        byte.append(byte_record - inizio_fetta - byte_fetta, '\0');
    }
    return byte;
}

}  // namespace pronuncia
