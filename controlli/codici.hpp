// The kinds of problem vcv verifica reports, in one table: each code's
// name (as --tsv and the messages' readers see it) and whether it is an
// error (a run of durate or energia would fail on it, or write a wrong or
// empty value) or a warning (measured, but suspicious).
#pragma once

#include <array>
#include <cstddef>

namespace controlli {

enum class Codice {
    // Errors.
    corto,
    righe_lunghe,
    non_numero,
    modulo,
    fine_prima,
    manca_key,
    manca_fft,
    senza_sig,
    maiuscole,
    nome_controllo,
    segnale_vuoto,
    segnale_lungo,
    segnale_illeggibile,
    segnale_corto,
    spettro_corto,
    spettro_illeggibile,
    oltre_segnale,
    misura,
    manca_ripetizione,
    // Warnings.
    intestazione_numeri,
    riga_vuota,
    frame_campioni,
    sovrapposti,
    lacuna,
    ordine,
    byte_dispari,
    spettro_lungo,
    saturato,
    nome_non_durate,
    fuori_disegno,
    sig_non_regolare,
    provvisorio,
    frequenza_bassa,
    lungo,
};

struct VoceCodice {
    Codice codice;
    const char* nome;
    bool errore;
};

// Every code, in the order of the enum.
inline constexpr std::array<VoceCodice, 34> codici = {{
    {Codice::corto, "corto", true},
    {Codice::righe_lunghe, "righe_lunghe", true},
    {Codice::non_numero, "non_numero", true},
    {Codice::modulo, "modulo", true},
    {Codice::fine_prima, "fine_prima", true},
    {Codice::manca_key, "manca_key", true},
    {Codice::manca_fft, "manca_fft", true},
    {Codice::senza_sig, "senza_sig", true},
    {Codice::maiuscole, "maiuscole", true},
    {Codice::nome_controllo, "nome_controllo", true},
    {Codice::segnale_vuoto, "segnale_vuoto", true},
    {Codice::segnale_lungo, "segnale_lungo", true},
    {Codice::segnale_illeggibile, "segnale_illeggibile", true},
    {Codice::segnale_corto, "segnale_corto", true},
    {Codice::spettro_corto, "spettro_corto", true},
    {Codice::spettro_illeggibile, "spettro_illeggibile", true},
    {Codice::oltre_segnale, "oltre_segnale", true},
    {Codice::misura, "misura", true},
    {Codice::manca_ripetizione, "manca_ripetizione", true},
    {Codice::intestazione_numeri, "intestazione_numeri", false},
    {Codice::riga_vuota, "riga_vuota", false},
    {Codice::frame_campioni, "frame_campioni", false},
    {Codice::sovrapposti, "sovrapposti", false},
    {Codice::lacuna, "lacuna", false},
    {Codice::ordine, "ordine", false},
    {Codice::byte_dispari, "byte_dispari", false},
    {Codice::spettro_lungo, "spettro_lungo", false},
    {Codice::saturato, "saturato", false},
    {Codice::nome_non_durate, "nome_non_durate", false},
    {Codice::fuori_disegno, "fuori_disegno", false},
    {Codice::sig_non_regolare, "sig_non_regolare", false},
    {Codice::provvisorio, "provvisorio", false},
    {Codice::frequenza_bassa, "frequenza_bassa", false},
    {Codice::lungo, "lungo", false},
}};

inline constexpr const VoceCodice& voce_di(Codice codice) {
    return codici[static_cast<std::size_t>(codice)];
}

// Each entry stands at its code's place, so voce_di needs no search.
constexpr bool in_ordine() {
    for (std::size_t k = 0; k < codici.size(); ++k) {
        if (static_cast<std::size_t>(codici[k].codice) != k) {
            return false;
        }
    }
    return true;
}
static_assert(in_ordine(), "controlli::codici follows the order of Codice");
static_assert(codici.size() == static_cast<std::size_t>(Codice::lungo) + 1,
              "controlli::codici has every Codice");

}  // namespace controlli
