// The measures of one utterance's row of the energy table, as data: where
// each is taken (written once, here), its levels, or the reason it has none.
// energia prints them into its table, vcv mostra draws them and vcv
// verifica reports the ones that fail.
//
//   fields 2, 3  energy and mean power of the consonant: sample pair 2
//   field 4      the 256-sample window centred on the consonant's start
//   field 5      the window centred on the consonant's midpoint
//   field 6      the window centred on the first vowel's midpoint (pair 1)
//   field 7      10^((field 6 - field 5) / 10)
//   fields 8, 9  the 2000-5000 Hz band and the whole slice of the spectrum
//                at the consonant's middle frame (frame pair 2)
//
// A midpoint is (start + end) / 2, the remainder dropped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "misure/livello.hpp"
#include "platform/directory.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro.hpp"

namespace misure {

inline constexpr std::uint16_t banda_bassa_hz = 2000;  // the band of field 8
inline constexpr std::uint16_t banda_alta_hz = 5000;

// A field of the energy table, as every output names it: its number, its
// column in the long table (for R and pandas) and what it measures, as
// messages and pictures say it.
struct Campo {
    int numero;
    const char* colonna;
    const char* nome;
};

// Fields 2 to 9, in order.
inline constexpr std::array<Campo, 8> campi = {{
    {2, "energia_c_db", "energia della consonante"},
    {3, "potenza_c_db", "potenza della consonante"},
    {4, "liv_inizio_c_db", "finestra sull'inizio della consonante"},
    {5, "liv_c_db", "finestra sul centro della consonante"},
    {6, "liv_v1_db", "finestra sul centro della prima vocale"},
    {7, "rapporto_v1_c", "energia relativa della prima vocale"},
    {8, "banda_2_5k_c", "banda 2000-5000 Hz"},
    {9, "spettro_c", "spettro intero"},
}};

// The field numbered `numero` (2 to 9).
inline constexpr const Campo& campo(int numero) {
    return campi[static_cast<std::size_t>(numero - 2)];
}

// The midpoint of a pair, formed without a 16-bit wrap.
std::uint16_t punto_medio(const pronuncia::Coppia& coppia);

// Where a row's measures are taken, from the label file.
struct PuntiDiMisura {
    pronuncia::Coppia consonante;     // fields 2 and 3: sample pair 2
    std::uint16_t inizio_consonante;  // field 4: the window's centre
    std::uint16_t centro_consonante;  // field 5: the midpoint of sample pair 2
    std::uint16_t centro_vocale;      // field 6: the midpoint of sample pair 1
    std::uint16_t frame_consonante;   // fields 8 and 9: the midpoint of frame pair 2
};
PuntiDiMisura punti_di_misura(const pronuncia::SegmentiMat& segmenti_mat);

// One measure: its level (and the second level of fields 3 and 9), or the
// reason it has none.
struct Misura {
    Esito esito = Esito::misurata;
    std::uint16_t primo = 0;
    std::uint16_t secondo = 0;

    bool riuscita() const { return esito == Esito::misurata; }
};

// The measures of one row, in the order of the table's fields.
struct Misure {
    Misura consonante;                           // fields 2 and 3
    std::array<Misura, 3> finestre;              // fields 4, 5 and 6
    Misura spettro{Esito::senza_spettro, 0, 0};  // fields 8 and 9
};

// The measures of a row in the order of its fields, each with the fields it
// fills: "campi 2 e 3", "campo 4", "campo 5", "campo 6", "campi 8 e 9".
struct MisuraDelCampo {
    const char* campi;
    const Misura* misura;
};
std::array<MisuraDelCampo, 5> in_ordine(const Misure& misure);

// The time-domain measures, fields 2 to 6, over the samples.
void misura_tempo(const PuntiDiMisura& punti, std::span<const std::int16_t> campioni,
                  Misure& misure);

// The spectral measure, fields 8 and 9, over the slices of a spectrum file.
Misura misura_spettro(const PuntiDiMisura& punti, std::span<const std::uint8_t> fette);

// Field 7, when fields 5 and 6 have a level.
std::optional<double> relativa(const Misure& misure);

// One utterance read from its three files, as energia reads them, and
// measured: whatever could be loaded, and why the rest could not.
struct PronunciaMisurata {
    pronuncia::EsitoKey key = pronuncia::EsitoKey::non_apribile;
    bool key_oltre = false;  // not read: its ten lines do not end in its first bytes
    pronuncia::EsitoSegnale segnale = pronuncia::EsitoSegnale::non_apribile;
    pronuncia::EsitoSpettro spettro = pronuncia::EsitoSpettro::non_apribile;
    pronuncia::SegmentiMat segmenti_mat{};
    pronuncia::Segnale campioni;
    std::vector<std::uint8_t> fette;
    PuntiDiMisura punti{};
    Misure misure;  // when the label and signal files were loaded

    bool misurata() const {
        return key == pronuncia::EsitoKey::letto && segnale == pronuncia::EsitoSegnale::caricato;
    }
};

// Names of an utterance's files in a directory, as the tools resolve them.
struct FileDaMisurare {
    std::string key;
    std::string sig;
    std::uint64_t dimensione_sig = 0;
    std::string fft;
};

// Loads the label (its first pronuncia::byte_etichetta_massimi bytes),
// signal and spectrum files and takes every measure that they allow;
// nothing is printed.
PronunciaMisurata misura_pronuncia(const platform::Directory& cartella, const FileDaMisurare& file);

}  // namespace misure
