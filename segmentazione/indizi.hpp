// The cues of the segmentation, frame by frame (1 ms): the energy, the
// periodicity, the energy in bands from FFTW spectra, and the small
// measures over them (a level, a steepest change, a percentile).
// Parts of segmentazione, not of its interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pronuncia/formato.hpp"

namespace segmentazione {

// One frame every millisecond: 10 samples at 10 kHz.
constexpr std::size_t passo = 10;

// Frames as seconds from the recording's start: divided, not multiplied by
// a millisecond, so that the end of the last frame is the recording's own
// length to the last bit.
double secondi(double frame);

// The cues of one frame.
struct Indizi {
    double energia = 0.0;  // dB, of the 5 ms around the frame (fine in time)
    double bassa = 0.0;    // dB, 80-470 Hz: voicing
    double media = 0.0;    // dB, 500-2500 Hz: the vowels' formants
    double alta = 0.0;     // dB, 2500-5000 Hz: frication
    double acuta = 0.0;    // dB, 1000-5000 Hz: what a nasal or a lateral takes away
    double periodo = 0.0;  // the peak of the normalised autocorrelation, 50-400 Hz
};

double decibel(double potenza);

// The samples the cues are computed on, and the sums of their squares from
// the start (quadrati[k]: samples 0 to k - 1), for the energy of any stretch.
struct Campioni {
    std::vector<std::int16_t> campioni;
    std::vector<std::int64_t> quadrati;

    explicit Campioni(std::vector<std::int16_t> x)
        : campioni(std::move(x)), quadrati(somme_dei_quadrati(campioni)) {}
    // The sum of the squares of samples [da, a).
    double energia(std::size_t da, std::size_t a) const {
        return static_cast<double>(quadrati[a] - quadrati[da]);
    }

  private:
    static std::vector<std::int64_t> somme_dei_quadrati(const std::vector<std::int16_t>& x) {
        std::vector<std::int64_t> somme(x.size() + 1, 0);
        for (std::size_t k = 0; k < x.size(); ++k) {
            somme[k + 1] = somme[k] + static_cast<std::int64_t>(x[k]) * x[k];
        }
        return somme;
    }
};

// The energy of the `meta` samples either side of `centro`, in dB.
double energia_attorno(const Campioni& x, std::size_t centro, std::size_t meta);

// The power of bins `da` to `a` - 1 of a spectrum, in dB, each bin floored
// at the reference amplitude as the spectrum files floor it: a quiet band reads as flat, not as the
// noise of the last bits.
double banda(const std::array<double, pronuncia::byte_fetta>& potenze, std::size_t da,
             std::size_t a);

// How periodic the 40 ms around each frame of [da, a) are: the highest
// normalised autocorrelation at a lag of 2.5 to 20 ms (400 to 50 Hz), 0
// where the 40 ms do not fit in the recording. The sums of products are
// kept running from frame to frame, so each frame costs the samples that
// enter and leave its window rather than the whole window. Samples and
// products are whole numbers well within a double's exact range, so the
// running sums are exact; doubles let the loop over the lags run several
// lags at once.
std::vector<double> periodicita(const Campioni& segnale, std::size_t da, std::size_t a);

// The energy of every frame: enough to find the words.
std::vector<Indizi> energie(const Campioni& x);

// The periodicity of frames [da, a), around a word.
void periodicita_in(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a);

// The bands of frames [da, a), within a word. The spectra's window is 25.6
// ms long, so the bands change little within a few milliseconds: they are
// computed every `passo_bande` frames and on the last, and the frames
// between are interpolated.
void bande_in(const Campioni& x, std::vector<Indizi>& f, std::size_t da, std::size_t a);

double percentile(std::vector<double> valori, double p);

// Where the cue `indizio` changes most steeply (falls, or rises with
// `salendo`) within `raggio` frames of `t`, and within frames [da, a).
std::size_t gradino(const std::vector<Indizi>& f, double Indizi::*indizio, bool salendo,
                    std::size_t t, std::size_t raggio, std::size_t da, std::size_t a);

bool periodico(const Indizi& i);

// The samples without what lies below the voice, at full level: a
// second-order high-pass at 100 Hz (Butterworth, by the bilinear
// transform) takes away a DC offset and most of a mains hum, which would
// otherwise lift the background to the word's level; then a quiet
// recording is raised until its peak is near full scale, so that its cues
// keep their range above the spectra's floor, as a loud one's do.
std::vector<std::int16_t> sopra_il_ronzio(std::span<const std::int16_t> x);

// The least error of a boundary, in frames: the cues' frames are 1 ms
// apart and each is smoothed over several milliseconds.
constexpr double incertezza_minima = 2.0;

// How unsure a boundary on a step of the energy (or of another cue) at `t`
// is, in frames: half
// the frames the step takes to go from a fifth to four fifths of its height
// within `raggio` frames either side, at least incertezza_minima.
double salita(const std::vector<Indizi>& f, std::size_t t, std::size_t raggio,
              double Indizi::*indizio = &Indizi::energia);

// The loudest level of the cue `indizio` over frames [da, a), in dB.
double massimo_di(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                  std::size_t a);

// The mean energy of frames [da, a), in dB.
double energia_media(const std::vector<Indizi>& f, std::size_t da, std::size_t a);

// The mean of the cue `indizio` over the middle half of frames [da, a).
double al_centro(const std::vector<Indizi>& f, double Indizi::*indizio, std::size_t da,
                 std::size_t a);

}  // namespace segmentazione
