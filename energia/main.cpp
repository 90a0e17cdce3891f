// energia: takes every signal file (.SIG) of the current directory as one
// utterance, reads its label file (.KEY), signal file and spectrum file
// (.FFT), and appends one row of energy levels per utterance to the table
// "Energie.txt". After every 18th utterance it waits for a key.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "energia/segnale.hpp"
#include "energia/spettro.hpp"
#include "energia/tabella_energie.hpp"
#include "labels/etichette.hpp"
#include "platform/cli.hpp"
#include "platform/console.hpp"
#include "platform/directory.hpp"

namespace {

constexpr platform::ProgramInfo info = {
    "energia",
    "\n"
    "Per ogni file .SIG della cartella corrente legge i file .KEY, .SIG e .FFT\n"
    "della stessa pronuncia e scrive una riga di livelli di energia (dB) nella\n"
    "tabella Energie.txt. Dopo ogni 18 pronunce attende un tasto.\n"
    "\n"
    "  -h, --help   mostra questo aiuto\n"
    "  --version    mostra la versione\n",
    VCV_VERSION,
};

constexpr std::uint16_t pronunce_per_pausa = 18;

// Steps of one utterance: label file, signal, time-domain fields, spectrum,
// spectral fields. Gives 0, or -1 after the failing step's message.
std::int16_t elabora_pronuncia(const platform::FoundFile& file_sig, std::uint16_t cont,
                               labels::SegmentiMat& segmenti_mat) {
    const std::string pronuncia = file_sig.name.substr(0, file_sig.name.size() - 4);
    if (labels::carica_key(pronuncia + ".KEY", cont, segmenti_mat) != 0) {
        return -1;
    }
    platform::TextFile fenergia;
    std::uint16_t num_frame = 0;
    {
        // The samples live only in this block: they are released before the
        // spectrum is loaded.
        energia::Segnale segnale;
        if (energia::carica_segnale(file_sig.name, file_sig.size, segnale) != 0) {
            return -1;
        }
        if (energia::apri_tabella(fenergia, stdout) != 0) {
            return -1;
        }
        fenergia.write(pronuncia + "\t");
        energia::scrivi_misure_tempo(fenergia, segmenti_mat, segnale.signalvett, stdout);
        num_frame = segnale.num_frame;
    }

    std::vector<std::uint8_t> fftvett;
    if (energia::carica_fft(pronuncia + ".FFT", num_frame, fftvett) != 0) {
        return -1;
    }
    energia::scrivi_misure_spettro(fenergia, segmenti_mat, fftvett, stdout);
    return energia::chiudi_riga(fenergia, stdout);
}

std::int16_t esegui() {
    platform::clear_screen(stdout);
    if (energia::crea_tabella(stdout) != 0) {
        return -1;
    }
    platform::DirectorySearch info_sig;
    if (!info_sig.first(".SIG")) {
        std::fputs("Errore:non esistono file .sig", stdout);
        return -1;
    }
    std::uint16_t cont = 0;
    labels::SegmentiMat segmenti_mat{};
    do {
        platform::clear_screen(stdout);
        ++cont;
        if (elabora_pronuncia(info_sig.current(), cont, segmenti_mat) != 0) {
            return -1;
        }
        if (cont % pronunce_per_pausa == 0) {
            platform::pause(stdout, stdin);
        }
    } while (info_sig.next());
    std::fputs("Fine dell'elaborazione.", stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, info, [] { return static_cast<int>(esegui()); });
}
