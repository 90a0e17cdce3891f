#include "durate/tabella_durate.hpp"

#include <array>

#include "labels/etichette.hpp"
#include "platform/input_file.hpp"
#include "platform/names.hpp"
#include "platform/text_file.hpp"

namespace durate {

namespace {

const char* formato_nome(std::int16_t shift) {
    switch (shift) {
        case 2:
            return "%.8s\t";
        case 1:
            return "%.7s\t";
        default:
            return "%.6s\t";
    }
}

// Opens the table: created with its four empty lines, or appended to.
bool apri_tabella(platform::TextFile& tabella, const std::string& nome_tabella,
                  platform::TextFile::Mode modo_tabella, std::FILE* out) {
    const std::string nome = platform::resolve_name(nome_tabella);
    if (!tabella.open(nome, modo_tabella)) {
        std::fputs(modo_tabella == platform::TextFile::Mode::create
                       ? "\nErrore nella apertura del file .DUR"
                       : "\nErrore nella lettura del file .DUR",
                   out);
        return false;
    }
    if (modo_tabella == platform::TextFile::Mode::create) {
        tabella.write("\n\n\n\n");
    }
    return true;
}

void scrivi_riga(platform::TextFile& tabella, const std::string& nome_etichetta, std::int16_t shift,
                 const std::array<float, 3>& durate, float durata_totale) {
    tabella.print(formato_nome(shift), nome_etichetta.c_str());
    for (float durata : durate) {
        tabella.print("%4.1f\t", static_cast<double>(durata));
    }
    tabella.print("%4.1f\t", static_cast<double>(durata_totale));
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

std::int16_t calcoladurate_e_appendi(const std::string& nome_etichetta,
                                     const std::string& nome_tabella, std::int16_t shift,
                                     platform::TextFile::Mode modo_tabella, std::FILE* out) {
    platform::InputFile file_etichetta = platform::open_input(nome_etichetta);
    if (!file_etichetta) {
        std::fprintf(out, "\nFile %s non trovato\n", nome_etichetta.c_str());
        return -1;
    }
    labels::LetturaTesto testo(file_etichetta.get());
    std::array<labels::Coppia, 3> segmenti;
    if (!labels::leggi_segmenti(testo, segmenti)) {
        std::fprintf(out, "\nFile %s non valido\n", nome_etichetta.c_str());
        return -1;
    }
    std::array<float, 3> durate{};
    float durata_totale = 0.0f;
    for (std::size_t line = 0; line < durate.size(); ++line) {
        durate[line] = durata_segmento(segmenti[line].inizio, segmenti[line].fine);
        durata_totale = durate[line] + durata_totale;
    }

    platform::TextFile tabella;
    if (!apri_tabella(tabella, nome_tabella, modo_tabella, out)) {
        return -1;
    }
    scrivi_riga(tabella, nome_etichetta, shift, durate, durata_totale);
    if (!tabella.close()) {
        std::fputs("\nErrore nella scrittura del file .DUR", out);
        return -1;
    }
    return 0;
}

}  // namespace durate
