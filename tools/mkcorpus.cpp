// mkcorpus: writes a deterministic synthetic corpus of vowel-consonant-vowel
// utterances (label, signal and spectrum files) into a directory, to try the
// tools on and to measure them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "corpus/disegno.hpp"
#include "platform/cli.hpp"
#include "platform/decimal.hpp"
#include "platform/group_write.hpp"
#include "platform/lists.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "tools/registrazioni.hpp"
#include "tools/sintesi.hpp"

namespace {

// The same list goes into the help text and through imposta_tipi as the starting value, so the two
// cannot disagree.
std::string elenco_predefinito() {
    return platform::join(sintesi::tipi_predefiniti(), ",");
}

// leggi_opzioni accepts only option names that option_names draws from this table. A new option
// therefore needs a row here and a branch in imposta; with the row alone, its values are refused
// as not valid.
const platform::Help aiuto = {
    "[opzioni] CARTELLA",
    "Scrive nella CARTELLA un corpus sintetico di pronunce VCV: per ogni tipo,\n"
    "sei parlanti e tre ripetizioni, i file .KEY, .SIG e .FFT.\n",
    {{"--tipi", "T1,T2,...", "tipi di pronuncia (predefiniti: " + elenco_predefinito() + ")", ""},
     {"--quante", "N",
      "esattamente N pronunce: oltre una passata di tutti i tipi i nomi delle passate "
      "seguenti iniziano con p1, p2, ...",
      ""},
     {"--seme", "S", "seme del generatore (predefinito 1)", ""},
     {"--registrazioni", "M",
      "invece dei file di pronuncia scrive registrazioni con il loro TextGrid, da importare "
      "con vcv importa: pronunce (una per pronuncia), sessioni (una per parlante: "
      "sessione_BK.wav, ...) o sessione (una sola)",
      ""},
     {"--frequenza", "HZ",
      "frequenza delle registrazioni, da 1000 a 384000 (predefinite: a turno 16000, 22050, "
      "44100 e 48000)",
      ""},
     {"--canali", "N", "canali delle registrazioni, da 1 a 8 (predefiniti: 1 e 2 a turno)", ""}},
    {"tutto scritto", "qualcosa non scritto", ""}};

const platform::ProgramInfo info = {"mkcorpus", &aiuto, VCV_VERSION};

struct Opzioni {
    std::vector<sintesi::Tipo> tipi;
    unsigned long quante = 0;  // 0: one pass over every type
    std::uint64_t seme = 1;
    std::string cartella;
    // Empty means the .KEY, .SIG and .FFT files of each utterance; a value means sound files with
    // a TextGrid, laid out that way.
    std::optional<registrazioni::Disposizione> registrazioni;
    registrazioni::FormatoAudio formato;
};

// An exact match, case included. imposta relies on the empty result to refuse an unknown layout.
std::optional<registrazioni::Disposizione> modo_di(const std::string& nome) {
    if (nome == "pronunce") {
        return registrazioni::Disposizione::pronunce;
    }
    if (nome == "sessioni") {
        return registrazioni::Disposizione::sessioni;
    }
    if (nome == "sessione") {
        return registrazioni::Disposizione::sessione;
    }
    return std::nullopt;
}

// Takes the types of `elenco`; the first name that is no type, if any.
std::optional<std::string> imposta_tipi(const std::string& elenco, Opzioni& opzioni) {
    // The default types are already in the list when --tipi is read; without this they would stay
    // in front of the chosen ones. On an unknown name the list is left half filled, which does no
    // harm because leggi_opzioni then gives up.
    opzioni.tipi.clear();
    for (const std::string& nome : platform::split(elenco, ',')) {
        const std::optional<sintesi::Tipo> tipo = sintesi::tipo_da_nome(nome);
        if (!tipo) {
            return nome;
        }
        opzioni.tipi.push_back(*tipo);
    }
    return std::nullopt;
}

// Takes the value of the option `arg` into `opzioni`; false when the value
// is not one it takes.
bool imposta(const std::string& arg, const std::string& valore, Opzioni& opzioni) {
    unsigned long long n = 0;
    // Zero is refused here because in Opzioni it stands for one full pass.
    if (arg == "--quante" && platform::parse_whole(valore, 1ULL, ~0ULL, n)) {
        opzioni.quante = static_cast<unsigned long>(n);
    } else if (arg == "--seme" && platform::parse_whole(valore, 0ULL, ~0ULL, n)) {
        opzioni.seme = n;
    } else if (arg == "--registrazioni" && modo_di(valore)) {
        opzioni.registrazioni = modo_di(valore);
    } else if (arg == "--frequenza" && platform::parse_whole(valore, 1000ULL, 384000ULL, n)) {
        opzioni.formato.frequenza = static_cast<int>(n);
    } else if (arg == "--canali" && platform::parse_whole(valore, 1ULL, 8ULL, n)) {
        opzioni.formato.canali = static_cast<int>(n);
    } else {
        // The name and the range of the value are tested together, so a known option with a value
        // out of range, such as --canali 9, fails every branch and ends here.
        return false;
    }
    return true;
}

// The options of the command line, or the exit status of bad usage (the
// reason said on `err`).
std::variant<Opzioni, int> leggi_opzioni(const std::vector<std::string>& argomenti,
                                         std::FILE* err) {
    Opzioni opzioni;
    imposta_tipi(elenco_predefinito(), opzioni);
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        // Only the first argument without a dash is the folder. A second one falls through to the
        // option check and is refused there; an empty argument leaves cartella empty and ends in
        // the missing-folder message.
        if (!arg.starts_with('-') && opzioni.cartella.empty()) {
            opzioni.cartella = arg;
            continue;
        }
        const std::vector<std::string> nomi = platform::option_names(aiuto);
        // --help is turned down even when it is in the list, because every option past this point
        // takes a value.
        if (std::find(nomi.begin(), nomi.end(), arg) == nomi.end() || arg == "--help") {
            return platform::bad_usage(
                info, "argomento non valido: " + arg + platform::suggestion(arg, nomi), err);
        }
        if (i + 1 >= argomenti.size()) {
            return platform::bad_usage(info, "manca il valore di " + arg, err);
        }
        // Moving i on keeps the value from being read as an argument of its own. The value is
        // taken whatever it looks like: in "--tipi --seme", "--seme" is read as a type name.
        const std::string& valore = argomenti[++i];
        // Kept apart from imposta so that the message can name the one unknown type instead of the
        // whole list.
        if (arg == "--tipi") {
            if (const std::optional<std::string> ignoto = imposta_tipi(valore, opzioni)) {
                return platform::bad_usage(info, "tipo di pronuncia sconosciuto: '" + *ignoto + "'",
                                           err);
            }
        } else if (!imposta(arg, valore, opzioni)) {
            return platform::bad_usage(info, "valore non valido per " + arg + ": '" + valore + "'",
                                       err);
        }
    }
    if (opzioni.cartella.empty()) {
        return platform::bad_usage(info, "manca la CARTELLA", err);
    }
    return opzioni;
}

// Builds the contents of the three files in memory and hands them over in one call. A failure is
// reported here, so genera only has to stop.
bool scrivi_pronuncia(const std::string& cartella, const sintesi::PronunciaSintetica& pronuncia) {
    const platform::Status fatto = pronuncia::scrivi_pronuncia(
        cartella, pronuncia.nome, sintesi::file_etichetta(pronuncia),
        pronuncia::file_segnale(pronuncia.segnale), pronuncia::file_spettro(pronuncia.segnale));
    if (!fatto) {
        std::fprintf(stderr, "mkcorpus: %s\n", fatto.reason().c_str());
    }
    return static_cast<bool>(fatto);
}

// The counterpart of scrivi_pronuncia for recordings, with the same contract: the reason is
// printed here and false tells genera to stop. The type and the speaker go along because the
// writer needs them for the labels and to choose the session.
bool scrivi_registrazione(registrazioni::Scrittore& scrittore,
                          const sintesi::PronunciaSintetica& pronuncia, const sintesi::Tipo& tipo,
                          int parlante) {
    const platform::Status fatto = scrittore.aggiungi(pronuncia, tipo, parlante);
    if (!fatto) {
        std::fprintf(stderr, "mkcorpus: %s\n", fatto.reason().c_str());
    }
    return static_cast<bool>(fatto);
}

// Gives the exit status: 1 at the first failure, 0 when everything is written. Files finished
// before a failure stay in the folder.
int genera(const Opzioni& opzioni) {
    std::error_code errore;
    // A folder that already exists is no error, and with the error_code form a failure is reported
    // below instead of thrown.
    std::filesystem::create_directories(opzioni.cartella, errore);
    if (errore) {
        std::fprintf(stderr, "mkcorpus: impossibile creare %s: %s\n", opzioni.cartella.c_str(),
                     errore.message().c_str());
        return 1;
    }
    // One pass of the default design: every type, speaker and repetition.
    const unsigned long per_tipo =
        corpus::parlanti_predefiniti.size() * corpus::ripetizioni_predefinite;
    // With six speakers and three repetitions a type takes 18 utterances, so two types make a pass
    // of 36.
    const unsigned long per_passata = per_tipo * opzioni.tipi.size();
    const unsigned long quante = opzioni.quante == 0 ? per_passata : opzioni.quante;
    std::optional<registrazioni::Scrittore> scrittore;
    if (opzioni.registrazioni) {
        scrittore.emplace(opzioni.cartella, *opzioni.registrazioni, opzioni.formato);
    }
    // The number n is taken apart like digits: the repetition changes fastest, then the speaker,
    // the type and the pass. With two types and 18 utterances each, n = 40 is pass 1, type 40 % 36
    // / 18 = 0, speaker 40 % 18 / 3 = 1 and repetition 40 % 3 + 1 = 2.
    for (unsigned long n = 0; n < quante; ++n) {
        const unsigned long passata = n / per_passata;
        const sintesi::Tipo& tipo = opzioni.tipi[n % per_passata / per_tipo];
        const int parlante = static_cast<int>(n % per_tipo / corpus::ripetizioni_predefinite);
        const int ripetizione = static_cast<int>(n % corpus::ripetizioni_predefinite) + 1;
        // Each further pass shifts the seed, so the same type, speaker and repetition is not
        // synthesized again from the same seed. With seed 1, pass 0 uses 1 and pass 2 uses 15839.
        sintesi::PronunciaSintetica pronuncia =
            sintesi::sintetizza(tipo, parlante, ripetizione, opzioni.seme + passata * 7919u);
        // Later passes go through the same types, speakers and repetitions, so the prefix tells
        // their names from those of the first pass. The first pass keeps its names whatever
        // --quante says.
        if (passata > 0) {
            pronuncia.nome = "p" + std::to_string(passata) + pronuncia.nome;
        }
        const bool scritta = scrittore ? scrivi_registrazione(*scrittore, pronuncia, tipo, parlante)
                                       : scrivi_pronuncia(opzioni.cartella, pronuncia);
        if (!scritta) {
            return 1;
        }
    }
    // Session recordings are complete only after chiudi, which finishes the sound files and writes
    // the TextGrids, so success is announced after it. The printed type list is there to be passed
    // on to vcv importa.
    if (scrittore) {
        if (const platform::Status chiusura = scrittore->chiudi(); !chiusura) {
            std::fprintf(stderr, "mkcorpus: %s\n", chiusura.reason().c_str());
            return 1;
        }
        std::printf("%lu pronunce registrate in %s; tipi per vcv importa: %s\n", quante,
                    opzioni.cartella.c_str(), registrazioni::elenco_tipi(opzioni.tipi).c_str());
        return 0;
    }
    std::printf("%lu pronunce scritte in %s\n", quante, opzioni.cartella.c_str());
    return 0;
}

}  // namespace

// Usage errors go to the stream that run_main passes in, while genera and the two writing helpers
// print straight to stdout and stderr; a caller with other streams would not catch those messages.
int main(int argc, char** argv) {
    return platform::run_main(
        argc, argv, info,
        [](const std::vector<std::string>& argomenti, const platform::Streams& streams) {
            return platform::run_parsed(leggi_opzioni(argomenti, streams.err), genera);
        },
        {stdin, stdout, stderr});
}
