#include "durate/esegui.hpp"

#include "durate/risposte.hpp"
#include "durate/tabella_durate.hpp"
#include "platform/console.hpp"

namespace durate {

namespace {

constexpr int ripetizioni = 3;

void mostra_titolo(std::FILE* out) {
    platform::clear_screen(out);
    std::fputs("\nCalcolo delle DURATE di segmenti di voce:", out);
    std::fputs("\n\nInserire vocale, consonante", out);
    std::fputs(" e se geminata (s/n)\n", out);
    std::fflush(out);
}

// The first call of a run creates the table; the others append to it.
platform::TextFile::Mode modo_tabella(int parlante, int ripetizione) {
    return parlante == 0 && ripetizione == 1 ? platform::TextFile::Mode::create
                                             : platform::TextFile::Mode::append;
}

}  // namespace

std::int16_t esegui(std::FILE* in, std::FILE* out) {
    mostra_titolo(out);
    Risposte risposte;
    if (!leggi_risposte(in, risposte)) {
        std::fputs("\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n", out);
        return -1;
    }
    piega_risposte(risposte);
    if (!nomi_sicuri(risposte)) {
        std::fputs("\nVocale o consonante non valida: non da' un nome di file.\n", out);
        return -1;
    }
    NomiTipo nomi = costruisci_nomi(risposte);

    for (int i = 0; i < static_cast<int>(parlanti.size()); ++i) {
        for (int j = 1; j <= ripetizioni; ++j) {
            imposta_pronuncia(nomi, i, j);
            std::fprintf(out, "\nLettura del file %s", nomi.nomi_f.c_str());
            if (calcoladurate_e_appendi(nomi.nomi_f, nomi.file_out, nomi.shift, modo_tabella(i, j),
                                        out) != 0) {
                return -1;
            }
        }
    }
    std::fputs("\nEsecuzione riuscita.\nFine.\n", out);
    return 0;
}

}  // namespace durate
