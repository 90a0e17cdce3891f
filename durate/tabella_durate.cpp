#include "durate/tabella_durate.hpp"

#include <array>

#include "labels/etichette.hpp"
#include "platform/input_file.hpp"
#include "platform/names.hpp"
#include "platform/text_file.hpp"

namespace durate {

namespace {

const char* formato_nome(std::int16_t sh) {
    switch (sh) {
        case 2:
            return "%.8s\t";
        case 1:
            return "%.7s\t";
        default:
            return "%.6s\t";
    }
}

// Opens the table, creating it with its four empty lines on the first call.
bool apri_tabella(platform::TextFile& tabella, const std::string& swrite, std::int16_t passo,
                  std::FILE* out) {
    const std::string nome = platform::resolve_name(swrite);
    if (passo == 1) {
        if (!tabella.open(nome, platform::TextFile::Mode::create)) {
            std::fputs("\nErrore nella apertura del file .DUR", out);
            return false;
        }
        tabella.write("\n\n\n\n");
        return true;
    }
    if (!tabella.open(nome, platform::TextFile::Mode::append)) {
        std::fputs("\nErrore nella lettura del file .DUR", out);
        return false;
    }
    return true;
}

void scrivi_riga(platform::TextFile& tabella, const std::string& sread, std::int16_t sh,
                 const std::array<float, 3>& durate, float durtot) {
    tabella.print(formato_nome(sh), sread.c_str());
    for (float durata : durate) {
        tabella.print("%4.1f\t", static_cast<double>(durata));
    }
    tabella.print("%4.1f\t", static_cast<double>(durtot));
    if (durate[0] != 0.0f) {
        tabella.print("%4.3f\t", static_cast<double>(durate[1]) / static_cast<double>(durate[0]));
    } else {
        tabella.write("\t");
    }
    tabella.write("\n");
}

}  // namespace

float durata_segmento(std::uint16_t inizio, std::uint16_t fine) {
    const auto campioni = static_cast<std::uint16_t>(fine - inizio);
    return static_cast<float>(static_cast<double>(campioni) * 0.1);
}

std::int16_t calcoladurate_e_appendi(const std::string& sread, const std::string& swrite,
                                     std::int16_t sh, std::int16_t passo, std::FILE* out) {
    platform::InputFile pfread = platform::open_input(sread);
    if (!pfread) {
        std::fprintf(out, "\nFile %s non trovato\n", sread.c_str());
        return -1;
    }
    labels::LetturaTesto testo(pfread.get());
    std::array<labels::Coppia, 3> segmenti;
    if (!labels::leggi_segmenti(testo, segmenti)) {
        std::fprintf(out, "\nFile %s non valido\n", sread.c_str());
        return -1;
    }
    std::array<float, 3> durate{};
    float durtot = 0.0f;
    for (std::size_t line = 0; line < durate.size(); ++line) {
        durate[line] = durata_segmento(segmenti[line].inizio, segmenti[line].fine);
        durtot = durate[line] + durtot;
    }

    platform::TextFile pfwrite;
    if (!apri_tabella(pfwrite, swrite, passo, out)) {
        return -1;
    }
    scrivi_riga(pfwrite, sread, sh, durate, durtot);
    if (!pfwrite.close()) {
        std::fputs("\nErrore nella scrittura del file .DUR", out);
        return -1;
    }
    return 0;
}

}  // namespace durate
