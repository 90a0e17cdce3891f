/*
 * Turns 16-bit samples into spectra and back through FFTW. Each public function goes through
 * trasforma, which loads one weighted window into the calling thread's own Fft, runs it and hands
 * back a reference to that object. The bins therefore have to be read before the next trasforma on
 * the same thread overwrites them. The power and slice functions read the lowest 128 bins and
 * scale them alike, and file_spettro strings slices into records. rifatto_dagli_spettri takes all
 * 129 bins, scales them in place, runs the inverse in the same buffers and adds up the overlapping
 * windows.
 */
#include "pronuncia/spettro_fftw.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <vector>

#include "pronuncia/formato.hpp"

namespace pronuncia {

namespace {

constexpr std::size_t finestra = campioni_finestra;
// One byte per bin: the slice leaves out the last of the transform's 129 bins, the one at half the
// sampling rate.
constexpr std::size_t bin = byte_fetta;
constexpr double ampiezza_riferimento = 10.0;

// A 256-point real FFT of this thread, and its inverse. Plans are made with
// FFTW_ESTIMATE, so that the same samples always give the same bytes.
class Fft {
  public:
    Fft() {
        // Held until the constructor returns, since both plans below need it.
        const std::lock_guard<std::mutex> lock(piani());
        ingresso_ = fftw_alloc_real(finestra);
        // A real input of 256 samples has 256 / 2 + 1 = 129 distinct bins; the others mirror them.
        uscita_ = fftw_alloc_complex(finestra / 2 + 1);
        piano_ =
            fftw_plan_dft_r2c_1d(static_cast<int>(finestra), ingresso_, uscita_, FFTW_ESTIMATE);
        // The inverse uses the same two buffers the other way round, so it overwrites the samples
        // with the result.
        inverso_ =
            fftw_plan_dft_c2r_1d(static_cast<int>(finestra), uscita_, ingresso_, FFTW_ESTIMATE);
    }
    // The object owns its plans and buffers; a copy would destroy and free them twice.
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    ~Fft() {
        // A thread's Fft dies when the thread ends, which can fall while another thread is making
        // its plans.
        const std::lock_guard<std::mutex> lock(piani());
        fftw_destroy_plan(piano_);
        fftw_destroy_plan(inverso_);
        fftw_free(ingresso_);
        fftw_free(uscita_);
    }

    // Serves both directions: the window goes in here before esegui, and the rebuilt samples are
    // read from here after inverti.
    double* ingresso() { return ingresso_; }
    // |X[k]| of the last transform.
    double modulo(std::size_t k) const { return std::hypot(uscita_[k][0], uscita_[k][1]); }
    // |X[k]|² of the last transform.
    double potenza(std::size_t k) const {
        return uscita_[k][0] * uscita_[k][0] + uscita_[k][1] * uscita_[k][1];
    }
    void esegui() { fftw_execute(piano_); }
    // Bin k of the last transform multiplied by `guadagno`.
    void pesa(std::size_t k, double guadagno) {
        uscita_[k][0] *= guadagno;
        uscita_[k][1] *= guadagno;
    }
    // The bins back into the window's samples, times 256 (FFTW does not
    // divide); the bins are spent.
    void inverti() { fftw_execute(inverso_); }

  private:
    // FFTW lets only fftw_execute run in several threads at once: making and
    // destroying plans take turns.
    static std::mutex& piani() {
        // One mutex shared by the Fft objects of all threads, made at the first call.
        static std::mutex guardia;
        return guardia;
    }

    double* ingresso_;
    fftw_complex* uscita_;
    fftw_plan piano_;
    fftw_plan inverso_;
};

const std::array<double, finestra>& hann() {
    static const std::array<double, finestra> pesi = [] {
        std::array<double, finestra> w{};
        for (std::size_t n = 0; n < w.size(); ++n) {
            // Dividing by 256 and not 255 makes the window periodic: w[0] = 0, w[64] = 0.5, w[128]
            // = 1. Squares taken 64 samples apart then add up to the same value everywhere, as at
            // 0, 64, 128, 192: 0 + 0.25 + 1 + 0.25 = 1.5.
            w[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                        static_cast<double>(finestra));
        }
        return w;
    }();
    return pesi;
}

std::uint8_t passi_db(double ampiezza) {
    // Written as a negation so that NaN gives 0 too; zero must not reach the logarithm.
    if (!(ampiezza > 0.0)) {
        return 0;
    }
    const double passi = std::round(20.0 * std::log10(ampiezza) / db_per_passo);
    // Clamped before the cast, because a double outside the byte's range has no defined
    // conversion. With steps of 3/8 dB, an amplitude of 10 is 20 dB, 53.3 steps, stored as 53;
    // anything below 1 has a negative level and becomes 0.
    return static_cast<std::uint8_t>(std::clamp(passi, 0.0, 255.0));
}

// The window of 256 samples from `inizio` (which may lie before the
// recording), Hann-weighted, transformed.
Fft& trasforma(std::span<const std::int16_t> campioni, std::ptrdiff_t inizio) {
    // The plans are made once per thread and reused by later calls.
    thread_local Fft fft;
    const std::array<double, finestra>& w = hann();
    double* x = fft.ingresso();
    // Before the recording's start and past its end the window holds zeros:
    // its samples are those from n = da to a.
    const auto lunghezza = static_cast<std::ptrdiff_t>(campioni.size());
    // With inizio = -192, da is 192 and x[192] takes campioni[0].
    const auto da = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(-inizio, 0, static_cast<std::ptrdiff_t>(finestra)));
    // With 300 samples and inizio = 128, a is 172 and the last 84 places are zeros. The lower
    // bound da keeps the range from turning negative when the window starts past the end.
    const auto a = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(lunghezza - inizio, static_cast<std::ptrdiff_t>(da),
                                   static_cast<std::ptrdiff_t>(finestra)));
    std::fill(x, x + da, 0.0);
    for (std::size_t n = da; n < a; ++n) {
        x[n] =
            w[n] * static_cast<double>(
                       campioni[static_cast<std::size_t>(inizio + static_cast<std::ptrdiff_t>(n))]);
    }
    std::fill(x + a, x + finestra, 0.0);
    fft.esegui();
    return fft;
}

Fft& trasforma(std::span<const std::int16_t> campioni, std::size_t inizio) {
    // A start past the end is brought back to the end, which gives a window of zeros and a value
    // that fits the signed type. The cast also picks the other overload.
    return trasforma(campioni,
                     static_cast<std::ptrdiff_t>(std::min<std::size_t>(inizio, campioni.size())));
}

}  // namespace

std::array<double, byte_fetta> potenze_spettro(std::span<const std::int16_t> campioni,
                                               std::size_t inizio) {
    const Fft& fft = trasforma(campioni, inizio);
    std::array<double, bin> potenze{};
    // A sinusoid of amplitude A on a bin gives |X| = A·256/4: half goes to the mirrored bin and
    // Hann halves the rest. For A = 10, |X| is 640 and 640 · 4/256/10 = 1. The factor is applied
    // twice below because the power is a square.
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

std::vector<std::int16_t> rifatto_dagli_spettri(
    std::span<const std::int16_t> campioni,
    const std::function<void(std::span<const double>, std::span<double>)>& guadagni_di) {
    constexpr std::size_t passo = finestra / 4;
    const std::array<double, finestra>& w = hann();
    std::vector<double> somma(campioni.size(), 0.0);
    std::vector<double> pesi(campioni.size(), 0.0);
    std::array<double, finestra / 2 + 1> potenze{};
    std::array<double, finestra / 2 + 1> guadagni{};
    // The first windows reach before the start, so that every sample lies
    // in four.
    for (std::ptrdiff_t inizio = -static_cast<std::ptrdiff_t>(finestra - passo);
         inizio < static_cast<std::ptrdiff_t>(campioni.size());
         inizio += static_cast<std::ptrdiff_t>(passo)) {
        Fft& fft = trasforma(campioni, inizio);
        for (std::size_t k = 0; k < potenze.size(); ++k) {
            potenze[k] = fft.potenza(k);
        }
        // The array is reused, so the gains of the window before must be cleared.
        guadagni.fill(1.0);
        // The callback must not compute another spectrum on this thread: the bins weighed just
        // below still lie in the thread's shared Fft.
        guadagni_di(potenze, guadagni);
        for (std::size_t k = 0; k < guadagni.size(); ++k) {
            fft.pesa(k, guadagni[k]);
        }
        fft.inverti();
        for (std::size_t n = 0; n < finestra; ++n) {
            const std::ptrdiff_t i = inizio + static_cast<std::ptrdiff_t>(n);
            if (i >= 0 && static_cast<std::size_t>(i) < campioni.size()) {
                somma[static_cast<std::size_t>(i)] +=
                    w[n] * fft.ingresso()[n] / static_cast<double>(finestra);
                // Four windows cover each sample and their squared weights add up to 1.5, at the
                // edges too, so the division below never meets a zero.
                pesi[static_cast<std::size_t>(i)] += w[n] * w[n];
            }
        }
    }
    std::vector<std::int16_t> rifatti(campioni.size());
    constexpr double minimo = std::numeric_limits<std::int16_t>::min();
    constexpr double massimo = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < rifatti.size(); ++i) {
        rifatti[i] =
            static_cast<std::int16_t>(std::clamp(std::round(somma[i] / pesi[i]), minimo, massimo));
    }
    return rifatti;
}

std::string file_spettro(std::span<const std::int16_t> campioni) {
    // Samples after the last whole frame are left out: 400 samples are 3 frames and give 2
    // records, the second covering samples 128 to 383.
    const std::size_t frame = campioni.size() / campioni_per_frame;
    std::string byte;
    // Without the test, zero frames would wrap round to a huge size.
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
