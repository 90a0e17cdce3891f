#include "vcv/importa.hpp"

#include "vcv/comando.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "durate/tabella_durate.hpp"
#include "platform/names.hpp"
#include "pronunce/pronunce.hpp"
#include "suono/suono.hpp"
#include "textgrid/textgrid.hpp"

namespace vcv {

const char* const uso_importa =
    "Uso: vcv importa [opzioni] SUONO|CARTELLA...\n"
    "\n"
    "Trasforma registrazioni (WAV, FLAC, AIFF, ...) e i loro TextGrid in file di\n"
    "pronuncia .KEY, .SIG e .FFT che durate ed energia leggono. Il TextGrid di un\n"
    "file sonoro ha lo stesso nome e l'estensione .TextGrid; una CARTELLA vale\n"
    "per ogni file sonoro che vi ha il suo TextGrid.\n"
    "\n"
    "  --livello NOME      livello dei segmenti (predefinito: il primo di nome\n"
    "                      phones, phone, phonemes, phoneme, segments o MAU,\n"
    "                      altrimenti l'ultimo livello a intervalli)\n"
    "  --vocali LETTERE    lettere che iniziano una vocale (predefinite:\n"
    "                      aeiouAEIOU\u00e0\u00e8\u00e9\u00ec\u00f2\u00f3\u00f9\u025b\u0254)\n"
    "  --margine SECONDI   margine prima di V1 e dopo V2 quando si taglia\n"
    "                      (predefinito 0.3)\n"
    "  --parole LIVELLO    sessione: ogni parola di --tipi su questo livello e'\n"
    "                      una pronuncia; servono anche --parlante e --tipi\n"
    "  --parlante XX       codice del parlante della sessione (due lettere o cifre)\n"
    "  --tipi T1,T2,P=T... tipi della sessione; P=T chiama T la parola P\n"
    "  --canale N          prende il canale N invece della media dei canali\n"
    "  -o CARTELLA         dove scrivere (predefinita: la cartella corrente)\n"
    "  --sovrascrivi       sostituisce file di pronuncia esistenti\n"
    "  --lavori N          registrazioni elaborate insieme (predefinito: una per\n"
    "                      processore)\n"
    "  -h, --help          mostra questo aiuto\n"
    "\n"
    "Stato di uscita: 0 tutto importato, 1 qualcosa non importato, 2 uso errato.\n";

namespace {

namespace fs = std::filesystem;
using suono::Tratto;

// ---- Options ---------------------------------------------------------------

bool numero_intero(const std::string& testo, long minimo, long massimo, long& valore) {
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, valore);
    return errore == std::errc() && dove == fine && valore >= minimo && valore <= massimo;
}

bool numero_reale(const std::string& testo, double& valore) {
    const char* fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, valore);
    return errore == std::errc() && dove == fine && std::isfinite(valore) && valore >= 0.0;
}

bool codice_parlante(const std::string& codice) {
    return codice.size() == 2 && std::all_of(codice.begin(), codice.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// A type name gives file names: no separator, no dot at the start, no
// control byte.
bool nome_di_tipo(const std::string& tipo) {
    return !tipo.empty() && tipo.front() != '.' &&
           std::none_of(tipo.begin(), tipo.end(), [](char c) {
               return c == '/' || static_cast<unsigned char>(c) < 32 || c == 127;
           });
}

std::optional<std::map<std::string, std::string>> leggi_tipi(const std::string& elenco) {
    std::map<std::string, std::string> tipi;
    std::size_t inizio = 0;
    while (inizio <= elenco.size()) {
        const std::size_t virgola = std::min(elenco.find(',', inizio), elenco.size());
        const std::string voce = elenco.substr(inizio, virgola - inizio);
        const std::size_t uguale = voce.find('=');
        const std::string parola = piega_parola(voce.substr(0, uguale));
        const std::string tipo = uguale == std::string::npos ? parola : voce.substr(uguale + 1);
        if (parola.empty() || !nome_di_tipo(tipo)) {
            return std::nullopt;
        }
        tipi[parola] = tipo;
        inizio = virgola + 1;
    }
    return tipi;
}

// ---- Finding the recordings -----------------------------------------------

struct Registrazione {
    std::string suono;
    std::string textgrid;
};

std::string estensione(const std::string& nome) {
    const std::size_t punto = nome.rfind('.');
    return punto == std::string::npos || punto == 0 ? "" : nome.substr(punto + 1);
}

std::string base(const std::string& nome) {
    const std::size_t punto = nome.rfind('.');
    return punto == std::string::npos || punto == 0 ? nome : nome.substr(0, punto);
}

bool e_textgrid(const std::string& nome) {
    return platform::equal_ignoring_case(estensione(nome), "TextGrid");
}

// The names in `cartella`, in byte order.
std::vector<std::string> nomi_in(const fs::path& cartella) {
    std::vector<std::string> nomi;
    std::error_code errore;
    for (const auto& voce : fs::directory_iterator(cartella, errore)) {
        std::error_code ignorato;
        if (voce.is_regular_file(ignorato)) {
            nomi.push_back(voce.path().filename().string());
        }
    }
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

// The TextGrid of the sound file `nome` among `nomi`: the same base name,
// matched case-blind, the exact spelling first.
std::optional<std::string> textgrid_di(const std::string& nome,
                                       const std::vector<std::string>& nomi) {
    std::optional<std::string> trovato;
    for (const std::string& candidato : nomi) {
        if (e_textgrid(candidato) && platform::equal_ignoring_case(base(candidato), base(nome))) {
            if (base(candidato) == base(nome)) {
                return candidato;
            }
            trovato = trovato ? trovato : std::optional<std::string>(candidato);
        }
    }
    return trovato;
}

class Rapporto {
  public:
    Rapporto(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    void scritta(const std::string& riga) {
        std::fprintf(out_, "%s\n", riga.c_str());
        std::fflush(out_);
        ++scritte_;
    }
    void rifiutata(const std::string& file, const std::string& motivo) {
        std::fflush(out_);
        std::fprintf(err_, "%s: %s\n", file.c_str(), motivo.c_str());
        std::fflush(err_);
        ++rifiutate_;
    }
    int fine() {
        std::fprintf(out_, "Importate %zu pronunce; %zu non importate.\n", scritte_, rifiutate_);
        return rifiutate_ == 0 ? 0 : 1;
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
    std::size_t scritte_ = 0;
    std::size_t rifiutate_ = 0;
};

std::vector<Registrazione> trova_registrazioni(const std::vector<std::string>& ingressi,
                                               Rapporto& rapporto) {
    std::vector<Registrazione> trovate;
    for (const std::string& ingresso : ingressi) {
        std::error_code errore;
        if (fs::is_directory(ingresso, errore)) {
            const std::vector<std::string> nomi = nomi_in(ingresso);
            std::set<std::string> usati;
            for (const std::string& nome : nomi) {
                if (!suono::estensione_suono(estensione(nome))) {
                    continue;
                }
                const std::optional<std::string> tg = textgrid_di(nome, nomi);
                if (!tg) {
                    rapporto.rifiutata((fs::path(ingresso) / nome).string(),
                                       "nessun TextGrid accanto");
                    continue;
                }
                usati.insert(*tg);
                trovate.push_back(
                    {(fs::path(ingresso) / nome).string(), (fs::path(ingresso) / *tg).string()});
            }
            for (const std::string& nome : nomi) {
                if (e_textgrid(nome) && usati.count(nome) == 0) {
                    rapporto.rifiutata((fs::path(ingresso) / nome).string(),
                                       "nessun file sonoro accanto");
                }
            }
        } else if (fs::is_regular_file(ingresso, errore)) {
            const fs::path percorso(ingresso);
            const fs::path cartella =
                percorso.has_parent_path() ? percorso.parent_path() : fs::path(".");
            const std::optional<std::string> tg =
                textgrid_di(percorso.filename().string(), nomi_in(cartella));
            if (!tg) {
                rapporto.rifiutata(ingresso, "nessun TextGrid accanto");
            } else {
                trovate.push_back({ingresso, (cartella / *tg).string()});
            }
        } else {
            rapporto.rifiutata(ingresso, "file non trovato");
        }
    }
    return trovate;
}

// ---- Planning the utterances -------------------------------------------------

struct Pronuncia {
    std::string nome;
    Tratto taglio;              // the cut, in 10 kHz samples of the recording
    pronunce::Confini confini;  // in samples of the cut
    bool tagliata = false;
    std::string rifiuto;  // why it cannot be made; empty when it can
};

struct Piano {
    Registrazione registrazione;
    std::string livello;  // the segment tier's name
    std::string rifiuto;  // why nothing of the recording can be made
    std::vector<Pronuncia> pronunce;
};

std::int64_t campione(double secondi) {
    return std::llround(secondi * suono::frequenza_corpus);
}

constexpr std::int64_t max_campioni = 65535;

// Places the three segments in the recording and cuts it.
Pronuncia colloca(const std::string& nome, const Vcv& vcv, std::int64_t totale,
                  std::int64_t margine, bool sempre_tagliata) {
    Pronuncia p;
    p.nome = nome;
    std::array<std::int64_t, 6> b{};
    for (std::size_t k = 0; k < 3; ++k) {
        b[2 * k] = campione(vcv[k].xmin);
        b[2 * k + 1] = campione(vcv[k].xmax);
    }
    const char* segmenti[] = {"V1", "C", "V2"};
    for (std::size_t k = 0; k < 3; ++k) {
        if (b[2 * k + 1] <= b[2 * k]) {
            p.rifiuto = std::string("il segmento ") + segmenti[k] + " e' vuoto";
            return p;
        }
    }
    if (b[1] > b[2] || b[3] > b[4] || b[0] < 0) {
        p.rifiuto = "i segmenti V1, C e V2 non sono in ordine";
        return p;
    }
    if (b[5] > totale) {
        p.rifiuto = "V2 finisce oltre la fine della registrazione";
        return p;
    }
    p.tagliata = sempre_tagliata || totale > max_campioni;
    p.taglio = p.tagliata ? Tratto{std::max<std::int64_t>(0, b[0] - margine),
                                   std::min(totale, b[5] + margine)}
                          : Tratto{0, totale};
    if (p.taglio.fine - p.taglio.inizio > max_campioni) {
        p.rifiuto = "piu' di 65535 campioni anche dopo il taglio (" +
                    std::to_string(p.taglio.fine - p.taglio.inizio) + ")";
        return p;
    }
    const auto rel = [&](std::int64_t x) { return static_cast<unsigned>(x - p.taglio.inizio); };
    p.confini = {pronunce::Coppia{0, rel(b[0])},
                 {rel(b[0]), rel(b[1])},
                 {rel(b[2]), rel(b[3])},
                 {rel(b[4]), rel(b[5])}};
    return p;
}

std::optional<std::string> leggi_file(const std::string& percorso) {
    std::ifstream file(percorso, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string byte{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return file.bad() ? std::nullopt : std::optional<std::string>(std::move(byte));
}

void pianifica_sessione(const OpzioniImporta& opzioni, const textgrid::TextGrid& griglia,
                        const textgrid::Livello& segmenti, std::int64_t totale,
                        std::int64_t margine, Piano& piano) {
    const textgrid::Livello* parole = livello_di_nome(griglia, *opzioni.parole);
    if (parole == nullptr) {
        piano.rifiuto = "manca il livello delle parole '" + *opzioni.parole + "'";
        return;
    }
    std::map<std::string, int> ripetizioni;
    for (const Parola& parola : trova_parole(*parole, opzioni.tipi)) {
        const std::string nome =
            parola.tipo + std::to_string(++ripetizioni[parola.tipo]) + opzioni.parlante;
        const std::optional<Vcv> vcv =
            trova_vcv(segmenti, opzioni.vocali, parola.xmin, parola.xmax);
        if (!vcv) {
            Pronuncia p;
            p.nome = nome;
            p.rifiuto = "nessun V1 C V2 nella parola '" + parola.tipo + "' da " +
                        textgrid::scrivi_tempo(parola.xmin) + " s";
            piano.pronunce.push_back(p);
            continue;
        }
        piano.pronunce.push_back(colloca(nome, *vcv, totale, margine, true));
    }
    if (piano.pronunce.empty()) {
        piano.rifiuto = "nessuna parola di --tipi nel livello '" + parole->nome + "'";
    }
}

Piano pianifica(const OpzioniImporta& opzioni, const Registrazione& registrazione) {
    Piano piano;
    piano.registrazione = registrazione;
    const std::optional<std::string> byte = leggi_file(registrazione.textgrid);
    if (!byte) {
        piano.rifiuto = "TextGrid " + registrazione.textgrid + " non leggibile";
        return piano;
    }
    const textgrid::Lettura lettura = textgrid::leggi_textgrid(*byte);
    if (const auto* errore = std::get_if<textgrid::Errore>(&lettura)) {
        piano.rifiuto = "TextGrid " + registrazione.textgrid + ", riga " +
                        std::to_string(errore->riga) + ": atteso " + errore->atteso;
        return piano;
    }
    const textgrid::TextGrid& griglia = std::get<textgrid::TextGrid>(lettura);
    const textgrid::Livello* segmenti = livello_segmenti(griglia, opzioni.livello);
    if (segmenti == nullptr) {
        piano.rifiuto = opzioni.livello ? "manca il livello '" + *opzioni.livello + "'"
                                        : std::string("nessun livello a intervalli");
        return piano;
    }
    piano.livello = segmenti->nome;
    const std::variant<suono::Info, std::string> info = suono::leggi_info(registrazione.suono);
    if (const auto* errore = std::get_if<std::string>(&info)) {
        piano.rifiuto = *errore;
        return piano;
    }
    if (opzioni.canale > std::get<suono::Info>(info).canali) {
        piano.rifiuto = "non c'e' il canale " + std::to_string(opzioni.canale);
        return piano;
    }
    const std::int64_t totale = suono::campioni_corpus(std::get<suono::Info>(info));
    const std::int64_t margine = campione(opzioni.margine);
    if (opzioni.parole) {
        pianifica_sessione(opzioni, griglia, *segmenti, totale, margine, piano);
        return piano;
    }
    const std::string nome = base(fs::path(registrazione.suono).filename().string());
    const std::optional<Vcv> vcv = trova_vcv(*segmenti, opzioni.vocali, griglia.xmin, griglia.xmax);
    if (!vcv) {
        piano.rifiuto = "nessun V1 C V2 nel livello '" + segmenti->nome + "'";
        return piano;
    }
    piano.pronunce.push_back(colloca(nome, *vcv, totale, margine, false));
    return piano;
}

// An utterance's files exist in the output directory, in any letter case.
bool esiste_gia(const std::set<std::string>& presenti, const std::string& nome) {
    for (const char* ext : {".KEY", ".SIG", ".FFT"}) {
        std::string chiave = nome + ext;
        std::transform(chiave.begin(), chiave.end(), chiave.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        if (presenti.count(chiave) != 0) {
            return true;
        }
    }
    return false;
}

// Refuses the utterances that would replace existing files (without
// --sovrascrivi) or that an earlier recording of this run already names.
void controlla_nomi(const OpzioniImporta& opzioni, std::vector<Piano>& piani) {
    std::set<std::string> presenti;
    for (std::string nome : nomi_in(opzioni.uscita)) {
        std::transform(nome.begin(), nome.end(), nome.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        presenti.insert(nome);
    }
    std::map<std::string, std::string> usati;
    for (Piano& piano : piani) {
        for (Pronuncia& p : piano.pronunce) {
            if (!p.rifiuto.empty()) {
                continue;
            }
            const auto [prima, nuovo] = usati.emplace(p.nome, piano.registrazione.suono);
            if (!nuovo) {
                p.rifiuto = "il nome " + p.nome + " e' gia' dato da " + prima->second;
            } else if (!opzioni.sovrascrivi && esiste_gia(presenti, p.nome)) {
                p.rifiuto = "i file di " + p.nome + " esistono gia' (--sovrascrivi li sostituisce)";
            }
        }
    }
}

// ---- Making the utterances ---------------------------------------------------

struct Esito {
    std::vector<std::pair<bool, std::string>> righe;  // written, and the line or reason
};

std::string riga_scritta(const Pronuncia& p, const suono::Estratto& estratto) {
    char testo[160];
    const auto durata = [&](std::size_t k) {
        return static_cast<double>(
            durate::durata_segmento(static_cast<std::uint16_t>(p.confini[k].inizio),
                                    static_cast<std::uint16_t>(p.confini[k].fine)));
    };
    std::snprintf(testo, sizeof testo, "%s\tV1 %.1f ms\tC %.1f ms\tV2 %.1f ms", p.nome.c_str(),
                  durata(1), durata(2), durata(3));
    std::string riga = testo;
    if (p.tagliata) {
        riga +=
            "\ttagliata da " +
            textgrid::scrivi_tempo(static_cast<double>(p.taglio.inizio) / suono::frequenza_corpus) +
            " s";
    }
    if (estratto.saturati > 0) {
        riga += "\t" + std::to_string(estratto.saturati) + " campioni saturati";
    }
    return riga;
}

// A heading line: where the utterance came from. Control bytes of a name
// become '?', so the heading stays one line.
std::string intestazione(const char* blocco, const Piano& piano, const Pronuncia& p) {
    std::string testo =
        std::string(blocco) + " da " + fs::path(piano.registrazione.suono).filename().string() +
        ", livello " + piano.livello + ", taglio da " +
        textgrid::scrivi_tempo(static_cast<double>(p.taglio.inizio) / suono::frequenza_corpus) +
        " s";
    for (char& c : testo) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            c = '?';
        }
    }
    return testo;
}

Esito esegui_piano(const OpzioniImporta& opzioni, const Piano& piano) {
    Esito esito;
    std::vector<std::size_t> da_fare;
    std::vector<Tratto> tratti;
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        if (piano.pronunce[k].rifiuto.empty()) {
            da_fare.push_back(k);
            tratti.push_back(piano.pronunce[k].taglio);
        }
    }
    std::vector<std::string> risultati(piano.pronunce.size());
    std::vector<bool> scritte(piano.pronunce.size(), false);
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        risultati[k] = piano.pronunce[k].rifiuto;
    }
    if (!tratti.empty()) {
        const std::string errore = suono::estrai(
            piano.registrazione.suono, opzioni.canale, tratti,
            [&](std::size_t i, suono::Estratto&& estratto) {
                const Pronuncia& p = piano.pronunce[da_fare[i]];
                const std::string fallito = pronunce::scrivi_pronuncia(
                    opzioni.uscita, p.nome,
                    pronunce::file_etichetta(intestazione("Frame", piano, p),
                                             intestazione("Campioni", piano, p), p.confini),
                    pronunce::file_segnale(estratto.campioni),
                    pronunce::file_spettro(estratto.campioni));
                scritte[da_fare[i]] = fallito.empty();
                risultati[da_fare[i]] = fallito.empty() ? riga_scritta(p, estratto) : fallito;
            });
        for (std::size_t k : da_fare) {
            if (!scritte[k] && risultati[k].empty()) {
                risultati[k] = errore;
            }
        }
    }
    for (std::size_t k = 0; k < piano.pronunce.size(); ++k) {
        esito.righe.emplace_back(scritte[k], risultati[k]);
    }
    return esito;
}

void riporta(const Piano& piano, const Esito& esito, Rapporto& rapporto) {
    if (!piano.rifiuto.empty()) {
        rapporto.rifiutata(piano.registrazione.suono, piano.rifiuto);
    }
    for (std::size_t k = 0; k < esito.righe.size(); ++k) {
        if (esito.righe[k].first) {
            rapporto.scritta(esito.righe[k].second);
        } else {
            rapporto.rifiutata(piano.registrazione.suono + " (" + piano.pronunce[k].nome + ")",
                               esito.righe[k].second);
        }
    }
}

}  // namespace

std::variant<OpzioniImporta, int> leggi_opzioni_importa(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err) {
    OpzioniImporta opzioni;
    const Uso uso{"importa", uso_importa, out, err};
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        const bool con_valore = i + 1 < argomenti.size();
        const std::string valore = con_valore ? argomenti[i + 1] : "";
        long intero = 0;
        if (arg == "-h" || arg == "--help") {
            return uso.aiuto();
        }
        if (arg == "--sovrascrivi") {
            opzioni.sovrascrivi = true;
            continue;
        }
        if (!arg.starts_with('-')) {
            opzioni.ingressi.push_back(arg);
            continue;
        }
        if (!con_valore) {
            return uso.errato("manca il valore di " + arg);
        }
        ++i;
        if (arg == "--livello") {
            opzioni.livello = valore;
        } else if (arg == "--vocali" && !valore.empty()) {
            opzioni.vocali = Vocali(valore);
        } else if (arg == "--margine" && numero_reale(valore, opzioni.margine)) {
        } else if (arg == "--parole" && !valore.empty()) {
            opzioni.parole = valore;
        } else if (arg == "--parlante" && codice_parlante(valore)) {
            opzioni.parlante = valore;
        } else if (arg == "--tipi" && leggi_tipi(valore)) {
            opzioni.tipi = *leggi_tipi(valore);
        } else if (arg == "--canale" && numero_intero(valore, 1, 1024, intero)) {
            opzioni.canale = static_cast<int>(intero);
        } else if (arg == "-o" && !valore.empty()) {
            opzioni.uscita = valore;
        } else if (arg == "--lavori" && numero_intero(valore, 1, 1024, intero)) {
            opzioni.lavori = static_cast<unsigned>(intero);
        } else {
            return uso.errato("opzione sconosciuta o valore non valido: " + arg + " " + valore);
        }
    }
    if (opzioni.ingressi.empty()) {
        return uso.errato("manca il file sonoro o la cartella da importare");
    }
    const bool sessione = opzioni.parole || !opzioni.parlante.empty() || !opzioni.tipi.empty();
    if (sessione && (!opzioni.parole || opzioni.parlante.empty() || opzioni.tipi.empty())) {
        return uso.errato("una sessione vuole insieme --parole, --parlante e --tipi");
    }
    std::error_code errore;
    if (!fs::is_directory(opzioni.uscita, errore)) {
        return uso.errato("la cartella di uscita " + opzioni.uscita + " non esiste");
    }
    return opzioni;
}

int importa(const OpzioniImporta& opzioni, std::FILE* out, std::FILE* err) {
    Rapporto rapporto(out, err);
    const std::vector<Registrazione> registrazioni =
        trova_registrazioni(opzioni.ingressi, rapporto);
    std::vector<Piano> piani;
    for (const Registrazione& registrazione : registrazioni) {
        piani.push_back(pianifica(opzioni, registrazione));
    }
    controlla_nomi(opzioni, piani);

    // Recordings are made in parallel and reported in their order, each as
    // soon as it and every one before it are done.
    const unsigned lavori =
        opzioni.lavori > 0 ? opzioni.lavori : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::optional<Esito>> esiti(piani.size());
    std::atomic<std::size_t> prossimo{0};
    std::mutex guardia;
    std::size_t riportati = 0;
    const auto lavoratore = [&] {
        for (std::size_t k = prossimo++; k < piani.size(); k = prossimo++) {
            Esito esito = esegui_piano(opzioni, piani[k]);
            const std::lock_guard<std::mutex> lock(guardia);
            esiti[k] = std::move(esito);
            for (; riportati < piani.size() && esiti[riportati]; ++riportati) {
                riporta(piani[riportati], *esiti[riportati], rapporto);
                esiti[riportati].reset();
            }
        }
    };
    std::vector<std::thread> fili;
    for (unsigned k = 1; k < std::min<std::size_t>(lavori, piani.size()); ++k) {
        fili.emplace_back(lavoratore);
    }
    lavoratore();
    for (std::thread& filo : fili) {
        filo.join();
    }
    return rapporto.fine();
}

}  // namespace vcv
