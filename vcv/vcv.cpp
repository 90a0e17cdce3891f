#include "vcv/vcv.hpp"

#include "platform/cli.hpp"

#include "vcv/confronta.hpp"
#include "vcv/esporta.hpp"
#include "vcv/importa.hpp"
#include "vcv/mostra.hpp"
#include "vcv/riepilogo.hpp"
#include "vcv/segmenta.hpp"
#include "vcv/tabella.hpp"
#include "vcv/verifica.hpp"

namespace vcv {

namespace {

const char* const uso =
    "\n"
    "  importa   registrazioni e TextGrid in file di pronuncia .KEY, .SIG, .FFT\n"
    "  esporta   file di pronuncia in WAV e TextGrid\n"
    "  verifica  tutti i problemi di un corpus, prima di durate ed energia\n"
    "  mostra    una pronuncia come la misurano gli strumenti, in SVG\n"
    "  riepilogo le tabelle di uno studio riassunte in una tabella e in un disegno\n"
    "  tabella   lo studio in una tabella lunga, una riga per pronuncia, per R e pandas\n"
    "  segmenta  trova V1, C e V2 in registrazioni, per Praat e per vcv importa\n"
    "  confronta due segmentazioni delle stesse registrazioni, confine per confine\n"
    "\n"
    "  vcv COMANDO --help   mostra le opzioni di un comando\n"
    "\n"
    "Stato di uscita: 0 tutto fatto; 1 qualcosa non fatto; 2 uso errato;\n"
    "255 errore interno; 130 o 143 interrotto (Ctrl-C o SIGTERM).\n";

// Runs a subcommand with the options its parser gave, unless they settle
// the exit status.
template <class Opzioni>
int comando(const std::variant<Opzioni, int>& opzioni,
            int (*esegui)(const Opzioni&, std::FILE*, std::FILE*), std::FILE* out, std::FILE* err) {
    return platform::run_parsed(opzioni, [&](const Opzioni& o) { return esegui(o, out, err); });
}

}  // namespace

const platform::ProgramInfo info = {"vcv", uso, VCV_VERSION, " COMANDO [opzioni]"};

int esegui(const std::vector<std::string>& argomenti, const platform::Streams& streams) {
    std::FILE* out = streams.out;
    std::FILE* err = streams.err;
    if (argomenti.empty()) {
        return platform::bad_usage(info, "manca il COMANDO", err);
    }
    const std::string& nome = argomenti.front();
    const std::vector<std::string> resto(argomenti.begin() + 1, argomenti.end());
    if (nome == "importa") {
        return comando(leggi_opzioni_importa(resto, out, err), importa, out, err);
    }
    if (nome == "esporta") {
        return comando(leggi_opzioni_esporta(resto, out, err), esporta, out, err);
    }
    if (nome == "mostra") {
        return comando(leggi_opzioni_mostra(resto, out, err), mostra, out, err);
    }
    if (nome == "riepilogo") {
        return comando(leggi_opzioni_riepilogo(resto, out, err), riepilogo, out, err);
    }
    if (nome == "tabella") {
        return comando(leggi_opzioni_tabella(resto, out, err), tabella, out, err);
    }
    if (nome == "segmenta") {
        return comando(leggi_opzioni_segmenta(resto, out, err), segmenta, out, err);
    }
    if (nome == "confronta") {
        return comando(leggi_opzioni_confronta(resto, out, err), confronta, out, err);
    }
    if (nome == "verifica") {
        return comando(leggi_opzioni_verifica(resto, out, err), verifica, out, err);
    }
    return platform::bad_usage(info, "comando sconosciuto: " + nome, err);
}

}  // namespace vcv
