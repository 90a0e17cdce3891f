/*
 * Draws one utterance as an SVG picture. Parsing turns the command line into an options record, or
 * into an exit status that settles the run. The run then reads the current directory once and uses
 * that one listing to collect the utterance, find its origin and name the files it came from. The
 * picture is written through scrivi_con_provenienza, and its path is printed only once that has
 * succeeded.
 */
#include "vcv/mostra.hpp"

#include <cstdio>
#include <filesystem>

#include "corpus/nomi.hpp"
#include "mostra/mostra.hpp"
#include "platform/cli.hpp"
#include "platform/interruption.hpp"
#include "platform/report.hpp"
#include "vcv/comando.hpp"
#include "vcv/provenienza.hpp"

namespace vcv {

namespace {

const platform::Help aiuto_mostra = {
    "[--tempo-originale] [-o FILE.svg] NOME",
    "Disegna la pronuncia NOME come la misurano gli strumenti: la forma d'onda con\n"
    "V1, C e V2 e le loro durate, l'intervallo dei campi 2 e 3 e le finestre dei\n"
    "campi 4, 5 e 6 con i loro livelli, e lo spettro al frame centrale della\n"
    "consonante con la banda 2000-5000 Hz (campi 8 e 9). Il file predefinito e'\n"
    "NOME.svg.\n",
    {{"--tempo-originale", "",
      "l'asse del tempo in quello della registrazione da cui vcv importa ha tagliato la "
      "pronuncia (dalla prima riga del .KEY)",
      ""},
     {"-o", "FILE.svg", "dove scrivere il disegno", ""}},
    {"disegno scritto", "pronuncia non leggibile", " prima di scrivere"}};

}  // namespace

std::variant<OpzioniMostra, int> leggi_opzioni_mostra(const std::vector<std::string>& argomenti,
                                                      std::FILE* out, std::FILE* err) {
    OpzioniMostra opzioni;
    const Uso uso{"mostra", aiuto_mostra, out, err};
    if (const std::optional<int> stato =
            leggi_riga_dei_nomi(uso, argomenti, opzioni, [&](const std::string& nome) {
                // Only the first name is kept. Given "apa1BK apa2BK", the first is stored and
                // gives true; the second leaves it as it was and gives false.
                const bool primo = opzioni.nome.empty();
                opzioni.nome = primo ? nome : opzioni.nome;
                return primo;
            })) {
        return *stato;
    }
    if (opzioni.nome.empty()) {
        return uso.errato("manca il NOME della pronuncia");
    }
    // The default needs the name, so it is set after the whole line is read: apa1BK gives
    // apa1BK.svg.
    if (opzioni.uscita.empty()) {
        opzioni.uscita = opzioni.nome + ".svg";
    }
    // Built from the words as given, not from the options, so a default filled in above does not
    // show in it.
    opzioni.comando = riga_di_comando("mostra", argomenti);
    return opzioni;
}

int mostra(const OpzioniMostra& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv mostra", out, err);
    // A Ctrl-C or SIGTERM from here on stops the run before it writes.
    platform::watch_interruptions();
    const platform::Result<platform::Directory> cartella = platform::Directory::read(".");
    if (!cartella) {
        resoconto.error(cartella.reason());
        return 1;
    }
    std::optional<mostra::PronunciaDaMostrare> p = mostra::raccogli(*cartella, opzioni.nome, err);
    if (!p) {
        return 1;
    }
    // A failure here ends the run, so a picture asked for in the recording's time is not drawn
    // without its origin.
    if (opzioni.tempo_originale) {
        const platform::Result<pronuncia::Provenienza> provenienza =
            pronuncia::provenienza_di(*cartella, opzioni.nome + corpus::estensione_etichette);
        if (!provenienza) {
            resoconto.error(provenienza.reason());
            return 1;
        }
        p->provenienza = *provenienza;
    }
    std::vector<std::string> letti;
    for (const char* estensione :
         {corpus::estensione_etichette, corpus::estensione_segnale, corpus::estensione_spettro}) {
        // The name recorded is the one the directory entry holds, not the one composed here. An
        // extension that resolves to no entry is left out of the list.
        if (const platform::Entry* voce = cartella->resolve_entry(opzioni.nome + estensione)) {
            letti.push_back(voce->name);
        }
    }
    // The 1 is the count of utterances read. The status goes back unchanged, since it may be that
    // of an interruption and not just 1.
    if (const int stato = scrivi_con_provenienza("mostra", {{opzioni.uscita, mostra::disegna(*p)}},
                                                 *cartella, ".", {opzioni.comando, 1, letti}, err);
        stato != 0) {
        return stato;
    }
    platform::print_whole_line(out, opzioni.uscita);
    return 0;
}

}  // namespace vcv
