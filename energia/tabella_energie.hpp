// The energy table "Energie.txt": a text file with CR LF line ends, the
// header "NOME", then one row per utterance, nine fields each followed by a
// tab. Levels are in dB (10·log10 of an energy, truncated toward zero),
// written as signed numbers:
//
//   1  utterance name (the signal file's name without ".SIG")
//   2  consonant's energy level: the samples of sample pair 2, start to end
//   3  consonant's mean power level over the same samples (energy / count)
//   4  level of the 256-sample window centred on the consonant's start
//   5  level of the window centred on the consonant's midpoint
//   6  level of the window centred on the first vowel's midpoint (pair 1)
//   7  relative energy 10^((field 6 - field 5) / 10), "%3.0f"
//   8  level of the 2000-5000 Hz band of the spectrum slice of the
//      consonant's middle frame (frame pair 2)
//   9  level of the whole slice, 0-5000 Hz
//
// A midpoint is (start + end) / 2, the remainder dropped. A measure that
// fails (a window or range outside the signal, a frame outside the spectrum
// file, digital silence) leaves its fields empty, each still followed by its
// tab, so the later fields stay in their columns; field 7 is empty when
// field 5 or 6 is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "labels/etichette.hpp"
#include "platform/text_file.hpp"

namespace energia {

inline constexpr const char* nome_tabella = "Energie.txt";
inline constexpr std::uint16_t banda_bassa_hz = 2000;  // the band of field 8
inline constexpr std::uint16_t banda_alta_hz = 5000;

// The midpoint of a pair, formed without a 16-bit wrap.
std::uint16_t punto_medio(const labels::Coppia& coppia);

// Where a row's measures are taken, from the label file.
struct PuntiDiMisura {
    labels::Coppia consonante;        // fields 2 and 3: sample pair 2
    std::uint16_t inizio_consonante;  // field 4: the window's centre
    std::uint16_t centro_consonante;  // field 5: the midpoint of sample pair 2
    std::uint16_t centro_vocale;      // field 6: the midpoint of sample pair 1
    std::uint16_t frame_consonante;   // fields 8 and 9: the midpoint of frame pair 2
};
PuntiDiMisura punti_di_misura(const labels::SegmentiMat& segmenti_mat);

// Creates (or empties) the table file `nome` (Energie.txt as found
// case-blind, or the file a run writes before it replaces the table) and
// writes its header. False after "Errore nell'apertura del file energie."
// or "Errore nella scrittura del file Energie.txt\n" on `out`.
bool crea_tabella(const std::string& nome, std::FILE* out);

// Opens the table file `nome` to append a row. False after
// "Errore nell'apertura del file Energie.txt" on `out`.
bool apri_tabella(platform::TextFile& fenergia, const std::string& nome, std::FILE* out);

// Fields `primo` to 9 left empty, each with its tab.
void scrivi_campi_vuoti(platform::TextFile& fenergia, int primo);

// Fields 2 to 7, from the sample block. A failed measure prints
// "Errore nella funzione chiamata." on `out` and leaves its fields empty.
void scrivi_misure_tempo(platform::TextFile& fenergia, const labels::SegmentiMat& segmenti_mat,
                         std::span<const std::int16_t> signalvett, std::FILE* out);

// Fields 8 and 9, from the frame block, the same way.
void scrivi_misure_spettro(platform::TextFile& fenergia, const labels::SegmentiMat& segmenti_mat,
                           std::span<const std::uint8_t> fftvett, std::FILE* out);

// Ends the row and closes the table. False after
// "Errore nella scrittura del file Energie.txt\n" on `out`.
bool chiudi_riga(platform::TextFile& fenergia, std::FILE* out);

}  // namespace energia
