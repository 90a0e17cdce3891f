/*
 * Reads a headerless file of 16-bit samples and turns ranges of samples into levels in dB.
 * carica_segnale fills a Segnale, while the measures take a plain span, check their bounds against
 * it and keep no state between calls. Both measures sum squares and pass the energy to livello_db.
 * The functions returning an Esito do the work; those returning 0 or -1 wrap them and drop the
 * reason.
 */
#include "energia/segnale.hpp"

#include <cmath>

#include "energia/livello.hpp"
#include "platform/console.hpp"
#include "platform/input_file.hpp"

namespace energia {

namespace {

// The low byte comes first whatever the byte order of the machine: bytes 0xFE 0xFF make 0xFFFE,
// which is -2 as a signed sample.
std::int16_t campione_da_byte(unsigned char basso, unsigned char alto) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(basso | (alto << 8)));
}

// Sum of the squares of the samples, term by term in double precision.
double somma_quadrati(std::span<const std::int16_t> campioni) {
    // The sum is exact: a square is at most 2^30, and 65535 of them stay below 2^46, well within
    // the 53 bits of a double.
    double energia = 0.0;
    for (std::int16_t campione : campioni) {
        const auto valore = static_cast<double>(campione);
        energia += valore * valore;
    }
    return energia;
}

constexpr std::uint16_t mezza_finestra = 128;
constexpr std::size_t finestra = 256;

}  // namespace

std::int16_t carica_segnale(const std::string& nome_file_sig, std::uint64_t dimensione,
                            Segnale& segnale, std::FILE* out, std::FILE* eco) {
    const std::uint64_t num_byte = dimensione;
    const std::uint64_t campioni = num_byte / 2;
    // Tested on the 64-bit count before it is narrowed: 131072 bytes are 65536 samples, which
    // would become 0 in 16 bits.
    if (campioni == 0 || campioni > max_campioni) {
        std::fputs("Spazio esaurito in memoria per il segnale.", out);
        return -1;
    }
    segnale.num_campioni = static_cast<std::uint16_t>(campioni);
    // 1000 samples give 7 frames, with 104 samples left over.
    segnale.num_frame = static_cast<std::uint16_t>(segnale.num_campioni / 128);

    platform::print_on(eco, "Lettura del file %s \n", nome_file_sig.c_str());
    platform::InputFile file = platform::open_input(nome_file_sig);
    if (!file) {
        std::fputs("Errore nella apertura del file .sig\n", out);
        return -1;
    }
    std::vector<unsigned char> byte(2 * static_cast<std::size_t>(segnale.num_campioni));
    // Reading in units of 2 bytes makes the result a count of whole samples. signalvett is resized
    // only after a full read, while the two counts are already set.
    if (std::fread(byte.data(), 2, segnale.num_campioni, file.get()) != segnale.num_campioni) {
        std::fputs("Errore nella lettura del file .sig\n", out);
        return -1;
    }
    segnale.signalvett.resize(segnale.num_campioni);
    for (std::size_t k = 0; k < segnale.signalvett.size(); ++k) {
        segnale.signalvett[k] = campione_da_byte(byte[2 * k], byte[2 * k + 1]);
    }
    file.reset();
    platform::print_on(eco, "Num. di frame: %d\tNum. di campioni: %d\t\nFatto.\n\n",
                       segnale.num_frame, segnale.num_campioni);
    return 0;
}

Esito misura_energia_potenza(std::uint16_t ti, std::uint16_t tf,
                             std::span<const std::int16_t> segnale, std::uint16_t& energia_db,
                             std::uint16_t& potenza_db) {
    // Ruling out tf <= ti first keeps the length positive, so the division by n below is never by
    // zero.
    if (tf <= ti) {
        return Esito::intervallo_vuoto;
    }
    // tf may equal the length, because the last sample measured is tf-1.
    if (tf > segnale.size()) {
        return Esito::fuori_dal_segnale;
    }
    const double energia = somma_quadrati(segnale.subspan(ti, static_cast<std::size_t>(tf - ti)));
    const auto n = static_cast<double>(static_cast<std::uint16_t>(tf - ti));
    // Both levels go to locals first, so the caller's variables change only when both could be
    // computed.
    std::uint16_t livello_energia = 0;
    std::uint16_t livello_potenza = 0;
    if (!livello_db(energia, livello_energia) || !livello_db(energia / n, livello_potenza)) {
        return Esito::silenzio;
    }
    energia_db = livello_energia;
    potenza_db = livello_potenza;
    return Esito::misurata;
}

std::int16_t energia_potenza_neltempo(std::uint16_t ti, std::uint16_t tf,
                                      std::span<const std::int16_t> segnale,
                                      std::uint16_t& energia_db, std::uint16_t& potenza_db) {
    return misura_energia_potenza(ti, tf, segnale, energia_db, potenza_db) == Esito::misurata ? 0
                                                                                              : -1;
}

Esito misura_finestra(std::uint16_t t, std::span<const std::int16_t> segnale,
                      std::uint16_t& energia_db) {
    // The length is tested before the subtraction, which would wrap around for a signal shorter
    // than 128 samples. With 1000 samples t may run from 128 to 872, whose window is samples 744
    // to 999.
    if (t < mezza_finestra || segnale.size() < finestra || t > segnale.size() - mezza_finestra) {
        return Esito::fuori_dal_segnale;
    }
    const double energia = somma_quadrati(segnale.subspan(t - mezza_finestra, finestra));
    return livello_db(energia, energia_db) ? Esito::misurata : Esito::silenzio;
}

std::int16_t energiaist_neltempo(std::uint16_t t, std::span<const std::int16_t> segnale,
                                 std::uint16_t& energia_db) {
    return misura_finestra(t, segnale, energia_db) == Esito::misurata ? 0 : -1;
}

double energia_relativa(std::uint16_t primo, std::uint16_t secondo) {
    // Level 50 against 60 gives a difference of -10 and a result of 0.1.
    const double differenza = static_cast<double>(primo) - static_cast<double>(secondo);
    return std::pow(10.0, differenza / 10.0);
}

}  // namespace energia
