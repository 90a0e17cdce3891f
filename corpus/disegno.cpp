/*
 * Reads, merges and writes the design of a study. Command options and the lines of the design file
 * pass through the same imposta_disegno, so a value is accepted or refused alike in both. Settings
 * stay optional in OpzioniDisegno until disegno_dello_studio fills the gaps, which lets each one
 * come from a different source. For an import, aggiorna_disegno joins the old settings with what
 * was met, and testo_disegno puts the result into the file's text without losing its other lines.
 * Failures travel up as reasons, gaining the line number and then the file's path on the way.
 */
#include "corpus/disegno.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ascii.hpp"
#include "platform/input_file.hpp"
#include "platform/lists.hpp"

namespace corpus {

namespace {

// Plain ASCII ranges, independent of the locale. An accented letter in UTF-8 can take two bytes
// and so pass the length test of codice_parlante; it is refused here because its bytes lie outside
// the ranges.
bool alfanumerico(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The carriage return is trimmed too, so a file with CRLF line ends reads the same.
std::string senza_spazi_ai_lati(const std::string& testo) {
    return std::string(platform::trim(testo, " \t\r"));
}

// The setting a line of the design file names (its first word); empty for
// a comment.
std::string chiave_di(const std::string& riga) {
    // The line must come trimmed: a leading blank would give an empty key. With no blank at all,
    // find_first_of gives npos and the whole line is the key.
    return riga.starts_with('#') ? "" : riga.substr(0, riga.find_first_of(" \t"));
}

}  // namespace

std::vector<platform::Option> opzioni_del_disegno() {
    // platform::join is given strings, while the built-in codes are an array of char pointers.
    const std::vector<std::string> predefiniti(parlanti_predefiniti.begin(),
                                               parlanti_predefiniti.end());
    return {{"--parlanti", "L",
             "codici dei parlanti, nell'ordine delle righe (predefiniti: quelli di "
             "disegno.txt nella cartella, altrimenti " +
                 platform::join(predefiniti, ",") + ")",
             ""},
            {"--ripetizioni", "N",
             "ripetizioni per parlante, da 1 a 9 (predefinite: quelle di disegno.txt, "
             "altrimenti " +
                 std::to_string(ripetizioni_predefinite) + ")",
             ""}};
}

bool codice_parlante(const std::string& codice) {
    return codice.size() == 2 && alfanumerico(codice[0]) && alfanumerico(codice[1]);
}

// The pointer is into `parlanti` itself: it must not outlive the vector nor be used after the
// vector grows.
const std::string* parlante_tra(const std::vector<std::string>& parlanti,
                                const std::string& codice) {
    const auto trovato = std::find_if(parlanti.begin(), parlanti.end(), [&](const std::string& p) {
        return platform::equal_ignoring_case(p, codice);
    });
    return trovato == parlanti.end() ? nullptr : &*trovato;
}

std::string codice_non_valido(const std::string& codice) {
    return "il codice di parlante '" + platform::excerpt(codice, 24) +
           "' non e' di due lettere o cifre";
}

platform::Result<std::vector<std::string>> leggi_parlanti(const std::string& testo) {
    using Risultato = platform::Result<std::vector<std::string>>;
    std::vector<std::string> codici;
    for (const std::string& codice : platform::split(testo, ',')) {
        if (!codice_parlante(codice)) {
            return Risultato::failure(codice_non_valido(codice));
        }
        // For "MU,mu" the second code finds "MU" and the reason adds the other spelling; for
        // "MU,MU" it does not. `prima` is used before the push_back below, which could move the
        // strings.
        if (const std::string* prima = parlante_tra(codici, codice)) {
            return Risultato::failure(
                "il parlante " + codice + " e' dato due volte" +
                (*prima == codice ? std::string()
                                  : " (anche come " + *prima +
                                        "): un codice e' lo stesso in maiuscole e minuscole"));
        }
        codici.push_back(codice);
    }
    return codici;
}

platform::Result<int> leggi_ripetizioni(const std::string& testo) {
    // The length is tested first, so testo[0] exists and "10" is refused. The upper bound is the
    // character '0' + 9, that is '9', and holds as long as the maximum is one digit.
    if (testo.size() != 1 || testo[0] < '1' || testo[0] > '0' + ripetizioni_massime) {
        return platform::Result<int>::failure("le ripetizioni vanno da 1 a 9, non '" +
                                              platform::excerpt(testo, 24) + "'");
    }
    return testo[0] - '0';
}

bool opzione_di_disegno(const std::string& opzione) {
    return opzione == "--parlanti" || opzione == "--ripetizioni";
}

// An option other than --parlanti is taken as --ripetizioni, so callers must have checked the name
// before. On failure `opzioni` is left as it was.
platform::Status imposta_disegno(const std::string& opzione, const std::string& valore,
                                 OpzioniDisegno& opzioni) {
    if (opzione == "--parlanti") {
        const auto parlanti = leggi_parlanti(valore);
        if (!parlanti) {
            return platform::Status::failure(parlanti.reason());
        }
        opzioni.parlanti = *parlanti;
        return platform::done();
    }
    const auto ripetizioni = leggi_ripetizioni(valore);
    if (!ripetizioni) {
        return platform::Status::failure(ripetizioni.reason());
    }
    opzioni.ripetizioni = *ripetizioni;
    return platform::done();
}

// Stops at the first line that is refused. When a setting is given twice, the later line replaces
// the earlier.
platform::Result<OpzioniDisegno> leggi_testo_disegno(const std::string& testo) {
    using Risultato = platform::Result<OpzioniDisegno>;
    OpzioniDisegno letto;
    std::size_t numero = 0;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        // With no newline left, find gives npos and min makes it the size, so a last line without
        // its newline is read too. `inizio` then goes one past the end and the loop stops.
        const std::size_t fine = std::min(testo.find('\n', inizio), testo.size());
        const std::string riga = senza_spazi_ai_lati(testo.substr(inizio, fine - inizio));
        inizio = fine + 1;
        // Counted before blank lines and comments are skipped, so the number in a reason is the
        // one an editor shows.
        ++numero;
        if (riga.empty() || riga.starts_with('#')) {
            continue;
        }
        const std::size_t spazio = riga.find_first_of(" \t");
        const std::string chiave = chiave_di(riga);
        // A key alone gives an empty value: "ripetizioni" by itself is then refused by
        // leggi_ripetizioni.
        const std::string valore =
            spazio == std::string::npos ? "" : senza_spazi_ai_lati(riga.substr(spazio));
        const std::string dove = "riga " + std::to_string(numero) + ": ";
        if (chiave != "parlanti" && chiave != "ripetizioni") {
            return Risultato::failure(dove + "atteso 'parlanti' o 'ripetizioni', non '" +
                                      platform::excerpt(chiave, 24) + "'");
        }
        // The key is already known to be one of the two, as imposta_disegno requires.
        if (const platform::Status fatto = imposta_disegno("--" + chiave, valore, letto); !fatto) {
            return Risultato::failure(dove + fatto.reason());
        }
    }
    return letto;
}

std::string testo_disegno(const Disegno& disegno, const std::optional<std::string>& prima) {
    const std::string parlanti = "parlanti " + platform::join(disegno.parlanti, ",");
    const std::string ripetizioni = "ripetizioni " + std::to_string(disegno.ripetizioni);
    // Just a missing file gets the heading. One that exists but is empty skips the loop and
    // receives the two settings alone.
    if (!prima) {
        return "# Disegno dello studio: i parlanti nell'ordine delle righe e le ripetizioni\n"
               "# per tipo. Lo scrive vcv importa; si puo' modificare.\n" +
               parlanti + "\n" + ripetizioni + "\n";
    }
    std::string testo;
    bool con_parlanti = false;
    bool con_ripetizioni = false;
    std::size_t inizio = 0;
    while (inizio < prima->size()) {
        const std::size_t fine = std::min(prima->find('\n', inizio), prima->size());
        const std::string riga = prima->substr(inizio, fine - inizio);
        // The trimmed copy serves to find the key; lines that are not settings are copied from
        // `riga` as they are, indentation included.
        const std::string chiave = chiave_di(senza_spazi_ai_lati(riga));
        inizio = fine + 1;
        if (chiave == "parlanti") {
            testo += parlanti + "\n";
            con_parlanti = true;
        } else if (chiave == "ripetizioni") {
            testo += ripetizioni + "\n";
            con_ripetizioni = true;
        } else {
            testo += riga + "\n";
        }
    }
    return testo + (con_parlanti ? "" : parlanti + "\n") +
           (con_ripetizioni ? "" : ripetizioni + "\n");
}

// Three outcomes to keep apart: a failure, a success holding no text (no such file), and a success
// holding the bytes, which may be empty.
platform::Result<std::optional<std::string>> testo_file_disegno(
    const platform::Directory& cartella) {
    const platform::Entry* voce = cartella.resolve_entry(nome_file_disegno);
    if (voce == nullptr) {
        return std::optional<std::string>();
    }
    // The design file is the directory's own: a link planted in its name
    // is refused, never followed to a file of someone else's.
    platform::InputFile file = platform::open_input_not_linked(cartella, voce->name);
    platform::Bytes letti;
    if (file) {
        letti = platform::read_bytes(file.get(), SIZE_MAX);
    }
    // `file` is tested first because `letti` holds a real reading only when the file was opened.
    if (!file || letti.failed) {
        return platform::Result<std::optional<std::string>>::failure(
            "il file del disegno " + cartella.path_of(voce->name) +
            " non si legge (deve essere un file regolare della cartella, non un collegamento)");
    }
    return std::optional<std::string>(std::move(letti.bytes));
}

platform::Result<OpzioniDisegno> leggi_file_disegno(const platform::Directory& cartella) {
    const auto testo = testo_file_disegno(cartella);
    if (!testo) {
        return platform::Result<OpzioniDisegno>::failure(testo.reason());
    }
    // The first test was on the Result, this one is on the optional inside it. Both settings stay
    // unset, which leaves the choice to the defaults in disegno_dello_studio.
    if (!*testo) {
        return OpzioniDisegno{};
    }
    const auto letto = leggi_testo_disegno(**testo);
    if (!letto) {
        return platform::Result<OpzioniDisegno>::failure(
            cartella.path_of(cartella.resolve(nome_file_disegno)) + ", " + letto.reason());
    }
    return letto;
}

platform::Result<Disegno> disegno_dello_studio(const OpzioniDisegno& opzioni,
                                               const platform::Directory& cartella) {
    // Read even when the options give both settings, so a design file that cannot be read or
    // understood stops the command in any case.
    const auto dal_file = leggi_file_disegno(cartella);
    if (!dal_file) {
        return platform::Result<Disegno>::failure(dal_file.reason());
    }
    Disegno disegno;
    // Each setting is chosen apart from the other: with --ripetizioni 2 and a file that says just
    // "parlanti LP,PC", the design is LP and PC with 2 repetitions.
    disegno.parlanti = opzioni.parlanti.value_or(dal_file->parlanti.value_or(disegno.parlanti));
    disegno.ripetizioni =
        opzioni.ripetizioni.value_or(dal_file->ripetizioni.value_or(disegno.ripetizioni));
    return disegno;
}

Disegno aggiorna_disegno(const OpzioniDisegno& prima, const std::vector<std::string>& parlanti,
                         int ripetizione_massima) {
    Disegno disegno;
    // A new Disegno starts with the built-in speakers and repetitions, so both are overwritten.
    // Falling back to an empty list and to 1 keeps those defaults out: with no earlier settings
    // and repetitions up to 2, the design says 2, not 3.
    disegno.parlanti = prima.parlanti.value_or(std::vector<std::string>{});
    disegno.ripetizioni = std::max(prima.ripetizioni.value_or(1), ripetizione_massima);
    for (const std::string& p : parlanti) {
        // The search runs on the list as it grows, so repeats among the new speakers merge too: LP
        // before, then lp, MU and mu, gives LP, MU.
        if (parlante_tra(disegno.parlanti, p) == nullptr) {
            disegno.parlanti.push_back(p);
        }
    }
    return disegno;
}

}  // namespace corpus
