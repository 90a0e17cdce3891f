// mkcorpus: writes a deterministic synthetic corpus of vowel-consonant-vowel
// utterances (label, signal and spectrum files) into a directory, to try the
// tools on and to measure them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "platform/group_write.hpp"
#include "platform/lists.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "tools/registrazioni.hpp"
#include "tools/sintesi.hpp"

namespace {

std::string elenco_predefinito() {
    return platform::join(sintesi::tipi_predefiniti(), ",");
}

std::string uso() {
    return "Uso: mkcorpus [opzioni] CARTELLA\n"
           "\n"
           "Scrive nella CARTELLA un corpus sintetico di pronunce VCV: per ogni tipo,\n"
           "sei parlanti e tre ripetizioni, i file .KEY, .SIG e .FFT.\n"
           "\n"
           "  --types T1,T2,...  tipi di pronuncia (predefiniti: " +
           elenco_predefinito() +
           ")\n"
           "  --count N          esattamente N pronunce: oltre una passata di tutti i\n"
           "                     tipi i nomi delle passate seguenti iniziano con p1, p2, ...\n"
           "  --seed S           seme del generatore (predefinito 1)\n"
           "  --registrazioni M  invece dei file di pronuncia scrive registrazioni con il\n"
           "                     loro TextGrid, da importare con vcv importa:\n"
           "                     pronunce (una per pronuncia), sessioni (una per\n"
           "                     parlante: sessione_BK.wav, ...) o sessione (una sola)\n"
           "  --frequenza HZ     frequenza delle registrazioni (predefinite: a turno\n"
           "                     16000, 22050, 44100 e 48000)\n"
           "  --canali N         canali delle registrazioni (predefiniti: 1 e 2 a turno)\n"
           "  -h, --help         mostra questo aiuto\n";
}

struct Opzioni {
    std::vector<sintesi::Tipo> tipi;
    unsigned long quante = 0;  // 0: one pass over every type
    std::uint64_t seme = 1;
    std::string cartella;
    std::optional<registrazioni::Modo> registrazioni;
    registrazioni::Formato formato;
};

std::optional<registrazioni::Modo> modo_di(const std::string& nome) {
    if (nome == "pronunce") {
        return registrazioni::Modo::pronunce;
    }
    if (nome == "sessioni") {
        return registrazioni::Modo::sessioni;
    }
    if (nome == "sessione") {
        return registrazioni::Modo::sessione;
    }
    return std::nullopt;
}

bool numero(const char* testo, unsigned long long& valore) {
    char* fine = nullptr;
    errno = 0;
    valore = std::strtoull(testo, &fine, 10);
    return errno == 0 && fine != testo && *fine == '\0' && testo[0] != '-';
}

bool imposta_tipi(const std::string& elenco, Opzioni& opzioni) {
    opzioni.tipi.clear();
    for (const std::string& nome : platform::split(elenco, ',')) {
        const std::optional<sintesi::Tipo> tipo = sintesi::tipo_da_nome(nome);
        if (!tipo) {
            std::fprintf(stderr, "mkcorpus: tipo di pronuncia sconosciuto: '%s'\n", nome.c_str());
            return false;
        }
        opzioni.tipi.push_back(*tipo);
    }
    return true;
}

// The exit status when the arguments settle the run; nothing to go on.
std::optional<int> leggi_opzioni(int argc, char** argv, Opzioni& opzioni) {
    imposta_tipi(elenco_predefinito(), opzioni);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool ha_valore = i + 1 < argc;
        unsigned long long valore = 0;
        if (arg == "-h" || arg == "--help") {
            std::fputs(uso().c_str(), stdout);
            return 0;
        } else if (arg == "--types" && ha_valore) {
            if (!imposta_tipi(argv[++i], opzioni)) {
                return 2;
            }
        } else if (arg == "--count" && ha_valore && numero(argv[i + 1], valore) && valore > 0) {
            opzioni.quante = static_cast<unsigned long>(valore);
            ++i;
        } else if (arg == "--seed" && ha_valore && numero(argv[i + 1], valore)) {
            opzioni.seme = valore;
            ++i;
        } else if (arg == "--registrazioni" && ha_valore && modo_di(argv[i + 1])) {
            opzioni.registrazioni = modo_di(argv[++i]);
        } else if (arg == "--frequenza" && ha_valore && numero(argv[i + 1], valore) &&
                   valore >= 1000 && valore <= 384000) {
            opzioni.formato.frequenza = static_cast<int>(valore);
            ++i;
        } else if (arg == "--canali" && ha_valore && numero(argv[i + 1], valore) && valore >= 1 &&
                   valore <= 8) {
            opzioni.formato.canali = static_cast<int>(valore);
            ++i;
        } else if (!arg.starts_with('-') && opzioni.cartella.empty()) {
            opzioni.cartella = arg;
        } else {
            std::fprintf(stderr, "mkcorpus: argomento non valido: '%s'\n\n%s", arg.c_str(),
                         uso().c_str());
            return 2;
        }
    }
    if (opzioni.cartella.empty()) {
        std::fprintf(stderr, "mkcorpus: manca la CARTELLA\n\n%s", uso().c_str());
        return 2;
    }
    return std::nullopt;
}

bool scrivi_pronuncia(const std::string& cartella, const sintesi::Pronuncia& pronuncia) {
    const platform::Status fatto = pronuncia::scrivi_pronuncia(
        cartella, pronuncia.nome, sintesi::file_etichetta(pronuncia),
        pronuncia::file_segnale(pronuncia.segnale), pronuncia::file_spettro(pronuncia.segnale));
    if (!fatto) {
        std::fprintf(stderr, "mkcorpus: %s\n", fatto.reason().c_str());
    }
    return static_cast<bool>(fatto);
}

bool scrivi_registrazione(registrazioni::Scrittore& scrittore, const sintesi::Pronuncia& pronuncia,
                          const sintesi::Tipo& tipo, int parlante) {
    const platform::Status fatto = scrittore.aggiungi(pronuncia, tipo, parlante);
    if (!fatto) {
        std::fprintf(stderr, "mkcorpus: %s\n", fatto.reason().c_str());
    }
    return static_cast<bool>(fatto);
}

int genera(const Opzioni& opzioni) {
    std::error_code errore;
    std::filesystem::create_directories(opzioni.cartella, errore);
    if (errore) {
        std::fprintf(stderr, "mkcorpus: impossibile creare %s: %s\n", opzioni.cartella.c_str(),
                     errore.message().c_str());
        return 1;
    }
    // One pass of the default design: every type, speaker and repetition.
    const unsigned long per_tipo =
        corpus::parlanti_predefiniti.size() * corpus::ripetizioni_predefinite;
    const unsigned long per_passata = per_tipo * opzioni.tipi.size();
    const unsigned long quante = opzioni.quante == 0 ? per_passata : opzioni.quante;
    std::optional<registrazioni::Scrittore> scrittore;
    if (opzioni.registrazioni) {
        scrittore.emplace(opzioni.cartella, *opzioni.registrazioni, opzioni.formato);
    }
    for (unsigned long n = 0; n < quante; ++n) {
        const unsigned long passata = n / per_passata;
        const sintesi::Tipo& tipo = opzioni.tipi[n % per_passata / per_tipo];
        const int parlante = static_cast<int>(n % per_tipo / corpus::ripetizioni_predefinite);
        const int ripetizione = static_cast<int>(n % corpus::ripetizioni_predefinite) + 1;
        sintesi::Pronuncia pronuncia =
            sintesi::sintetizza(tipo, parlante, ripetizione, opzioni.seme + passata * 7919u);
        if (passata > 0) {
            pronuncia.nome = "p" + std::to_string(passata) + pronuncia.nome;
        }
        const bool scritta = scrittore ? scrivi_registrazione(*scrittore, pronuncia, tipo, parlante)
                                       : scrivi_pronuncia(opzioni.cartella, pronuncia);
        if (!scritta) {
            return 1;
        }
    }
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

int main(int argc, char** argv) {
    Opzioni opzioni;
    try {
        if (const std::optional<int> stato = leggi_opzioni(argc, argv, opzioni)) {
            return *stato;
        }
        return genera(opzioni);
    } catch (const std::exception& errore) {
        std::fprintf(stderr, "mkcorpus: %s\n", errore.what());
        return 1;
    }
}
