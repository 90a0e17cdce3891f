// Arbitrary signal bytes, spectrum bytes and boundary pairs through loading
// and every measure, as the energy tool's driver calls them. Input layout:
// 32 bytes of boundaries (the 16 numbers of a label file, little-endian),
// 2 bytes giving how many of the remaining bytes are the signal file, then
// the signal file and the spectrum file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "energia/tabella_energie.hpp"
#include "fuzz_support.hpp"
#include "misure/misure.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 34) {
        return 0;
    }
    static const platform::Directory cartella = *platform::Directory::read(fuzz::scratch_path());
    const std::string nome_sig = "f.SIG";
    const std::string nome_fft = "f.FFT";
    pronuncia::SegmentiMat segmenti_mat{};
    std::size_t at = 0;
    for (auto& blocco : segmenti_mat) {
        for (pronuncia::Coppia& coppia : blocco) {
            coppia.inizio = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
            coppia.fine = static_cast<std::uint16_t>(data[at + 2] | data[at + 3] << 8);
            at += 4;
        }
    }
    const std::size_t resto = size - 34;
    const std::size_t byte_segnale =
        static_cast<std::size_t>(data[32] | data[33] << 8) % (resto + 1);
    fuzz::write_bytes(cartella.path_of(nome_sig), data + 34, byte_segnale);
    fuzz::write_bytes(cartella.path_of(nome_fft), data + 34 + byte_segnale, resto - byte_segnale);

    static std::FILE* scarto = std::fopen("/dev/null", "w");
    platform::TextFile fenergia;
    // A table is a regular file: the rows go to one in the scratch directory.
    if (!fenergia.open(cartella.path_of("Energie.txt"), platform::TextFile::Mode::create)) {
        fuzz::fail("cannot open the table");
    }
    pronuncia::Segnale segnale;
    if (pronuncia::carica_segnale(cartella, nome_sig, byte_segnale, segnale, scarto, scarto) !=
        pronuncia::EsitoSegnale::caricato) {
        return 0;
    }
    if (segnale.signalvett.size() != segnale.num_campioni ||
        segnale.num_frame != segnale.num_campioni / 128) {
        fuzz::fail("signal counts disagree with the buffer");
    }
    const misure::PuntiDiMisura punti = misure::punti_di_misura(segmenti_mat);
    misure::Misure misure;
    misure::misura_tempo(punti, segnale.signalvett, misure);
    energia::scrivi_misure_tempo(fenergia, misure, scarto);
    std::vector<std::uint8_t> fftvett;
    if (pronuncia::carica_fft(cartella, nome_fft, segnale.num_frame, fftvett, scarto, scarto) !=
        pronuncia::EsitoSpettro::caricato) {
        return 0;
    }
    if (fftvett.size() != (segnale.num_frame - 1u) * 128u) {
        fuzz::fail("slice buffer of the wrong size");
    }
    energia::scrivi_misure_spettro(fenergia, misure::misura_spettro(punti, fftvett), scarto);
    return 0;
}
