#include "vcv/importa.hpp"

#include "vcv/comando.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "corpus/disegno.hpp"
#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "misure/durata.hpp"
#include "platform/ascii.hpp"
#include "platform/directory.hpp"
#include "platform/group_write.hpp"
#include "platform/in_order.hpp"
#include "platform/lists.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "suono/suono.hpp"
#include "textgrid/segmenti.hpp"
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
    "  --tipi T1,T2,P=T... tipi della sessione; P=T chiama T la parola P (azza\n"
    "                      da sola vale azza=az^a)\n"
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
using textgrid::livello_di_nome;
using textgrid::livello_segmenti;
using textgrid::Parola;
using textgrid::piega_parola;
using textgrid::trova_parole;
using textgrid::trova_vcv;
using textgrid::Vcv;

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
    for (const std::string& voce : platform::split(elenco, ',')) {
        const std::size_t uguale = voce.find('=');
        const std::string parola = piega_parola(voce.substr(0, uguale));
        const std::string tipo =
            uguale == std::string::npos ? corpus::tipo_di_parola(parola) : voce.substr(uguale + 1);
        if (parola.empty() || !nome_di_tipo(tipo)) {
            return std::nullopt;
        }
        tipi[parola] = tipo;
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

// The directories the recordings are in, each read once, so that finding a
// sound file's TextGrid is a lookup in memory however the recordings are
// passed.
class Cartelle {
  public:
    const platform::Directory* di(const std::string& percorso) {
        auto [letta, nuova] = lette_.try_emplace(percorso);
        if (nuova) {
            platform::Result<platform::Directory> cartella = platform::Directory::read(percorso);
            if (cartella) {
                letta->second = std::move(*cartella);
            }
        }
        return letta->second ? &*letta->second : nullptr;
    }

  private:
    std::map<std::string, std::optional<platform::Directory>> lette_;
};

// The TextGrid of the sound file `nome` in `cartella`: the same base name and
// the extension .TextGrid, matched case-blind, the exact spelling first.
const platform::Entry* textgrid_di(const std::string& nome, const platform::Directory& cartella) {
    const platform::Entry* trovato = cartella.resolve_entry(base(nome) + ".TextGrid");
    return trovato != nullptr && trovato->kind == platform::EntryKind::regular ? trovato : nullptr;
}

class Rapporto {
  public:
    Rapporto(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    void scritta(const std::string& nome, const std::string& riga) {
        std::fprintf(out_, "%s\n", riga.c_str());
        std::fflush(out_);
        nomi_.push_back(nome);
    }
    void rifiutata(const std::string& file, const std::string& motivo) {
        std::fflush(out_);
        std::fprintf(err_, "%s: %s\n", file.c_str(), motivo.c_str());
        std::fflush(err_);
        ++rifiutate_;
    }
    bool rifiuti() const { return rifiutate_ > 0; }
    // The names of the utterances written, in the order reported.
    const std::vector<std::string>& scritte() const { return nomi_; }
    int fine() {
        std::fprintf(out_, "Importate %zu pronunce; %zu non importate.\n", nomi_.size(),
                     rifiutate_);
        return rifiutate_ == 0 ? 0 : 1;
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
    std::vector<std::string> nomi_;
    std::size_t rifiutate_ = 0;
};

void trova_in_cartella(const std::string& ingresso, const platform::Directory& cartella,
                       std::vector<Registrazione>& trovate, Rapporto& rapporto) {
    std::set<std::string> usati;
    for (const platform::Entry& voce : cartella.entries()) {
        if (voce.kind != platform::EntryKind::regular ||
            !suono::estensione_suono(estensione(voce.name))) {
            continue;
        }
        const platform::Entry* tg = textgrid_di(voce.name, cartella);
        if (tg == nullptr) {
            rapporto.rifiutata((fs::path(ingresso) / voce.name).string(),
                               "nessun TextGrid accanto");
            continue;
        }
        usati.insert(tg->name);
        trovate.push_back(
            {(fs::path(ingresso) / voce.name).string(), (fs::path(ingresso) / tg->name).string()});
    }
    for (const platform::Entry& voce : cartella.entries()) {
        if (voce.kind == platform::EntryKind::regular &&
            platform::equal_ignoring_case(estensione(voce.name), "TextGrid") &&
            usati.count(voce.name) == 0) {
            rapporto.rifiutata((fs::path(ingresso) / voce.name).string(),
                               "nessun file sonoro accanto");
        }
    }
}

std::vector<Registrazione> trova_registrazioni(const std::vector<std::string>& ingressi,
                                               Rapporto& rapporto) {
    std::vector<Registrazione> trovate;
    Cartelle cartelle;
    for (const std::string& ingresso : ingressi) {
        std::error_code errore;
        if (fs::is_directory(ingresso, errore)) {
            if (const platform::Directory* cartella = cartelle.di(ingresso)) {
                trova_in_cartella(ingresso, *cartella, trovate, rapporto);
            } else {
                rapporto.rifiutata(ingresso, "cartella non leggibile");
            }
        } else if (fs::is_regular_file(ingresso, errore)) {
            const fs::path percorso(ingresso);
            const fs::path sopra =
                percorso.has_parent_path() ? percorso.parent_path() : fs::path(".");
            const platform::Directory* cartella = cartelle.di(sopra.string());
            const platform::Entry* tg = cartella != nullptr
                                            ? textgrid_di(percorso.filename().string(), *cartella)
                                            : nullptr;
            if (tg == nullptr) {
                rapporto.rifiutata(ingresso, "nessun TextGrid accanto");
            } else {
                trovate.push_back({ingresso, (sopra / tg->name).string()});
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
    Tratto taglio;               // the cut, in 10 kHz samples of the recording
    pronuncia::Confini confini;  // in samples of the cut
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

constexpr std::int64_t max_campioni = pronuncia::max_campioni;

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
    // Within the cut every boundary fits 16 bits: the cut is at most 65535
    // samples long.
    const auto rel = [&](std::int64_t x) {
        return static_cast<std::uint16_t>(x - p.taglio.inizio);
    };
    p.confini = {pronuncia::Coppia{0, rel(b[0])},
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
        const int ripetizione = ++ripetizioni[parola.tipo];
        const std::string nome =
            corpus::nome_pronuncia({parola.tipo, ripetizione, opzioni.parlante});
        if (ripetizione > corpus::ripetizioni_massime) {
            Pronuncia p;
            p.nome = nome;
            p.rifiuto = "ripetizione " + std::to_string(ripetizione) + " della parola '" +
                        parola.tipo + "' da " + textgrid::scrivi_tempo(parola.xmin) +
                        " s: un nome ha una sola cifra di ripetizione, da 1 a 9";
            piano.pronunce.push_back(p);
            continue;
        }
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
    const platform::Result<suono::Info> info = suono::leggi_info(registrazione.suono);
    if (!info) {
        piano.rifiuto = info.reason();
        return piano;
    }
    if (opzioni.canale > info->canali) {
        piano.rifiuto = "non c'e' il canale " + std::to_string(opzioni.canale);
        return piano;
    }
    const std::int64_t totale = suono::campioni_corpus(*info);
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
bool esiste_gia(const platform::Directory& uscita, const std::string& nome) {
    return std::any_of(pronuncia::estensioni.begin(), pronuncia::estensioni.end(),
                       [&](const char* ext) { return !uscita.variants(nome + ext).empty(); });
}

// Refuses the utterances that would replace existing files (without
// --sovrascrivi) or that an earlier recording of this run already names.
void controlla_nomi(const OpzioniImporta& opzioni, const platform::Directory& uscita,
                    std::vector<Piano>& piani) {
    std::map<std::string, std::string> usati;
    for (Piano& piano : piani) {
        for (Pronuncia& p : piano.pronunce) {
            if (!p.rifiuto.empty()) {
                continue;
            }
            const auto [prima, nuovo] = usati.emplace(p.nome, piano.registrazione.suono);
            if (!nuovo) {
                p.rifiuto = "il nome " + p.nome + " e' gia' dato da " + prima->second;
            } else if (!opzioni.sovrascrivi && esiste_gia(uscita, p.nome)) {
                p.rifiuto = "i file di " + p.nome + " esistono gia' (--sovrascrivi li sostituisce)";
            }
        }
    }
}

// ---- Making the utterances ---------------------------------------------------

struct Esito {
    std::vector<std::pair<bool, std::string>> righe;  // written, and the line or reason
    std::string interrotto;  // why the recording was stopped half way; empty when it was not
};

std::string riga_scritta(const Pronuncia& p, const suono::Estratto& estratto) {
    char testo[160];
    const auto durata = [&](std::size_t k) {
        return static_cast<double>(misure::durata_segmento(p.confini[k].inizio, p.confini[k].fine));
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
        const platform::Status letto = suono::estrai(
            piano.registrazione.suono, opzioni.canale, tratti,
            [&](std::size_t i, suono::Estratto&& estratto) {
                const Pronuncia& p = piano.pronunce[da_fare[i]];
                const platform::Status fatto = pronuncia::scrivi_pronuncia(
                    opzioni.uscita, p.nome,
                    pronuncia::file_etichetta(intestazione("Frame", piano, p),
                                              intestazione("Campioni", piano, p), p.confini),
                    pronuncia::file_segnale(estratto.campioni),
                    pronuncia::file_spettro(estratto.campioni));
                scritte[da_fare[i]] = static_cast<bool>(fatto);
                risultati[da_fare[i]] = fatto ? riga_scritta(p, estratto) : fatto.reason();
            });
        for (std::size_t k : da_fare) {
            if (!scritte[k] && risultati[k].empty()) {
                risultati[k] = letto.reason();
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
    if (!esito.interrotto.empty()) {
        rapporto.rifiutata(piano.registrazione.suono, esito.interrotto);
    }
    for (std::size_t k = 0; k < esito.righe.size(); ++k) {
        if (esito.righe[k].first) {
            rapporto.scritta(piano.pronunce[k].nome, esito.righe[k].second);
        } else {
            rapporto.rifiutata(piano.registrazione.suono + " (" + piano.pronunce[k].nome + ")",
                               esito.righe[k].second);
        }
    }
}

// Records in the output directory's design file the speakers (in the order
// first written) and the highest repetition of the utterances written whose
// names durate builds, and says what the design now is.
platform::Status aggiorna_file_disegno(const std::string& uscita,
                                       const std::vector<std::string>& scritte, std::FILE* out) {
    std::vector<std::string> parlanti;
    int ripetizione_massima = 0;
    for (const std::string& nome : scritte) {
        if (const auto parti = corpus::scomponi_nome(nome)) {
            parlanti.push_back(parti->parlante);
            ripetizione_massima = std::max(ripetizione_massima, parti->ripetizione);
        }
    }
    if (parlanti.empty()) {
        return platform::done();
    }
    const auto cartella = platform::Directory::read(uscita);
    const auto prima = cartella
                           ? corpus::leggi_file_disegno(*cartella)
                           : platform::Result<corpus::OpzioniDisegno>::failure(cartella.reason());
    if (!prima) {
        return platform::Status::failure(prima.reason() + ": il disegno non e' aggiornato");
    }
    const corpus::Disegno disegno = corpus::aggiorna_disegno(*prima, parlanti, ripetizione_massima);
    const std::string nome = cartella->resolve(corpus::nome_file_disegno);
    const std::string testo = corpus::testo_disegno(disegno);
    if (const auto fatto = platform::write_group(uscita, {{nome, testo}}); !fatto) {
        return fatto;
    }
    std::fprintf(out, "Disegno in %s: parlanti %s, %d ripetizioni.\n",
                 cartella->path_of(nome).c_str(), platform::join(disegno.parlanti, ',').c_str(),
                 disegno.ripetizioni);
    return platform::done();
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
            opzioni.vocali = textgrid::Vocali(valore);
        } else if (arg == "--margine" && numero_reale(valore, opzioni.margine)) {
        } else if (arg == "--parole" && !valore.empty()) {
            opzioni.parole = valore;
        } else if (arg == "--parlante" && corpus::codice_parlante(valore)) {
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
    if (registrazioni.empty() && !rapporto.rifiuti()) {
        std::fprintf(err,
                     "vcv importa: nessun file sonoro con il suo TextGrid accanto da importare\n");
        return 1;
    }
    const platform::Result<platform::Directory> uscita = platform::Directory::read(opzioni.uscita);
    if (!uscita) {
        std::fprintf(err, "vcv importa: %s\n", uscita.reason().c_str());
        return 1;
    }
    std::vector<Piano> piani;
    for (const Registrazione& registrazione : registrazioni) {
        piani.push_back(pianifica(opzioni, registrazione));
    }
    controlla_nomi(opzioni, *uscita, piani);

    // Recordings are made in parallel and reported in their order. Whatever
    // unexpected (out of memory) stops a recording refuses its utterances.
    const unsigned lavori =
        opzioni.lavori > 0 ? opzioni.lavori : std::max(1u, std::thread::hardware_concurrency());
    platform::in_order<Esito>(
        piani.size(), lavori, [&](std::size_t k) { return esegui_piano(opzioni, piani[k]); },
        [](std::size_t, const std::string& motivo) {
            return Esito{{}, motivo};
        },
        [&](std::size_t k, Esito&& esito) { riporta(piani[k], esito, rapporto); });
    const int stato = rapporto.fine();
    if (const auto fatto = aggiorna_file_disegno(opzioni.uscita, rapporto.scritte(), out); !fatto) {
        std::fprintf(err, "vcv importa: %s\n", fatto.reason().c_str());
        return 1;
    }
    return stato;
}

}  // namespace vcv
