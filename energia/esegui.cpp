#include "energia/esegui.hpp"

#include <string>
#include <vector>

#include "energia/segnale.hpp"
#include "energia/spettro.hpp"
#include "energia/tabella_energie.hpp"
#include "platform/console.hpp"

namespace energia {

bool elabora_pronuncia(const platform::FoundFile& file_sig, std::uint16_t cont,
                       labels::SegmentiMat& segmenti_mat, std::FILE* out) {
    const std::string pronuncia = file_sig.name.substr(0, file_sig.name.size() - 4);
    if (labels::carica_key(pronuncia + ".KEY", cont, segmenti_mat, out) != 0) {
        return false;
    }
    platform::TextFile fenergia;
    std::uint16_t num_frame = 0;
    {
        // The samples live only in this block: they are released before the
        // spectrum is loaded.
        Segnale segnale;
        if (carica_segnale(file_sig.name, file_sig.size, segnale, out) != 0 ||
            !apri_tabella(fenergia, out)) {
            return false;
        }
        fenergia.write(pronuncia + "\t");
        scrivi_misure_tempo(fenergia, segmenti_mat, segnale.signalvett, out);
        num_frame = segnale.num_frame;
    }

    std::vector<std::uint8_t> fftvett;
    if (carica_fft(pronuncia + ".FFT", num_frame, fftvett, out) != 0) {
        return false;
    }
    scrivi_misure_spettro(fenergia, segmenti_mat, fftvett, out);
    return chiudi_riga(fenergia, out);
}

std::int16_t esegui(std::FILE* in, std::FILE* out) {
    platform::clear_screen(out);
    if (!crea_tabella(out)) {
        return -1;
    }
    platform::DirectorySearch info_sig;
    if (!info_sig.first(".SIG")) {
        std::fputs("Errore:non esistono file .sig", out);
        return -1;
    }
    std::uint16_t cont = 0;
    labels::SegmentiMat segmenti_mat{};
    do {
        platform::clear_screen(out);
        ++cont;
        if (!elabora_pronuncia(*info_sig.current(), cont, segmenti_mat, out)) {
            return -1;
        }
        if (cont % pronunce_per_pausa == 0) {
            platform::pause(out, in);
        }
    } while (info_sig.next());
    std::fputs("Fine dell'elaborazione.", out);
    return 0;
}

}  // namespace energia
