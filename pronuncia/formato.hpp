// The numbers of the three utterance files, written once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pronuncia {

inline constexpr int frequenza_hz = 10000;  // one sample is 0.1 ms

// A number of 10 kHz samples in seconds, and in milliseconds.
inline constexpr double secondi_di(double campioni) {
    return campioni / frequenza_hz;
}
inline constexpr double ms_di(double campioni) {
    return campioni * 1000.0 / frequenza_hz;
}
inline constexpr std::uint16_t campioni_per_frame = 128;
// The largest signal: its sample numbers must fit the label file's 16-bit
// boundaries.
inline constexpr std::uint32_t max_campioni = 65535;

// A spectrum file holds one record per frame but the last; bytes 128 to 255
// of a record are the slice: 128 bins of 39.0625 Hz (0 to 5000 Hz), each a
// byte b meaning b·3/8 dB.
inline constexpr std::size_t byte_record = 384;
inline constexpr std::size_t inizio_fetta = 128;
inline constexpr std::size_t byte_fetta = 128;
inline constexpr double larghezza_bin_hz = 39.0625;
inline constexpr double db_per_passo = 3.0 / 8.0;

// A slice is the spectrum of the 256 samples from its frame's first one;
// the level windows of the energy table are as long.
inline constexpr std::size_t campioni_finestra = 256;

}  // namespace pronuncia
