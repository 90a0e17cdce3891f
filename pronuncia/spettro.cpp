/*
 * Reads a spectrum file and keeps just the slice of each record, packed one after another. The
 * number of records follows from the signal's frame count, not from the file's length, so the
 * signal has to be measured first. leggi_fft does the work and returns the outcome; carica_fft
 * adds the message for a failed load.
 */
#include "pronuncia/spettro.hpp"

#include <algorithm>

#include "platform/console.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/formato.hpp"

namespace pronuncia {

const char* descrivi(EsitoSpettro esito) {
    switch (esito) {
        case EsitoSpettro::caricato:
            return "caricato";
        case EsitoSpettro::non_apribile:
            return "file .FFT mancante";
        case EsitoSpettro::senza_record:
            return "segnale di meno di 256 campioni, senza record di spettro";
        case EsitoSpettro::corto:
            return "file .FFT corto";
    }
    return "";
}

std::uint64_t byte_spettro(std::uint16_t num_frame) {
    // A slice needs 256 samples, two frames, so the last frame starts none: 4 frames give 3
    // records, 1152 bytes. The test keeps 0 frames from wrapping round in the subtraction.
    return num_frame < 2 ? 0 : (num_frame - 1u) * std::uint64_t{byte_record};
}

EsitoSpettro leggi_fft(const platform::Directory& cartella, const std::string& nome_file_fft,
                       std::uint16_t num_frame, std::vector<std::uint8_t>& fftvett,
                       std::FILE* eco) {
    platform::InputFile file = platform::open_input(cartella, nome_file_fft);
    if (!file) {
        return EsitoSpettro::non_apribile;
    }
    platform::print_on(eco, "Lettura del file %s \n", nome_file_fft.c_str());
    // Tested after the opening, so a missing file is reported as such even for a signal too short
    // for records.
    if (num_frame < 2) {
        return EsitoSpettro::senza_record;
    }
    const std::size_t record = num_frame - 1u;
    // Read into a buffer of its own, so a short file leaves fftvett as it was.
    std::vector<std::uint8_t> letti(record * byte_record);
    if (std::fread(letti.data(), 1, letti.size(), file.get()) != letti.size()) {
        return EsitoSpettro::corto;
    }
    fftvett.resize(record * byte_fetta);
    for (std::size_t r = 0; r < record; ++r) {
        // Record 2 begins at byte 768, so its slice is bytes 896 to 1023 and lands at offset 256
        // of fftvett.
        const auto fetta =
            letti.begin() + static_cast<std::ptrdiff_t>(r * byte_record + inizio_fetta);
        std::copy(fetta, fetta + byte_fetta,
                  fftvett.begin() + static_cast<std::ptrdiff_t>(r * byte_fetta));
    }
    platform::print_on(eco, "Fatto.\n\n");
    return EsitoSpettro::caricato;
}

EsitoSpettro carica_fft(const platform::Directory& cartella, const std::string& nome_file_fft,
                        std::uint16_t num_frame, std::vector<std::uint8_t>& fftvett, std::FILE* out,
                        std::FILE* eco) {
    const EsitoSpettro esito = leggi_fft(cartella, nome_file_fft, num_frame, fftvett, eco);
    switch (esito) {
        case EsitoSpettro::caricato:
            break;
        case EsitoSpettro::non_apribile:
            std::fprintf(out, "Errore nell'apertura del file %s \n", nome_file_fft.c_str());
            break;
        case EsitoSpettro::senza_record:
            std::fputs("Spazio insufficente in memoria.", out);
            break;
        case EsitoSpettro::corto:
            std::fprintf(out, "Errore nella lettura del file %s \n", nome_file_fft.c_str());
            break;
    }
    return esito;
}

}  // namespace pronuncia
