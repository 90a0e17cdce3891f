#include "vcv/verifica.hpp"

#include "vcv/comando.hpp"

#include <sys/stat.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

#include "energia/segnale.hpp"
#include "energia/spettro.hpp"
#include "energia/tabella_energie.hpp"
#include "labels/etichette.hpp"
#include "platform/directory.hpp"
#include "platform/names.hpp"

namespace vcv {

const char* const uso_verifica =
    "Uso: vcv verifica [--tsv] [--parlanti BK,OW,...] [--ripetizioni N] [CARTELLA]\n"
    "\n"
    "Controlla i file .KEY, .SIG e .FFT della CARTELLA (predefinita: la corrente)\n"
    "come li leggerebbero durate ed energia, e riporta tutti i problemi insieme:\n"
    "una riga per problema (\"NOME.KEY:9: errore: ...\") e un riassunto. Non\n"
    "scrive nessun file.\n"
    "\n"
    "  --tsv              scrive invece una tabella: file, riga, gravita, codice,\n"
    "                     messaggio\n"
    "  --parlanti L       codici dei parlanti (predefiniti: BK,OW,RY,FR,HT,JW)\n"
    "  --ripetizioni N    ripetizioni per parlante, da 1 a 9 (predefinite: 3)\n"
    "  -h, --help         mostra questo aiuto\n"
    "\n"
    "Stato di uscita: 0 senza errori (avvisi ammessi), 1 con errori, 2 uso errato.\n";

namespace {

using labels::NumeroLetto;

// ---- The directory ------------------------------------------------------------

enum class TipoVoce { regolare, cartella, collegamento_pendente, altro };

struct Voce {
    std::string nome;
    TipoVoce tipo = TipoVoce::altro;
    std::uint64_t dimensione = 0;
};

std::string minuscole(std::string testo) {
    std::transform(testo.begin(), testo.end(), testo.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return testo;
}

std::string estensione(const std::string& nome) {
    return nome.size() > 4 ? minuscole(nome.substr(nome.size() - 4)) : "";
}

std::string base(const std::string& nome) {
    return nome.substr(0, nome.size() - 4);
}

bool di_pronuncia(const std::string& nome) {
    const std::string ext = estensione(nome);
    return ext == ".key" || ext == ".sig" || ext == ".fft";
}

std::map<std::string, Voce> voci_della_cartella() {
    std::map<std::string, Voce> voci;
    DIR* cartella = opendir(".");
    if (cartella == nullptr) {
        return voci;
    }
    while (const dirent* voce = readdir(cartella)) {
        Voce v{voce->d_name, TipoVoce::altro, 0};
        if (v.nome == "." || v.nome == "..") {
            continue;
        }
        // The entry's own type spares a stat for plain files that are no
        // utterance's; links and the utterance files are looked at closely.
        if (voce->d_type == DT_REG && !di_pronuncia(v.nome)) {
            v.tipo = TipoVoce::regolare;
            voci.emplace(v.nome, v);
            continue;
        }
        struct stat info {};
        if (stat(v.nome.c_str(), &info) != 0) {
            v.tipo = TipoVoce::collegamento_pendente;
        } else if (S_ISREG(info.st_mode)) {
            v.tipo = TipoVoce::regolare;
            v.dimensione = static_cast<std::uint64_t>(info.st_size);
        } else if (S_ISDIR(info.st_mode)) {
            v.tipo = TipoVoce::cartella;
        }
        voci.emplace(v.nome, v);
    }
    closedir(cartella);
    return voci;
}

// A name as it can be printed on one line: control bytes written as \t,
// \n or \xHH.
std::string visibile(const std::string& nome) {
    std::string testo;
    for (char c : nome) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            testo += "\\t";
        } else if (c == '\n') {
            testo += "\\n";
        } else if (byte < 32 || byte == 127) {
            char esadecimale[8];
            std::snprintf(esadecimale, sizeof esadecimale, "\\x%02X", byte);
            testo += esadecimale;
        } else {
            testo += c;
        }
    }
    return testo;
}

bool ha_controllo(const std::string& nome) {
    return std::any_of(nome.begin(), nome.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127;
    });
}

class Raccolta {
  public:
    void errore(const std::string& file, std::size_t riga, const char* codice,
                const std::string& messaggio) {
        aggiungi(file, riga, true, codice, messaggio);
    }
    void avviso(const std::string& file, std::size_t riga, const char* codice,
                const std::string& messaggio) {
        aggiungi(file, riga, false, codice, messaggio);
    }
    std::vector<Problema> ordinati() {
        std::stable_sort(problemi_.begin(), problemi_.end(),
                         [](const Problema& a, const Problema& b) {
                             return a.file != b.file ? a.file < b.file : a.riga < b.riga;
                         });
        return problemi_;
    }

  private:
    void aggiungi(const std::string& file, std::size_t riga, bool errore, const char* codice,
                  const std::string& messaggio) {
        // The same problem found by both tools' readings is told once.
        const auto chiave = std::make_tuple(file, riga, std::string(codice), messaggio);
        if (visti_.insert(chiave).second) {
            problemi_.push_back(Problema{file, riga, errore, codice, messaggio});
        }
    }

    std::vector<Problema> problemi_;
    std::set<std::tuple<std::string, std::size_t, std::string, std::string>> visti_;
};

// ---- The label file, read as each tool reads it ------------------------------

struct Lettura {
    bool accettata = false;
    std::vector<NumeroLetto> numeri;  // every conversion, in order
    std::size_t riga_fine = 0;        // the line the reading stopped on
};

struct StreamDaTesto {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    explicit StreamDaTesto(std::string& testo)
        : file(fmemopen(testo.empty() ? nullptr : testo.data(), testo.size(), "rb"), std::fclose) {}
};

// Runs `leggi` over the bytes of a label file, with every number it
// converts observed.
template <class Leggi>
Lettura leggi_come(std::string byte, Leggi leggi) {
    Lettura lettura;
    byte.push_back('\0');  // fmemopen needs a buffer, even for no bytes
    StreamDaTesto stream(byte);
    if (!stream.file) {
        return lettura;
    }
    // The terminator is not part of the file.
    labels::LetturaTesto testo(stream.file.get());
    std::string letto;
    testo.osserva([&](const NumeroLetto& numero) { lettura.numeri.push_back(numero); });
    lettura.accettata = leggi(testo);
    lettura.riga_fine = testo.riga();
    return lettura;
}

struct Etichetta {
    std::string nome;
    std::string byte;
    Lettura durate;   // lines 1 to 7 skipped, then three pairs
    Lettura energia;  // both blocks
    std::array<labels::Coppia, 3> segmenti{};
    labels::SegmentiMat segmenti_mat{};
};

Etichetta leggi_etichetta(const std::string& nome) {
    Etichetta e;
    e.nome = nome;
    std::ifstream file(nome, std::ios::binary);
    e.byte.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Without the NUL that leggi_come adds, the file's bytes as stored.
    const std::string senza_nul = e.byte;
    e.durate = leggi_come(senza_nul, [&](labels::LetturaTesto& testo) {
        return labels::leggi_segmenti(testo, e.segmenti);
    });
    e.energia = leggi_come(senza_nul, [&](labels::LetturaTesto& testo) {
        return labels::leggi_blocchi(testo, e.segmenti_mat, nullptr);
    });
    return e;
}

// The line of the start of pair `coppia` of `blocco` in energia's reading.
std::size_t riga_energia(const Etichetta& e, std::size_t blocco, std::size_t coppia) {
    const std::size_t k = (blocco * 4 + coppia) * 2;
    return k < e.energia.numeri.size() ? e.energia.numeri[k].riga : 0;
}

struct Rifiuto {
    // cppcheck-suppress unusedStructMember ; read through std::optional
    const char* codice;
    // cppcheck-suppress unusedStructMember ; read through std::optional
    std::size_t riga;
};

// Why a tool's reading refused the file, and where.
std::optional<Rifiuto> rifiuto(const Lettura& lettura) {
    if (lettura.accettata) {
        return std::nullopt;
    }
    const auto fallito = std::find_if(lettura.numeri.begin(), lettura.numeri.end(),
                                      [](const NumeroLetto& n) { return !n.convertito; });
    if (fallito != lettura.numeri.end() && !fallito->fine_dati) {
        return Rifiuto{"non_numero", fallito->riga};
    }
    return Rifiuto{"corto", fallito != lettura.numeri.end() ? fallito->riga : lettura.riga_fine};
}

void controlla_rifiuti(const Etichetta& e, Raccolta& raccolta) {
    const std::optional<Rifiuto> durate = rifiuto(e.durate);
    const std::optional<Rifiuto> energia = rifiuto(e.energia);
    const bool insieme = durate && energia && durate->riga == energia->riga &&
                         std::string(durate->codice) == energia->codice;
    for (const auto& [r, strumento] :
         {std::pair{durate, "durate"}, std::pair{energia, "energia"}}) {
        if (!r) {
            continue;
        }
        const std::string chi =
            insieme ? "durate ed energia rifiutano" : std::string(strumento) + " rifiuta";
        if (std::string(r->codice) == "non_numero") {
            raccolta.errore(
                e.nome, r->riga, r->codice,
                "qui si legge una coppia, ma la riga non contiene due numeri: " + chi + " il file");
        } else {
            raccolta.errore(e.nome, r->riga, r->codice,
                            "il file finisce alla riga " + std::to_string(r->riga) +
                                ", prima della fine della decima: " + chi + " il file");
        }
    }
}

void controlla_numeri(const Etichetta& e, Raccolta& raccolta) {
    for (const Lettura* lettura : {&e.durate, &e.energia}) {
        for (const NumeroLetto& n : lettura->numeri) {
            if (!n.convertito || (!n.segno && !n.oltre_16_bit)) {
                continue;
            }
            const std::string perche = n.segno ? " ha un segno" : " supera 65535";
            raccolta.errore(e.nome, n.riga, "modulo",
                            "il numero " + n.testo + perche + ": gli strumenti lo leggono " +
                                "modulo 65536, come " + std::to_string(n.valore));
        }
    }
}

const char* nome_blocco(std::size_t blocco) {
    return blocco == labels::frames ? "dei frame" : "dei campioni";
}

void controlla_coppie(const Etichetta& e, Raccolta& raccolta) {
    if (!e.energia.accettata) {
        return;
    }
    for (std::size_t blocco = 0; blocco < 2; ++blocco) {
        for (std::size_t k = 1; k <= 3; ++k) {
            const labels::Coppia& c = e.segmenti_mat[blocco][k];
            if (c.fine < c.inizio) {
                raccolta.errore(e.nome, riga_energia(e, blocco, k), "fine_prima",
                                "la fine " + std::to_string(c.fine) + " viene prima dell'inizio " +
                                    std::to_string(c.inizio) + " (coppia " + std::to_string(k) +
                                    " del blocco " + nome_blocco(blocco) + ")");
            }
        }
    }
    const auto& campioni = e.segmenti_mat[labels::campioni];
    for (std::size_t k = 0; k < 4; ++k) {
        const labels::Coppia& f = e.segmenti_mat[labels::frames][k];
        const auto lontano = [](unsigned frame, unsigned campione) {
            const unsigned atteso = campione / 128;
            return frame + 1 < atteso || frame > atteso + 1;
        };
        if (lontano(f.inizio, campioni[k].inizio) || lontano(f.fine, campioni[k].fine)) {
            raccolta.avviso(e.nome, riga_energia(e, labels::frames, k), "frame_campioni",
                            "la coppia " + std::to_string(k) + " dei frame (" +
                                std::to_string(f.inizio) + " " + std::to_string(f.fine) +
                                ") non e' quella dei campioni diviso 128 (" +
                                std::to_string(campioni[k].inizio / 128) + " " +
                                std::to_string(campioni[k].fine / 128) + ")");
        }
    }
    const char* nomi[] = {"V1", "C", "V2"};
    for (std::size_t k = 1; k < 3; ++k) {
        const labels::Coppia& prima = campioni[k];
        const labels::Coppia& dopo = campioni[k + 1];
        const std::size_t riga = riga_energia(e, labels::campioni, k + 1);
        const std::string coppia = std::string(nomi[k - 1]) + " e " + nomi[k];
        if (dopo.inizio < prima.inizio) {
            raccolta.avviso(e.nome, riga, "ordine", coppia + " sono fuori ordine");
        } else if (dopo.inizio < prima.fine) {
            raccolta.avviso(e.nome, riga, "sovrapposti",
                            coppia + " si sovrappongono di " +
                                std::to_string(prima.fine - dopo.inizio) + " campioni");
        } else if (dopo.inizio > prima.fine) {
            raccolta.avviso(e.nome, riga, "lacuna",
                            "tra " + coppia + " restano " +
                                std::to_string(dopo.inizio - prima.fine) +
                                " campioni che nessun segmento contiene");
        }
    }
}

// The lines of the file as the reading sees them: carriage returns dropped,
// cut at a Ctrl-Z.
std::vector<std::string> righe_lette(const std::string& byte) {
    std::vector<std::string> righe(1);
    for (char c : byte) {
        if (c == 26) {
            break;
        }
        if (c == '\n') {
            righe.emplace_back();
        } else if (c != '\r') {
            righe.back() += c;
        }
    }
    return righe;
}

// Which reading of which tool takes its pairs from elsewhere than the
// layout places them: energia's from later lines, durate's (lines 8 to 10,
// whatever they hold) other pairs than energia's.
std::string spostamenti(const Etichetta& e) {
    std::string testo;
    if (e.energia.accettata) {
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t attesa = k < 4 ? 2 + k : 3 + k;
            const std::size_t riga = e.energia.numeri[2 * k].riga;
            if (riga != attesa) {
                testo += "; energia legge la coppia " + std::to_string(k % 4) + " " +
                         nome_blocco(k / 4) + " dalla riga " + std::to_string(riga) +
                         ", non dalla " + std::to_string(attesa);
                break;
            }
        }
    }
    if (e.durate.accettata && e.energia.accettata) {
        for (std::size_t k = 0; k < 3; ++k) {
            const labels::Coppia& di_energia = e.segmenti_mat[labels::campioni][k + 1];
            if (e.segmenti[k].inizio != di_energia.inizio ||
                e.segmenti[k].fine != di_energia.fine) {
                testo += "; durate legge come coppia " + std::to_string(k + 1) +
                         " dei campioni la riga " + std::to_string(8 + k) + " (" +
                         std::to_string(e.segmenti[k].inizio) + " " +
                         std::to_string(e.segmenti[k].fine) + "), energia la coppia " +
                         std::to_string(di_energia.inizio) + " " + std::to_string(di_energia.fine);
                break;
            }
        }
    }
    return testo;
}

bool tiene_coppia(const std::string& riga) {
    std::string byte = riga;
    const Lettura lettura = leggi_come(byte, [](labels::LetturaTesto& testo) {
        std::uint16_t inizio = 0;
        std::uint16_t fine = 0;
        return labels::leggi_coppia(testo, inizio, fine);
    });
    return lettura.accettata;
}

void controlla_impaginazione(const Etichetta& e, Raccolta& raccolta) {
    const std::vector<std::string> righe = righe_lette(e.byte);
    const std::string effetto = spostamenti(e);
    for (std::size_t riga : {std::size_t{1}, std::size_t{6}}) {
        if (riga <= righe.size() && tiene_coppia(righe[riga - 1])) {
            raccolta.avviso(e.nome, riga, "intestazione_numeri",
                            "la riga d'intestazione contiene una coppia di numeri: "
                            "l'impaginazione sembra spostata" +
                                effetto);
        }
    }
    for (std::size_t riga = 1; riga <= 10 && riga < righe.size(); ++riga) {
        const std::string& testo = righe[riga - 1];
        if (testo.find_first_not_of(" \t\v\f") == std::string::npos) {
            raccolta.avviso(e.nome, riga, "riga_vuota",
                            "riga vuota dove l'impaginazione vuole una coppia o "
                            "un'intestazione: sembra spostata" +
                                effetto);
        }
    }
}

void controlla_etichetta(const Etichetta& e, Raccolta& raccolta) {
    controlla_rifiuti(e, raccolta);
    controlla_numeri(e, raccolta);
    controlla_coppie(e, raccolta);
    controlla_impaginazione(e, raccolta);
}

// ---- Signal, spectrum and measures -------------------------------------------

struct Scarto {  // where the loaders' console text goes: nowhere
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::fopen("/dev/null", "w"), std::fclose};
};

void controlla_misure(const Etichetta& e, const energia::Segnale& segnale,
                      const std::optional<std::vector<std::uint8_t>>& fftvett,
                      const std::string& nome_fft, Raccolta& raccolta) {
    const energia::PuntiDiMisura punti = energia::punti_di_misura(e.segmenti_mat);
    const std::size_t riga_consonante = riga_energia(e, labels::campioni, 2);
    const auto riporta = [&](energia::Esito esito, std::size_t riga, const std::string& campo) {
        if (esito != energia::Esito::misurata) {
            raccolta.errore(e.nome, riga, "misura",
                            campo + ": " + energia::descrivi(esito) + ", il campo resta vuoto");
        }
    };
    std::uint16_t uno = 0;
    std::uint16_t due = 0;
    riporta(energia::misura_energia_potenza(punti.consonante.inizio, punti.consonante.fine,
                                            segnale.signalvett, uno, due),
            riga_consonante,
            "campi 2 e 3 (consonante, campioni " + std::to_string(punti.consonante.inizio) + "-" +
                std::to_string(punti.consonante.fine) + ")");
    riporta(energia::misura_finestra(punti.inizio_consonante, segnale.signalvett, uno),
            riga_consonante,
            "campo 4 (finestra sull'inizio della consonante, campione " +
                std::to_string(punti.inizio_consonante) + ")");
    riporta(energia::misura_finestra(punti.centro_consonante, segnale.signalvett, uno),
            riga_consonante,
            "campo 5 (finestra sul centro della consonante, campione " +
                std::to_string(punti.centro_consonante) + ")");
    riporta(energia::misura_finestra(punti.centro_vocale, segnale.signalvett, uno),
            riga_energia(e, labels::campioni, 1),
            "campo 6 (finestra sul centro della prima vocale, campione " +
                std::to_string(punti.centro_vocale) + ")");
    if (fftvett) {
        riporta(energia::misura_banda(punti.frame_consonante, energia::banda_bassa_hz,
                                      energia::banda_alta_hz, *fftvett, uno, due),
                riga_energia(e, labels::frames, 2),
                "campi 8 e 9 (frame " + std::to_string(punti.frame_consonante) + " di " + nome_fft +
                    ")");
    }
}

// Samples at -32768 or 32767. Counted in blocks of a fixed length, which
// the compiler turns into vector instructions: the count runs over every
// sample of the corpus.
std::size_t campioni_al_fondo_scala(std::span<const std::int16_t> campioni) {
    constexpr std::size_t blocco = 64;
    std::size_t conta = 0;
    std::size_t k = 0;
    for (; k + blocco <= campioni.size(); k += blocco) {
        std::uint16_t nel_blocco = 0;
        for (std::size_t i = 0; i < blocco; ++i) {
            const std::int16_t c = campioni[k + i];
            nel_blocco = static_cast<std::uint16_t>(nel_blocco + (c == 32767) + (c == -32768));
        }
        conta += nel_blocco;
    }
    for (; k < campioni.size(); ++k) {
        conta += (campioni[k] == 32767) + (campioni[k] == -32768);
    }
    return conta;
}

std::optional<energia::Segnale> controlla_segnale(const platform::FoundFile& sig, std::FILE* scarto,
                                                  Raccolta& raccolta) {
    const std::uint64_t campioni = sig.size / 2;
    if (campioni == 0) {
        raccolta.errore(sig.name, 0, "segnale_vuoto", "il segnale e' vuoto: energia si ferma qui");
        return std::nullopt;
    }
    if (campioni > energia::max_campioni) {
        raccolta.errore(sig.name, 0, "segnale_lungo",
                        "il segnale ha " + std::to_string(campioni) +
                            " campioni, piu' di 65535: energia si ferma qui");
        return std::nullopt;
    }
    if (sig.size % 2 != 0) {
        raccolta.avviso(sig.name, 0, "byte_dispari",
                        "il file ha un numero dispari di byte: l'ultimo non viene letto");
    }
    energia::Segnale segnale;
    if (energia::carica_segnale(sig.name, sig.size, segnale, scarto, nullptr) != 0) {
        raccolta.errore(sig.name, 0, "segnale_illeggibile",
                        "il segnale non si legge per intero: energia si ferma qui");
        return std::nullopt;
    }
    const std::size_t saturati = campioni_al_fondo_scala(segnale.signalvett);
    if (saturati * 1000 > segnale.signalvett.size()) {
        raccolta.avviso(sig.name, 0, "saturato",
                        std::to_string(saturati) + " campioni su " +
                            std::to_string(segnale.signalvett.size()) +
                            " sono al fondo scala: una registrazione saturata");
    }
    if (segnale.num_frame < 2) {
        raccolta.errore(sig.name, 0, "segnale_corto",
                        "il segnale ha meno di 256 campioni: energia si ferma allo spettro");
    }
    return segnale;
}

std::optional<std::vector<std::uint8_t>> controlla_spettro(const std::string& nome,
                                                           std::uint64_t dimensione,
                                                           std::uint16_t num_frame,
                                                           std::FILE* scarto, Raccolta& raccolta) {
    if (num_frame < 2) {
        return std::nullopt;
    }
    const std::uint64_t servono = (num_frame - 1u) * energia::byte_record;
    if (dimensione < servono) {
        raccolta.errore(nome, 0, "spettro_corto",
                        "ha " + std::to_string(dimensione) + " byte, il segnale ne vuole " +
                            std::to_string(servono) + " (" + std::to_string(num_frame - 1) +
                            " record): energia si ferma qui");
        return std::nullopt;
    }
    if (dimensione > servono) {
        raccolta.avviso(nome, 0, "spettro_lungo",
                        "ha " + std::to_string(dimensione - servono) +
                            " byte oltre i record che il segnale vuole: non vengono letti");
    }
    std::vector<std::uint8_t> fftvett;
    if (energia::carica_fft(nome, num_frame, fftvett, scarto, nullptr) != 0) {
        raccolta.errore(nome, 0, "spettro_illeggibile", "lo spettro non si legge");
        return std::nullopt;
    }
    return fftvett;
}

// ---- The corpus as a whole -------------------------------------------------------

class Corpus {
  public:
    explicit Corpus(const durate::Disegno& disegno)
        : disegno_(disegno), voci_(voci_della_cartella()) {
        for (const auto& [nome, voce] : voci_) {
            varianti_[minuscole(nome)].push_back(nome);
        }
    }

    // The file a tool opens for `nome`, or nothing when none exists: the
    // name itself when it is there, otherwise its case variant.
    const Voce* aperto(const std::string& nome) const {
        auto voce = voci_.find(nome);
        if (voce == voci_.end()) {
            voce = voci_.find(platform::resolve_name(nome));
        }
        return voce == voci_.end() ? nullptr : &voce->second;
    }

    void controlla_nomi(Raccolta& raccolta) const {
        for (const auto& [nome, voce] : voci_) {
            if (!di_pronuncia(nome)) {
                continue;
            }
            if (ha_controllo(nome)) {
                raccolta.errore(nome, 0, "nome_controllo",
                                "il nome contiene un carattere di controllo: la sua riga "
                                "nella tabella si spezzerebbe o avrebbe una colonna in piu'");
            }
            if (estensione(nome) == ".sig" && voce.tipo != TipoVoce::regolare) {
                raccolta.avviso(nome, 0, "sig_non_regolare",
                                "non e' un file regolare (una cartella, un collegamento "
                                "pendente o altro): energia lo salta senza dirlo");
            }
        }
        for (const auto& [chiave, nomi] : varianti_) {
            if (nomi.size() > 1 && di_pronuncia(chiave)) {
                raccolta.errore(nomi.front(), 0, "maiuscole", chi_usa_cosa(nomi));
            }
        }
    }

    // .KEY and .FFT files that no .SIG brings to energia.
    void controlla_orfani(Raccolta& raccolta) const {
        for (const auto& [nome, voce] : voci_) {
            const std::string ext = estensione(nome);
            if (voce.tipo != TipoVoce::regolare || (ext != ".key" && ext != ".fft")) {
                continue;
            }
            const auto sig = varianti_.find(minuscole(base(nome)) + ".sig");
            const bool con_sig =
                sig != varianti_.end() &&
                std::any_of(sig->second.begin(), sig->second.end(), [&](const std::string& s) {
                    return voci_.at(s).tipo == TipoVoce::regolare;
                });
            if (!con_sig) {
                raccolta.errore(nome, 0, "senza_sig",
                                "manca " + base(nome) + ".SIG: energia non lo misura");
            }
        }
    }

    // For every type present, the label files of the design that are missing.
    void controlla_disegno(Raccolta& raccolta) const {
        std::set<std::string> tipi;
        for (const auto& [nome, voce] : voci_) {
            const std::string ext = estensione(nome);
            if (ext == ".key" || ext == ".sig") {
                if (auto parti = durate::scomponi_nome(base(nome), disegno_)) {
                    tipi.insert(parti->tipo);
                }
            }
        }
        for (const std::string& tipo : tipi) {
            bool primo = true;
            for (const std::string& parlante : disegno_.parlanti) {
                for (int r = 1; r <= disegno_.ripetizioni; ++r) {
                    const std::string nome = tipo + std::to_string(r) + parlante + ".KEY";
                    if (aperto(nome) == nullptr) {
                        raccolta.avviso(nome, 0, "manca_ripetizione",
                                        std::string("manca il file di etichette del tipo ") + tipo +
                                            (primo ? ": durate si ferma qui" : ""));
                        primo = false;
                    }
                }
            }
        }
    }

    const durate::Disegno& disegno() const { return disegno_; }

  private:
    std::string chi_usa_cosa(const std::vector<std::string>& nomi) const {
        std::string testo;
        for (const std::string& nome : nomi) {
            testo += (testo.empty() ? "" : ", ") + visibile(nome);
        }
        testo += " differiscono solo per le maiuscole";
        if (estensione(nomi.front()) == ".sig") {
            return testo + ": energia li misura tutti, una riga ciascuno";
        }
        const std::string usato = platform::resolve_name(nomi.front());
        testo +=
            ": per ogni nome che non c'e' tale e quale gli strumenti aprono " + visibile(usato);
        if (auto parti = durate::scomponi_nome(base(nomi.front()), disegno_)) {
            const std::string costruito = parti->tipo + std::to_string(parti->ripetizione) +
                                          parti->parlante +
                                          nomi.front().substr(nomi.front().size() - 4);
            testo += "; durate cerca " + costruito + " e apre " +
                     visibile(platform::resolve_name(costruito));
        }
        return testo;
    }

    const durate::Disegno& disegno_;
    std::map<std::string, Voce> voci_;
    std::map<std::string, std::vector<std::string>> varianti_;  // by name in small letters
};

// Checks one utterance: the .SIG file energia takes, its label and spectrum
// files, and every measure of its row.
void controlla_pronuncia(const Corpus& corpus, const platform::FoundFile& sig, std::FILE* scarto,
                         Raccolta& raccolta) {
    const std::string pronuncia = base(sig.name);
    if (!durate::scomponi_nome(pronuncia, corpus.disegno())) {
        raccolta.avviso(sig.name, 0, "nome_non_durate",
                        "durate non costruisce questo nome (tipo, una cifra di ripetizione, "
                        "un parlante del disegno)");
    }
    const Voce* key = corpus.aperto(pronuncia + ".KEY");
    const Voce* fft = corpus.aperto(pronuncia + ".FFT");
    for (const auto& [voce, ext] : {std::pair{key, ".KEY"}, std::pair{fft, ".FFT"}}) {
        if (voce == nullptr || voce->tipo != TipoVoce::regolare) {
            raccolta.errore(sig.name, 0, ext == std::string(".KEY") ? "manca_key" : "manca_fft",
                            std::string("manca ") + pronuncia + ext +
                                (voce != nullptr ? " come file regolare" : "") +
                                ": energia si ferma qui");
        }
    }
    const bool key_ok = key != nullptr && key->tipo == TipoVoce::regolare;
    std::optional<Etichetta> etichetta;
    if (key_ok) {
        etichetta = leggi_etichetta(key->nome);
        controlla_etichetta(*etichetta, raccolta);
    }
    const std::optional<energia::Segnale> segnale = controlla_segnale(sig, scarto, raccolta);
    if (!segnale) {
        return;
    }
    std::optional<std::vector<std::uint8_t>> fftvett;
    if (fft != nullptr && fft->tipo == TipoVoce::regolare) {
        fftvett =
            controlla_spettro(fft->nome, fft->dimensione, segnale->num_frame, scarto, raccolta);
    }
    if (etichetta && etichetta->energia.accettata) {
        controlla_misure(*etichetta, *segnale, fftvett, fft != nullptr ? fft->nome : "", raccolta);
    }
}

}  // namespace

Rapporto controlla(const durate::Disegno& disegno) {
    Raccolta raccolta;
    const Corpus corpus(disegno);
    corpus.controlla_nomi(raccolta);
    corpus.controlla_orfani(raccolta);
    corpus.controlla_disegno(raccolta);
    Rapporto rapporto;
    const Scarto scarto;
    platform::DirectorySearch ricerca;
    if (ricerca.first(".SIG")) {
        do {
            controlla_pronuncia(corpus, *ricerca.current(), scarto.file.get(), raccolta);
            ++rapporto.pronunce;
        } while (ricerca.next());
    }
    rapporto.problemi = raccolta.ordinati();
    return rapporto;
}

std::variant<OpzioniVerifica, int> leggi_opzioni_verifica(const std::vector<std::string>& argomenti,
                                                          std::FILE* out, std::FILE* err) {
    OpzioniVerifica opzioni;
    ParoleDiStudio studio;
    const Uso uso{"verifica", uso_verifica, out, err};
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        std::optional<int> stato;
        if (studio.prendi(uso, argomenti, i, stato)) {
            if (stato) {
                return *stato;
            }
        } else if (argomenti[i] == "--tsv") {
            opzioni.tsv = true;
        } else {
            return uso.errato("argomento non valido: " + argomenti[i]);
        }
    }
    std::error_code errore;
    if (!std::filesystem::is_directory(studio.cartella, errore)) {
        return uso.errato("la cartella " + studio.cartella + " non esiste");
    }
    opzioni.disegno = studio.disegno;
    opzioni.cartella = studio.cartella;
    return opzioni;
}

int verifica(const OpzioniVerifica& opzioni, std::FILE* out, std::FILE* err) {
    std::error_code errore;
    const std::filesystem::path prima = std::filesystem::current_path(errore);
    std::filesystem::current_path(opzioni.cartella, errore);
    if (errore) {
        std::fprintf(err, "vcv verifica: impossibile entrare in %s: %s\n", opzioni.cartella.c_str(),
                     errore.message().c_str());
        return 2;
    }
    const Rapporto rapporto = controlla(opzioni.disegno);
    std::filesystem::current_path(prima, errore);
    std::size_t errori = 0;
    if (opzioni.tsv) {
        std::fputs("file\triga\tgravita\tcodice\tmessaggio\n", out);
    }
    for (const Problema& p : rapporto.problemi) {
        errori += p.errore ? 1 : 0;
        const std::string file = visibile(p.file);
        const char* gravita = p.errore ? "errore" : "avviso";
        const std::string riga = p.riga > 0 ? std::to_string(p.riga) : "";
        if (opzioni.tsv) {
            std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", file.c_str(), riga.c_str(), gravita,
                         p.codice.c_str(), p.messaggio.c_str());
        } else {
            std::fprintf(out, "%s%s%s: %s: %s\n", file.c_str(), riga.empty() ? "" : ":",
                         riga.c_str(), gravita, p.messaggio.c_str());
        }
    }
    if (!opzioni.tsv) {
        std::fprintf(out, "Controllate %zu pronunce: %zu errori, %zu avvisi.\n", rapporto.pronunce,
                     errori, rapporto.problemi.size() - errori);
    }
    return errori == 0 ? 0 : 1;
}

}  // namespace vcv
