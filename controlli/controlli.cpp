#include "controlli/controlli.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "misure/misure.hpp"
#include "platform/ascii.hpp"
#include "platform/group_write.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/provenienza.hpp"

namespace controlli {

namespace {

// ---- Names ---------------------------------------------------------------------

using corpus::base_di;
using platform::EntryKind;
using pronuncia::NumeroLetto;

std::string estensione(const std::string& nome) {
    return nome.size() > 4 ? platform::to_lower_ascii(nome.substr(nome.size() - 4)) : "";
}

}  // namespace

namespace {

class Raccolta {
  public:
    // A problem of `file` (at line `riga`, 0 for the whole file); an error
    // or a warning as its code is.
    void segnala(const std::string& file, std::size_t riga, Codice codice,
                 const std::string& messaggio) {
        // The same problem found by both tools' readings is told once.
        const auto chiave = std::make_tuple(file, riga, codice, messaggio);
        if (visti_.insert(chiave).second) {
            problemi_.push_back(Problema{file, riga, voce_di(codice).errore, codice, messaggio});
        }
    }
    std::vector<Problema> ordinati() {
        std::stable_sort(problemi_.begin(), problemi_.end(),
                         [](const Problema& a, const Problema& b) {
                             return a.file != b.file ? a.file < b.file : a.riga < b.riga;
                         });
        return problemi_;
    }

  private:
    std::vector<Problema> problemi_;
    std::set<std::tuple<std::string, std::size_t, Codice, std::string>> visti_;
};

// ---- The label file, read as each tool reads it ------------------------------

struct LetturaDiUnoStrumento {
    bool accettata = false;
    std::vector<NumeroLetto> numeri;  // every conversion, in order
    std::size_t riga_fine = 0;        // the line the reading stopped on
};

// Runs `leggi` over the bytes of a label file, with every number it
// converts observed.
template <class Leggi>
LetturaDiUnoStrumento leggi_come(const std::string& byte, Leggi leggi) {
    LetturaDiUnoStrumento lettura;
    pronuncia::LetturaTesto testo(byte);
    testo.osserva([&](const NumeroLetto& numero) { lettura.numeri.push_back(numero); });
    lettura.accettata = leggi(testo);
    lettura.riga_fine = testo.riga();
    return lettura;
}

using pronuncia::byte_etichetta_massimi;

struct Etichetta {
    std::string nome;
    std::string byte;               // the first byte_etichetta_massimi bytes at most
    bool oltre = false;             // the file goes on past them
    LetturaDiUnoStrumento durate;   // lines 1 to 7 skipped, then three pairs
    LetturaDiUnoStrumento energia;  // both blocks
    std::array<pronuncia::Coppia, 3> segmenti{};
    pronuncia::SegmentiMat segmenti_mat{};
};

Etichetta leggi_etichetta(const platform::Directory& cartella, const std::string& nome) {
    Etichetta e;
    e.nome = nome;
    if (std::optional<platform::Bytes> letti = pronuncia::byte_etichetta(cartella, nome)) {
        e.byte = std::move(letti->bytes);
        e.oltre = letti->more;
    }
    e.durate = leggi_come(e.byte, [&](pronuncia::LetturaTesto& testo) {
        return pronuncia::leggi_segmenti(testo, e.segmenti);
    });
    e.energia = leggi_come(e.byte, [&](pronuncia::LetturaTesto& testo) {
        return pronuncia::leggi_blocchi(testo, e.segmenti_mat, nullptr);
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
    Codice codice;
    // cppcheck-suppress unusedStructMember ; read through std::optional
    std::size_t riga;
};

// Why a tool's reading refused the file, and where.
std::optional<Rifiuto> rifiuto(const LetturaDiUnoStrumento& lettura) {
    if (lettura.accettata) {
        return std::nullopt;
    }
    const auto fallito = std::find_if(lettura.numeri.begin(), lettura.numeri.end(),
                                      [](const NumeroLetto& n) { return !n.convertito; });
    if (fallito != lettura.numeri.end() && !fallito->fine_dati) {
        return Rifiuto{Codice::non_numero, fallito->riga};
    }
    return Rifiuto{Codice::corto,
                   fallito != lettura.numeri.end() ? fallito->riga : lettura.riga_fine};
}

void controlla_rifiuti(const Etichetta& e, Raccolta& raccolta) {
    const std::optional<Rifiuto> durate = rifiuto(e.durate);
    const std::optional<Rifiuto> energia = rifiuto(e.energia);
    const bool insieme =
        durate && energia && durate->riga == energia->riga && durate->codice == energia->codice;
    for (const auto& [r, strumento] :
         {std::pair{durate, "durate"}, std::pair{energia, "energia"}}) {
        if (!r) {
            continue;
        }
        const std::string chi =
            insieme ? "durate ed energia rifiutano" : std::string(strumento) + " rifiuta";
        if (r->codice == Codice::non_numero) {
            raccolta.segnala(
                e.nome, r->riga, r->codice,
                "qui si legge una coppia, ma la riga non contiene due numeri: " + chi + " il file");
        } else if (e.oltre) {
            // The reading ran out of the bytes read, not of the file.
            raccolta.segnala(e.nome, r->riga, Codice::righe_lunghe,
                             "la decima riga non finisce nei primi " +
                                 std::to_string(byte_etichetta_massimi) +
                                 " byte, i soli che vcv verifica legge: accorcia le righe che "
                                 "la precedono");
        } else {
            raccolta.segnala(e.nome, r->riga, r->codice,
                             "il file finisce alla riga " + std::to_string(r->riga) +
                                 ", prima della fine della decima: " + chi + " il file");
        }
    }
}

void controlla_numeri(const Etichetta& e, Raccolta& raccolta) {
    for (const LetturaDiUnoStrumento* lettura : {&e.durate, &e.energia}) {
        for (const NumeroLetto& n : lettura->numeri) {
            if (!n.convertito || (!n.segno && !n.oltre_16_bit)) {
                continue;
            }
            const std::string perche = n.segno ? " ha un segno" : " supera 65535";
            raccolta.segnala(e.nome, n.riga, Codice::modulo,
                             "il numero " + n.testo + perche + ": gli strumenti lo leggono " +
                                 "modulo 65536, come " + std::to_string(n.valore));
        }
    }
}

const char* nome_blocco(std::size_t blocco) {
    return blocco == pronuncia::frames ? "dei frame" : "dei campioni";
}

void controlla_coppie(const Etichetta& e, Raccolta& raccolta) {
    if (!e.energia.accettata) {
        return;
    }
    for (std::size_t blocco = 0; blocco < 2; ++blocco) {
        for (std::size_t k = 1; k <= 3; ++k) {
            const pronuncia::Coppia& c = e.segmenti_mat[blocco][k];
            if (c.fine < c.inizio) {
                raccolta.segnala(e.nome, riga_energia(e, blocco, k), Codice::fine_prima,
                                 "la fine " + std::to_string(c.fine) + " viene prima dell'inizio " +
                                     std::to_string(c.inizio) + " (coppia " + std::to_string(k) +
                                     " del blocco " + nome_blocco(blocco) + ")");
            }
        }
    }
    const auto& campioni = e.segmenti_mat[pronuncia::campioni];
    for (std::size_t k = 0; k < 4; ++k) {
        const pronuncia::Coppia& f = e.segmenti_mat[pronuncia::frames][k];
        const auto lontano = [](unsigned frame, unsigned campione) {
            const unsigned atteso = campione / 128;
            return frame + 1 < atteso || frame > atteso + 1;
        };
        if (lontano(f.inizio, campioni[k].inizio) || lontano(f.fine, campioni[k].fine)) {
            raccolta.segnala(e.nome, riga_energia(e, pronuncia::frames, k), Codice::frame_campioni,
                             "la coppia " + std::to_string(k) + " dei frame (" +
                                 std::to_string(f.inizio) + " " + std::to_string(f.fine) +
                                 ") non e' quella dei campioni diviso 128 (" +
                                 std::to_string(campioni[k].inizio / 128) + " " +
                                 std::to_string(campioni[k].fine / 128) + ")");
        }
    }
    const auto& nomi = corpus::nomi_dei_segmenti;
    for (std::size_t k = 1; k < 3; ++k) {
        const pronuncia::Coppia& prima = campioni[k];
        const pronuncia::Coppia& dopo = campioni[k + 1];
        const std::size_t riga = riga_energia(e, pronuncia::campioni, k + 1);
        const std::string coppia = std::string(nomi[k - 1]) + " e " + nomi[k];
        if (dopo.inizio < prima.inizio) {
            raccolta.segnala(e.nome, riga, Codice::ordine, coppia + " sono fuori ordine");
        } else if (dopo.inizio < prima.fine) {
            raccolta.segnala(e.nome, riga, Codice::sovrapposti,
                             coppia + " si sovrappongono di " +
                                 std::to_string(prima.fine - dopo.inizio) + " campioni");
        } else if (dopo.inizio > prima.fine) {
            raccolta.segnala(e.nome, riga, Codice::lacuna,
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

// V1, C and V2 as a reading takes them: "V1 4000-8000, C 8000-12000, V2
// 12000-16000".
std::string segmenti_letti(const pronuncia::Coppia& v1, const pronuncia::Coppia& c,
                           const pronuncia::Coppia& v2) {
    const auto coppia = [](const char* nome, const pronuncia::Coppia& p) {
        return std::string(nome) + " " + std::to_string(p.inizio) + "-" + std::to_string(p.fine);
    };
    return coppia("V1", v1) + ", " + coppia("C", c) + ", " + coppia("V2", v2);
}

// What each tool measures from the file: durate's V1, C and V2 of lines 8
// to 10, energia's from the lines where its reading finds them, or which
// tool refuses the file.
std::string letture(const Etichetta& e) {
    const std::string di_durate =
        e.durate.accettata ? "durate legge le righe 8-10 come " +
                                 segmenti_letti(e.segmenti[0], e.segmenti[1], e.segmenti[2])
                           : std::string("durate rifiuta il file");
    const auto& campioni = e.segmenti_mat[pronuncia::campioni];
    const std::string di_energia =
        e.energia.accettata
            ? "energia legge " + segmenti_letti(campioni[1], campioni[2], campioni[3]) +
                  " dalle righe " + std::to_string(riga_energia(e, pronuncia::campioni, 1)) + "-" +
                  std::to_string(riga_energia(e, pronuncia::campioni, 3))
            : std::string("energia rifiuta il file");
    return "; " + di_durate + "; " + di_energia;
}

// Which reading of which tool takes its pairs from elsewhere than the
// layout places them: energia's from later lines, durate's (lines 8 to 10,
// whatever they hold) other pairs than energia's; then what each measures.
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
            const pronuncia::Coppia& di_energia = e.segmenti_mat[pronuncia::campioni][k + 1];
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
    return testo + letture(e);
}

bool tiene_coppia(const std::string& riga) {
    std::string byte = riga;
    const LetturaDiUnoStrumento lettura = leggi_come(byte, [](pronuncia::LetturaTesto& testo) {
        std::uint16_t inizio = 0;
        std::uint16_t fine = 0;
        return pronuncia::leggi_coppia(testo, inizio, fine);
    });
    return lettura.accettata;
}

void controlla_impaginazione(const Etichetta& e, Raccolta& raccolta) {
    const std::vector<std::string> righe = righe_lette(e.byte);
    const std::string effetto = spostamenti(e);
    for (std::size_t riga : {std::size_t{1}, std::size_t{6}}) {
        if (riga <= righe.size() && tiene_coppia(righe[riga - 1])) {
            raccolta.segnala(e.nome, riga, Codice::intestazione_numeri,
                             "la riga d'intestazione contiene una coppia di numeri: "
                             "l'impaginazione sembra spostata" +
                                 effetto);
        }
    }
    for (std::size_t riga = 1; riga <= 10 && riga < righe.size(); ++riga) {
        const std::string& testo = righe[riga - 1];
        if (testo.find_first_not_of(" \t\v\f") == std::string::npos) {
            raccolta.segnala(e.nome, riga, Codice::riga_vuota,
                             "riga vuota dove l'impaginazione vuole una coppia o "
                             "un'intestazione: sembra spostata" +
                                 effetto);
        }
    }
}

// A file far longer than its ten lines: what follows them is never read.
void controlla_lunghezza(const Etichetta& e, Raccolta& raccolta) {
    if (e.oltre) {
        raccolta.segnala(e.nome, 0, Codice::lungo,
                         "il file va oltre i " + std::to_string(byte_etichetta_massimi) +
                             " byte: durate ed energia ne leggono solo le prime dieci righe e "
                             "vcv verifica i primi " +
                             std::to_string(byte_etichetta_massimi) +
                             " byte; togli quello che segue la riga 10");
    }
}

// An utterance imported from a recording under 10 kHz, as its heading
// says: its 2000-5000 Hz band is not all there.
void controlla_frequenza(const Etichetta& e, Raccolta& raccolta) {
    const std::optional<pronuncia::Provenienza> provenienza =
        pronuncia::leggi_provenienza(std::string_view(e.byte).substr(0, e.byte.find('\n')));
    if (provenienza && provenienza->frequenza &&
        *provenienza->frequenza < pronuncia::frequenza_piena) {
        raccolta.segnala(e.nome, 1, Codice::frequenza_bassa,
                         pronuncia::nota_frequenza(*provenienza->frequenza));
    }
}

void controlla_etichetta(const Etichetta& e, Raccolta& raccolta) {
    controlla_lunghezza(e, raccolta);
    controlla_frequenza(e, raccolta);
    controlla_rifiuti(e, raccolta);
    controlla_numeri(e, raccolta);
    controlla_coppie(e, raccolta);
    controlla_impaginazione(e, raccolta);
}

// The command that writes a file of the corpus directory, named so that a
// note says which one removes its stale temporary.
std::string chi_scrive(const std::string& nome) {
    const std::string ext = platform::to_lower_ascii(std::filesystem::path(nome).extension());
    if (corpus::file_di_pronuncia(nome) ||
        platform::equal_ignoring_case(nome, corpus::nome_file_disegno)) {
        return "vcv importa";
    }
    if (ext == ".dur") {
        return "durate";
    }
    if (platform::equal_ignoring_case(nome, corpus::nome_tabella_energie)) {
        return "energia";
    }
    if (ext == ".textgrid") {
        return "vcv segmenta (o vcv esporta)";
    }
    if (ext == ".wav") {
        return "vcv esporta";
    }
    return "il comando che lo scrive";
}

// ---- Signal, spectrum and measures -------------------------------------------

// What each measure of the energy table is called in a report, and the
// label-file line that places it.
// Where each measure of the row is taken, as a report says it, in the order
// of misure::in_ordine.
std::array<std::string, 5> dove_si_misura(const misure::PuntiDiMisura& punti,
                                          const std::string& nome_fft) {
    const auto finestra = [](int numero, std::uint16_t centro) {
        return std::string(" (") + misure::campo(numero).nome + ", campione " +
               std::to_string(centro) + ")";
    };
    return {" (consonante, campioni " + std::to_string(punti.consonante.inizio) + "-" +
                std::to_string(punti.consonante.fine) + ")",
            finestra(4, punti.inizio_consonante), finestra(5, punti.centro_consonante),
            finestra(6, punti.centro_vocale),
            " (frame " + std::to_string(punti.frame_consonante) + " di " + nome_fft + ")"};
}

void controlla_misure(const Etichetta& e, const misure::PronunciaMisurata& p,
                      const std::string& nome_fft, Raccolta& raccolta) {
    // The label-file line that places each measure.
    const std::size_t riga_consonante = riga_energia(e, pronuncia::campioni, 2);
    const std::array<std::size_t, 5> righe = {riga_consonante, riga_consonante, riga_consonante,
                                              riga_energia(e, pronuncia::campioni, 1),
                                              riga_energia(e, pronuncia::frames, 2)};
    const std::array<std::string, 5> dove = dove_si_misura(p.punti, nome_fft);
    const std::array<misure::MisuraDelCampo, 5> misure = misure::in_ordine(p.misure);
    for (std::size_t k = 0; k < misure.size(); ++k) {
        const misure::Misura& m = *misure[k].misura;
        if (!m.riuscita() && m.esito != misure::Esito::senza_spettro) {
            raccolta.segnala(e.nome, righe[k], Codice::misura,
                             misure[k].campi + dove[k] + ": " + misure::descrivi(m.esito) +
                                 ", il campo resta vuoto");
        }
    }
}

// The signal file as energia loads it. False when energia stops there.
// Why a signal file could not be read: the system's reason, or that it
// ends before the size its directory entry gave.
std::string perche_illeggibile(const platform::Entry& sig, const misure::PronunciaMisurata& p) {
    const int errore = p.campioni.errore;
    if (p.segnale == pronuncia::EsitoSegnale::non_apribile) {
        return std::string("il segnale non si apre: ") +
               (errore != 0 ? std::strerror(errore) : "file non trovato");
    }
    return errore != 0 ? std::string("il segnale non si legge: ") + std::strerror(errore)
                       : "il file finisce prima dei suoi " + std::to_string(sig.size) +
                             " byte (e' cambiato durante la lettura?)";
}

bool controlla_segnale(const platform::Entry& sig, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta) {
    switch (p.segnale) {
        case pronuncia::EsitoSegnale::vuoto:
            raccolta.segnala(sig.name, 0, Codice::segnale_vuoto,
                             "il segnale e' vuoto: energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::troppo_lungo:
            raccolta.segnala(sig.name, 0, Codice::segnale_lungo,
                             "il segnale ha " + std::to_string(sig.size / 2) +
                                 " campioni, piu' di 65535: energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::non_apribile:
        case pronuncia::EsitoSegnale::corto:
            raccolta.segnala(sig.name, 0, Codice::segnale_illeggibile,
                             perche_illeggibile(sig, p) + ": energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::caricato:
            break;
    }
    if (sig.size % 2 != 0) {
        raccolta.segnala(sig.name, 0, Codice::byte_dispari,
                         "il file ha un numero dispari di byte: l'ultimo non viene letto");
    }
    const std::vector<std::int16_t>& campioni = p.campioni.signalvett;
    const std::size_t saturati = pronuncia::campioni_al_fondo_scala(campioni);
    if (saturati * 1000 > campioni.size()) {
        raccolta.segnala(
            sig.name, 0, Codice::saturato,
            std::to_string(saturati) + " campioni su " + std::to_string(campioni.size()) +
                " sono " + std::string(pronuncia::al_fondo_scala) + ": una registrazione saturata");
    }
    if (p.spettro == pronuncia::EsitoSpettro::senza_record) {
        raccolta.segnala(sig.name, 0, Codice::segnale_corto,
                         "il segnale ha meno di 256 campioni: energia si ferma allo spettro");
    }
    return true;
}

// V1, C and V2 as durate reads them (lines 8 to 10) against the signal's
// length: a segment that ends past the signal has a duration that was not
// recorded, and vcv mostra and vcv esporta refuse the file.
void controlla_nel_segnale(const Etichetta& e, std::size_t campioni, Raccolta& raccolta) {
    if (!e.durate.accettata) {
        return;
    }
    const auto& nomi = corpus::nomi_dei_segmenti;
    for (std::size_t k = 0; k < e.segmenti.size(); ++k) {
        if (e.segmenti[k].fine > campioni) {
            const std::size_t riga = riga_energia(e, pronuncia::campioni, k + 1);
            raccolta.segnala(e.nome, riga != 0 ? riga : 8 + k, Codice::oltre_segnale,
                             std::string("il segmento ") + nomi[k] + " finisce al campione " +
                                 std::to_string(e.segmenti[k].fine) + ", oltre il segnale (" +
                                 std::to_string(campioni) +
                                 " campioni): durate ne scrive una durata che non e' stata "
                                 "registrata, vcv mostra e vcv esporta rifiutano il file");
        }
    }
}

// The spectrum file against the records the signal needs.
void controlla_spettro(const platform::Entry& fft, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta) {
    const std::uint16_t num_frame = p.campioni.num_frame;
    const std::uint64_t servono = pronuncia::byte_spettro(num_frame);
    if (p.spettro == pronuncia::EsitoSpettro::corto) {
        raccolta.segnala(fft.name, 0, Codice::spettro_corto,
                         "ha " + std::to_string(fft.size) + " byte, il segnale ne vuole " +
                             std::to_string(servono) + " (" + std::to_string(num_frame - 1) +
                             " record): energia si ferma qui");
    } else if (p.spettro == pronuncia::EsitoSpettro::non_apribile) {
        raccolta.segnala(fft.name, 0, Codice::spettro_illeggibile, "lo spettro non si legge");
    } else if (p.spettro == pronuncia::EsitoSpettro::caricato && fft.size > servono) {
        raccolta.segnala(fft.name, 0, Codice::spettro_lungo,
                         "ha " + std::to_string(fft.size - servono) +
                             " byte oltre i record che il segnale vuole: non vengono letti");
    }
}

// ---- The corpus as a whole -------------------------------------------------------

bool regolare(const platform::Entry* voce) {
    return voce != nullptr && voce->kind == EntryKind::regular;
}

class Corpus {
  public:
    Corpus(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno)
        : lettura_(lettura), disegno_(disegno) {}

    const platform::Directory& cartella() const { return lettura_.cartella(); }
    const corpus::Disegno& disegno() const { return disegno_; }

    void controlla_nomi(Raccolta& raccolta) const {
        for (const platform::Entry& voce : cartella().entries()) {
            if (const std::optional<std::string> di = platform::temporary_target(voce.name)) {
                raccolta.segnala(voce.name, 0, Codice::provvisorio,
                                 "file provvisorio di " + platform::printable(*di) +
                                     " lasciato da un'esecuzione interrotta: " + chi_scrive(*di) +
                                     " lo rimuove quando lo rilanci");
            }
            if (!corpus::file_di_pronuncia(voce.name)) {
                continue;
            }
            if (platform::has_control_byte(voce.name)) {
                raccolta.segnala(voce.name, 0, Codice::nome_controllo,
                                 "il nome contiene un carattere di controllo: la sua riga "
                                 "nella tabella si spezzerebbe o avrebbe una colonna in piu'");
            }
            if (estensione(voce.name) == ".sig" && voce.kind != EntryKind::regular) {
                raccolta.segnala(voce.name, 0, Codice::sig_non_regolare,
                                 "non e' un file regolare (una cartella, un collegamento "
                                 "pendente o altro): energia lo salta senza dirlo");
            }
        }
        for (const std::vector<const platform::Entry*>& nomi : lettura_.varianti()) {
            raccolta.segnala(nomi.front()->name, 0, Codice::maiuscole, chi_usa_cosa(nomi));
        }
    }

    // .KEY and .FFT files that no .SIG brings to energia.
    void controlla_orfani(Raccolta& raccolta) const {
        for (const platform::Entry* voce : lettura_.senza_segnale()) {
            raccolta.segnala(voce->name, 0, Codice::senza_sig,
                             "manca " + base_di(voce->name) + ".SIG: energia non lo misura");
        }
    }

    // For every type present (as durate --tutti finds them: by their label
    // files), the label files of the design that are missing; and, once,
    // the utterances outside the design. A signal without its label file
    // is manca_key's.
    void controlla_disegno(Raccolta& raccolta) const {
        for (const std::string& tipo : lettura_.tipi(disegno_)) {
            bool primo = true;
            for (const std::string& parlante : disegno_.parlanti) {
                for (int r = 1; r <= disegno_.ripetizioni; ++r) {
                    const std::string nome = corpus::nome_pronuncia({tipo, r, parlante}) + ".KEY";
                    if (cartella().resolve_entry(nome) == nullptr) {
                        // An error: durate stops at the first of them.
                        raccolta.segnala(nome, 0, Codice::manca_ripetizione,
                                         std::string("manca il file di etichette del tipo ") +
                                             tipo +
                                             (primo ? ": durate si ferma qui (con --continua ne "
                                                      "lascia vuota la riga)"
                                                    : ""));
                        primo = false;
                    }
                }
            }
        }
        const std::string nota =
            corpus::nota_fuori_disegno(lettura_.fuori_dal_disegno(disegno_), disegno_);
        if (!nota.empty()) {
            raccolta.segnala(corpus::nome_file_disegno, 0, Codice::fuori_disegno,
                             nota + " Fuori dal disegno, durate e vcv riepilogo non le leggono");
        }
    }

  private:
    std::string chi_usa_cosa(const std::vector<const platform::Entry*>& voci) const {
        std::string testo;
        for (const platform::Entry* voce : voci) {
            testo += (testo.empty() ? "" : ", ") + platform::printable(voce->name);
        }
        testo += " differiscono solo per le maiuscole";
        const std::string& primo = voci.front()->name;
        if (estensione(primo) == ".sig") {
            return testo + ": energia li misura tutti, una riga ciascuno";
        }
        const std::string usato = cartella().resolve(primo);
        testo += ": per ogni nome che non c'e' tale e quale gli strumenti aprono " +
                 platform::printable(usato);
        if (auto parti = corpus::scomponi_nome(base_di(primo), disegno_)) {
            const std::string costruito =
                corpus::nome_pronuncia(*parti) + primo.substr(primo.size() - 4);
            testo += "; durate cerca " + costruito + " e apre " +
                     platform::printable(cartella().resolve(costruito));
        }
        return testo;
    }

    const corpus::LetturaCorpus& lettura_;
    const corpus::Disegno& disegno_;
};

// Checks one utterance: the .SIG file energia takes, its label and spectrum
// files, and every measure of its row.
void controlla_pronuncia(const Corpus& corpus, const corpus::FilePronuncia& file,
                         Raccolta& raccolta) {
    const platform::Entry& sig = *file.sig;
    if (!corpus::scomponi_nome(file.nome)) {
        raccolta.segnala(sig.name, 0, Codice::nome_non_durate,
                         "durate non costruisce questo nome (tipo, una cifra di ripetizione da 1 "
                         "a 9, un codice di parlante di due lettere o cifre)");
    }
    for (const auto& [voce, ext] : {std::pair{file.key, ".KEY"}, std::pair{file.fft, ".FFT"}}) {
        if (!regolare(voce)) {
            // An import writes the label file last: without it, the
            // utterance is one an import left half made.
            const bool a_meta = voce == nullptr && ext == std::string(".KEY");
            raccolta.segnala(
                sig.name, 0, ext == std::string(".KEY") ? Codice::manca_key : Codice::manca_fft,
                std::string("manca ") + file.nome + ext +
                    (voce != nullptr ? " come file regolare" : "") + ": energia si ferma qui" +
                    (a_meta ? "; se viene da vcv importa, e' rimasta a meta' (il file "
                              "di etichette si scrive per ultimo): la stessa "
                              "importazione la rifa'"
                            : ""));
        }
    }
    const misure::PronunciaMisurata p = misure::misura_pronuncia(
        corpus.cartella(), {regolare(file.key) ? file.key->name : file.nome + ".KEY", sig.name,
                            sig.size, regolare(file.fft) ? file.fft->name : file.nome + ".FFT"});
    std::optional<Etichetta> etichetta;
    if (regolare(file.key)) {
        etichetta = leggi_etichetta(corpus.cartella(), file.key->name);
        controlla_etichetta(*etichetta, raccolta);
    }
    if (!controlla_segnale(sig, p, raccolta)) {
        return;
    }
    if (etichetta) {
        controlla_nel_segnale(*etichetta, p.campioni.signalvett.size(), raccolta);
    }
    if (regolare(file.fft)) {
        controlla_spettro(*file.fft, p, raccolta);
    }
    if (etichetta && etichetta->energia.accettata && p.misurata()) {
        controlla_misure(*etichetta, p, file.fft != nullptr ? file.fft->name : "", raccolta);
    }
}

}  // namespace

Rapporto controlla(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno) {
    Raccolta raccolta;
    const Corpus corpus(lettura, disegno);
    corpus.controlla_nomi(raccolta);
    corpus.controlla_orfani(raccolta);
    corpus.controlla_disegno(raccolta);
    Rapporto rapporto;
    for (const corpus::FilePronuncia& file : lettura.pronunce()) {
        controlla_pronuncia(corpus, file, raccolta);
        ++rapporto.pronunce;
    }
    rapporto.problemi = raccolta.ordinati();
    return rapporto;
}

}  // namespace controlli
