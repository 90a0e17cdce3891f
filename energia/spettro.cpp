/*
 * Loads the spectrum slices of an utterance and measures the energy of a frequency band against
 * that of the whole slice. carica_fft keeps only the slice of each record, packed one after
 * another, and misura_banda relies on that packing to find a slice by its index. Bin values become
 * powers through a table shared by the calls. energiaist_infrequenza is the same measure reduced
 * to 0 or -1.
 */
#include "energia/spettro.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "energia/livello.hpp"
#include "platform/console.hpp"
#include "platform/input_file.hpp"

namespace energia {

namespace {

// The power 2·a² of every bin value, with a = 10^(b·3/8 / 10), computed once
// with the same double operations as term by term.
const std::array<double, 256>& potenze_bin() {
    // Built at the first call and kept for the rest of the program, so std::pow runs 256 times in
    // all and not once per bin.
    static const std::array<double, 256> tabella = [] {
        std::array<double, 256> potenze{};
        for (std::size_t b = 0; b < potenze.size(); ++b) {
            const double campione_db = static_cast<double>(b) * 3.0 / 8.0;
            const double campione = std::pow(10.0, campione_db / 10.0);
            // A value of 0 still counts 2, so a slice of 128 zero bins has energy 256, about 24
            // dB.
            potenze[b] = 2.0 * campione * campione;
        }
        return potenze;
    }();
    return tabella;
}

std::uint16_t bin_di(std::uint16_t frequenza) {
    // Truncation puts 5000 Hz at 128, one past the last bin, which suits its use as an excluded
    // upper limit.
    return static_cast<std::uint16_t>(static_cast<double>(frequenza) / larghezza_bin_hz);
}

double energia_bin(std::span<const std::uint8_t> fetta) {
    const std::array<double, 256>& potenze = potenze_bin();
    double energia = 0.0;
    for (std::uint8_t b : fetta) {
        // A byte cannot exceed 255, so the index always falls inside the 256 entries.
        energia += potenze[b];
    }
    return energia;
}

}  // namespace

std::int16_t carica_fft(const std::string& nome_file_fft, std::uint16_t num_frame,
                        std::vector<std::uint8_t>& fftvett, std::FILE* out, std::FILE* eco) {
    platform::InputFile file = platform::open_input(nome_file_fft);
    if (!file) {
        std::fprintf(out, "Errore nell'apertura del file %s \n", nome_file_fft.c_str());
        return -1;
    }
    platform::print_on(eco, "Lettura del file %s \n", nome_file_fft.c_str());
    // This must precede the subtraction below: num_frame - 1u with 0 frames would wrap to a huge
    // record count.
    if (num_frame < 2) {
        std::fputs("Spazio insufficente in memoria.", out);
        return -1;
    }
    const std::size_t record = num_frame - 1u;
    std::vector<std::uint8_t> letti(record * byte_record);
    // fftvett is left untouched unless every record was read; bytes after the last wanted record
    // are ignored.
    if (std::fread(letti.data(), 1, letti.size(), file.get()) != letti.size()) {
        std::fprintf(out, "Errore nella lettura del file %s \n", nome_file_fft.c_str());
        return -1;
    }
    fftvett.resize(record * byte_fetta);
    for (std::size_t r = 0; r < record; ++r) {
        // Record 1 starts at byte 384, so its slice is read from byte 512 and stored at offset
        // 128.
        const auto fetta =
            letti.begin() + static_cast<std::ptrdiff_t>(r * byte_record + byte_fetta);
        std::copy(fetta, fetta + byte_fetta,
                  fftvett.begin() + static_cast<std::ptrdiff_t>(r * byte_fetta));
    }
    file.reset();
    platform::print_on(eco, "Fatto.\n\n");
    return 0;
}

Esito misura_banda(std::uint16_t indice_frame, std::uint16_t f_bassa, std::uint16_t f_alta,
                   std::span<const std::uint8_t> fette, std::uint16_t& energiainbanda_db,
                   std::uint16_t& energiatotale_db) {
    const std::uint16_t bin_basso = bin_di(f_bassa);
    const std::uint16_t bin_limite = bin_di(f_alta);
    const std::size_t quante_fette = fette.size() / byte_fetta;
    // A limit of exactly 128 is accepted. Two frequencies in the same bin make an empty band: 2000
    // and 2010 Hz both fall in bin 51. This test and the next keep both subspan calls in range.
    if (bin_limite > byte_fetta || bin_basso >= bin_limite) {
        return Esito::banda_non_valida;
    }
    if (indice_frame >= quante_fette) {
        return Esito::frame_assente;
    }
    const auto fetta = fette.subspan(indice_frame * byte_fetta, byte_fetta);
    // Locals again hold the results until both succeed, so a failure leaves the caller's levels as
    // they were.
    std::uint16_t banda = 0;
    std::uint16_t totale = 0;
    if (!livello_db(energia_bin(fetta.subspan(bin_basso, bin_limite - bin_basso)), banda) ||
        !livello_db(energia_bin(fetta), totale)) {
        return Esito::silenzio;
    }
    energiainbanda_db = banda;
    energiatotale_db = totale;
    return Esito::misurata;
}

std::int16_t energiaist_infrequenza(std::uint16_t indice_frame, std::uint16_t f_bassa,
                                    std::uint16_t f_alta, std::span<const std::uint8_t> fette,
                                    std::uint16_t& energiainbanda_db,
                                    std::uint16_t& energiatotale_db) {
    return misura_banda(indice_frame, f_bassa, f_alta, fette, energiainbanda_db,
                        energiatotale_db) == Esito::misurata
               ? 0
               : -1;
}

}  // namespace energia
