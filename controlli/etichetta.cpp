/*
 * Reads a label file's bytes twice, once as durate does and once as energia does, and logs each
 * number met with its line. The checks work from these two readings: they look for refusals,
 * numbers that wrap at 16 bits, pairs that disagree or overlap, and lines shifted from the
 * expected layout. leggi_etichetta must run first, because riga_energia and controlla_etichetta
 * rely on the Etichetta it fills. The checks leave that record unchanged and report to a Raccolta.
 */
#include "controlli/etichetta.hpp"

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

using pronuncia::byte_etichetta_massimi;
using pronuncia::NumeroLetto;

// Runs `leggi` over the bytes of a label file, with every number it
// converts observed.
template <class Leggi>
LetturaDiUnoStrumento leggi_come(const std::string& byte, Leggi leggi) {
    LetturaDiUnoStrumento lettura;
    pronuncia::LetturaTesto testo(byte);
    // The observer must be in place before leggi runs, or numeri would stay empty. It refers to
    // the local lettura, which outlives testo's use of it.
    testo.osserva([&](const NumeroLetto& numero) { lettura.numeri.push_back(numero); });
    lettura.accettata = leggi(testo);
    // Taken after the reading, this is the line where it stopped; rifiuto needs it when no logged
    // number explains the refusal.
    lettura.riga_fine = testo.riga();
    return lettura;
}

using pronuncia::byte_etichetta_massimi;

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
    // The first number that failed to convert decides both the kind and the line of the refusal.
    const auto fallito = std::find_if(lettura.numeri.begin(), lettura.numeri.end(),
                                      [](const NumeroLetto& n) { return !n.convertito; });
    // A failure in the middle of the data means the text there is no number. A failure at the end
    // of the data means the file is too short, which is the case below.
    if (fallito != lettura.numeri.end() && !fallito->fine_dati) {
        return Rifiuto{Codice::non_numero, fallito->riga};
    }
    return Rifiuto{Codice::corto,
                   fallito != lettura.numeri.end() ? fallito->riga : lettura.riga_fine};
}

void controlla_rifiuti(const Etichetta& e, Raccolta& raccolta) {
    const std::optional<Rifiuto> durate = rifiuto(e.durate);
    const std::optional<Rifiuto> energia = rifiuto(e.energia);
    // When both tools refuse at the same line for the same reason, both turns of the loop name
    // them together: "durate ed energia rifiutano".
    const bool insieme =
        durate && energia && durate->riga == energia->riga && durate->codice == energia->codice;
    for (const auto& [r, strumento] :
         {std::pair{durate, "durate"}, std::pair{energia, "energia"}}) {
        if (!r) {
            continue;
        }
        const std::string chi =
            insieme ? "durate ed energia rifiutano" : std::string(strumento) + " rifiuta";
        // Tested before e.oltre because text that is no number is wrong wherever the reading was
        // cut; only a reading that ran out can be due to the byte limit.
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
    // Both logs are walked, since the two tools may take different lines of the same file.
    for (const LetturaDiUnoStrumento* lettura : {&e.durate, &e.energia}) {
        for (const NumeroLetto& n : lettura->numeri) {
            // Numbers that failed to convert belong to controlla_rifiuti. Of the rest, only a sign
            // or a value over 65535 matters: 70000 is read as 70000 - 65536 = 4464.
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

// Any block other than frames is named as samples, so callers must pass 0 or 1.
const char* nome_blocco(std::size_t blocco) {
    return blocco == pronuncia::frames ? "dei frame" : "dei campioni";
}

void controlla_coppie(const Etichetta& e, Raccolta& raccolta) {
    // After a refusal segmenti_mat may be filled only in part, and comparing its pairs would
    // report problems that aren't in the file.
    if (!e.energia.accettata) {
        return;
    }
    for (std::size_t blocco = 0; blocco < 2; ++blocco) {
        // Pairs 1 to 3 are V1, C and V2; pair 0 is left out of this test. Equal start and end
        // pass, because only an end before its start is an error.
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
        // One frame of slack either way: sample 4000 gives 4000 / 128 = 31, so frames 30 to 32
        // pass. Adding 1 to frame, instead of subtracting it from atteso, keeps the unsigned
        // arithmetic from wrapping when atteso is 0.
        const auto lontano = [](unsigned frame, unsigned campione) {
            const unsigned atteso = campione / 128;
            return frame + 1 < atteso || frame > atteso + 1;
        };
        // A pair gives one warning even if both its ends are off.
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
    // Compares neighbours, V1 with C and then C with V2. The names start at 0 while the segments
    // start at pair 1, hence k - 1; the line reported is that of the later pair.
    for (std::size_t k = 1; k < 3; ++k) {
        const pronuncia::Coppia& prima = campioni[k];
        const pronuncia::Coppia& dopo = campioni[k + 1];
        const std::size_t riga = riga_energia(e, pronuncia::campioni, k + 1);
        const std::string coppia = std::string(nomi[k - 1]) + " e " + nomi[k];
        // The order of the branches keeps the unsigned differences positive. After a segment
        // 4000-8000, a start at 3000 is out of order, 7900 overlaps by 100, 8000 fits exactly and
        // 8100 leaves a gap of 100.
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
    // Starting with one empty line keeps back() valid from the first character. A final newline
    // leaves an empty last element: "a\r\nb\n" becomes "a", "b" and "".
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
            // Each pair logs two numbers, so number 2 * k is the first of pair k; an accepted
            // reading must have logged all eight pairs.
            const std::size_t riga = e.energia.numeri[2 * k].riga;
            if (riga != attesa) {
                testo += "; energia legge la coppia " + std::to_string(k % 4) + " " +
                         nome_blocco(k / 4) + " dalla riga " + std::to_string(riga) +
                         ", non dalla " + std::to_string(attesa);
                // One displaced pair usually displaces those after it, so the first is enough to
                // show the shift.
                break;
            }
        }
    }
    if (e.durate.accettata && e.energia.accettata) {
        // durate keeps three pairs and energia four per block, so durate's pair k is set against
        // energia's k + 1.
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

// Tries the pair reading on one line alone, so a line with a single number can't complete its pair
// from the next one.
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
    // Built once, since the consequences are the same whichever line shows the shift.
    const std::string effetto = spostamenti(e);
    for (std::size_t riga : {std::size_t{1}, std::size_t{6}}) {
        if (riga <= righe.size() && tiene_coppia(righe[riga - 1])) {
            raccolta.segnala(e.nome, riga, Codice::intestazione_numeri,
                             "la riga d'intestazione contiene una coppia di numeri: "
                             "l'impaginazione sembra spostata" +
                                 effetto);
        }
    }
    // The strict bound leaves out the last element, which is just the empty remainder after a
    // final newline in a normally ended file. A file that ends too early is reported by
    // controlla_rifiuti.
    for (std::size_t riga = 1; riga <= 10 && riga < righe.size(); ++riga) {
        const std::string& testo = righe[riga - 1];
        // An empty line counts as blank too, as the search finds nothing in it.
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
    // Only a warning by itself, since the ten lines may all lie within the limit. If they don't,
    // controlla_rifiuti adds the error.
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
    // Only the first line is examined; without a newline, find returns npos and substr takes the
    // whole text. A heading with no provenance or no frequency gives no warning.
    const std::optional<pronuncia::Provenienza> provenienza =
        pronuncia::leggi_provenienza(std::string_view(e.byte).substr(0, e.byte.find('\n')));
    if (provenienza && provenienza->frequenza &&
        *provenienza->frequenza < pronuncia::frequenza_piena) {
        raccolta.segnala(e.nome, 1, Codice::frequenza_bassa,
                         pronuncia::nota_frequenza(*provenienza->frequenza));
    }
}

}  // namespace

Etichetta leggi_etichetta(const platform::Directory& cartella, const std::string& nome) {
    Etichetta e;
    e.nome = nome;
    // If no bytes come back, e.byte stays empty and both readings below still run on it, so the
    // record is always complete enough for the checks.
    if (std::optional<platform::Bytes> letti = pronuncia::byte_etichetta(cartella, nome)) {
        e.byte = std::move(letti->bytes);
        e.oltre = letti->more;
    }
    // Each reading starts afresh from the first byte, and its pairs land in e as a side effect of
    // the lambda. They are meaningful only when the matching accettata is true.
    e.durate = leggi_come(e.byte, [&](pronuncia::LetturaTesto& testo) {
        return pronuncia::leggi_segmenti(testo, e.segmenti);
    });
    e.energia = leggi_come(e.byte, [&](pronuncia::LetturaTesto& testo) {
        return pronuncia::leggi_blocchi(testo, e.segmenti_mat, nullptr);
    });
    return e;
}

std::size_t riga_energia(const Etichetta& e, std::size_t blocco, std::size_t coppia) {
    // Four pairs per block and two numbers per pair: block 1, pair 1 gives (4 + 1) * 2 = 10, the
    // place of that pair's first number in the log. A refused reading may have stopped before it,
    // and the 0 returned then stands for the file as a whole.
    const std::size_t k = (blocco * 4 + coppia) * 2;
    return k < e.energia.numeri.size() ? e.energia.numeri[k].riga : 0;
}

// Each check tests for itself whether the reading it needs was accepted, so a refused file still
// passes through all of them and can yield several problems.
void controlla_etichetta(const Etichetta& e, Raccolta& raccolta) {
    controlla_lunghezza(e, raccolta);
    controlla_frequenza(e, raccolta);
    controlla_rifiuti(e, raccolta);
    controlla_numeri(e, raccolta);
    controlla_coppie(e, raccolta);
    controlla_impaginazione(e, raccolta);
}

}  // namespace controlli
