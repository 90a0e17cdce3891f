// durate: asks for a vowel, a consonant and whether the consonant is
// geminate, then reads the 18 label files of that utterance type (six
// speakers, three repetitions each) from the current directory and writes
// their segment durations into the type's duration table.
#include <cstdint>
#include <cstdio>

#include "durate/risposte.hpp"
#include "durate/tabella_durate.hpp"
#include "platform/cli.hpp"
#include "platform/console.hpp"

namespace {

constexpr platform::ProgramInfo info = {
    "durate",
    "\n"
    "Calcola le durate dei segmenti (prima vocale, consonante, seconda vocale)\n"
    "delle 18 pronunce di un tipo VCV, leggendo i file .KEY della cartella\n"
    "corrente, e le scrive nella tabella <tipo>.DUR.\n"
    "Chiede vocale, consonante e se la consonante e' geminata (s/n).\n"
    "\n"
    "  -h, --help   mostra questo aiuto\n"
    "  --version    mostra la versione\n",
    VCV_VERSION,
};

std::int16_t esegui() {
    platform::clear_screen(stdout);
    std::fputs("\nCalcolo delle DURATE di segmenti di voce:", stdout);
    std::fputs("\n\nInserire vocale, consonante", stdout);
    std::fputs(" e se geminata (s/n)\n", stdout);
    std::fflush(stdout);

    durate::Risposte risposte;
    if (!durate::leggi_risposte(stdin, risposte)) {
        std::fputs("\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n",
                   stdout);
        return -1;
    }
    durate::piega_risposte(risposte);
    if (!durate::nomi_sicuri(risposte)) {
        std::fputs("\nVocale o consonante non valida: non da' un nome di file.\n", stdout);
        return -1;
    }
    durate::NomiTipo nomi = durate::costruisci_nomi(risposte);

    for (int i = 0; i < 6; ++i) {
        for (int j = 1; j <= 3; ++j) {
            durate::imposta_pronuncia(nomi, i, j);
            std::printf("\nLettura del file %s", nomi.nomi_f.c_str());
            const auto passo = static_cast<std::int16_t>(i + j);
            if (durate::calcoladurate_e_appendi(nomi.nomi_f, nomi.file_out, nomi.shift, passo) ==
                -1) {
                return -1;
            }
        }
    }
    std::fputs("\nEsecuzione riuscita.\nFine.\n", stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, info, [] { return static_cast<int>(esegui()); });
}
