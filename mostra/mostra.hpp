// One utterance as the tools measured it, as a picture: its three files
// read and measured as energia does, and drawn: the waveform with V1, C and
// V2 and their durations, the consonant's range and the three 256-sample
// windows with their levels, and the spectrum slice of the consonant's
// middle frame with the 2000-5000 Hz band. vcv mostra's options, run and
// report use it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "misure/misure.hpp"
#include "platform/directory.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/provenienza.hpp"

namespace mostra {

// One value of the energy table as the picture shows it: the levels, or
// the reason there are none.
struct ValoreMisurato {
    std::vector<int> livelli;  // dB; empty when the measure failed
    std::string motivo;        // why it failed
};

struct PronunciaDaMostrare {
    std::string nome;
    std::vector<std::int16_t> campioni;
    std::array<pronuncia::Coppia, 3> segmenti{};  // V1, C, V2, in samples
    std::array<float, 3> durate_ms{};             // as durate writes them
    pronuncia::Coppia consonante{};               // the range of fields 2 and 3
    std::array<std::uint16_t, 3> centri{};        // the windows of fields 4, 5 and 6
    ValoreMisurato intervallo;                    // fields 2 and 3
    std::array<ValoreMisurato, 3> finestre;       // fields 4, 5 and 6
    std::uint16_t frame = 0;                      // the frame of fields 8 and 9
    std::vector<std::uint8_t> fetta;              // its 128 bins, when loaded
    ValoreMisurato spettro;                       // fields 8 and 9
    // With it, the time axis is the recording's that the utterance was cut from.
    std::optional<pronuncia::Provenienza> provenienza;
};

// Reads NAME.KEY, NAME.SIG and NAME.FFT of `cartella` as energia does and
// takes every measure of the utterance's row. Nothing, after the reason on
// `err`, when the label or signal file cannot be read; a missing spectrum
// file only leaves fields 8 and 9 without a value.
std::optional<PronunciaDaMostrare> raccogli(const platform::Directory& cartella,
                                            const std::string& nome, std::FILE* err);

// The label of a value: "76 dB, 40 dB", or "nessun valore (fuori dal
// segnale)".
std::string etichetta(const ValoreMisurato& valore);

// The picture, as SVG text. A segment's label stands inside the segment
// when it fits there, and otherwise above it, with a line down to it, in the
// first row where it meets no other label.
std::string disegna(const PronunciaDaMostrare& pronuncia);

}  // namespace mostra
