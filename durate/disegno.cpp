/*
 * Reads the design options and tests utterance names against the resulting design. The setters
 * return an error text or nothing, and change the design only once the whole value is accepted.
 * scomponi_nome cuts a name, matches speaker and repetition to the design and asks
 * tipo_costruibile, which runs candidate answers through costruisci_nomi and compares the outcome.
 */
#include "durate/disegno.hpp"

#include <algorithm>

#include "durate/risposte.hpp"
#include "platform/names.hpp"

namespace durate {

namespace {

bool alfanumerico(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string minuscole(std::string testo) {
    // Only A to Z change, by the ASCII distance of 32; other bytes pass untouched whatever the
    // locale.
    std::transform(testo.begin(), testo.end(), testo.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return testo;
}

// The answers that would give the consonant part `parte` after `vocale`.
std::vector<Risposte> risposte_per(char vocale, const std::string& parte) {
    const std::string v(1, vocale);
    std::vector<Risposte> candidate = {risposte_da({v, parte, "n"})};
    if (parte.size() == 2 && parte[0] == parte[1]) {
        candidate.push_back(risposte_da({v, parte.substr(0, 1), "s"}));
    }
    if (parte == "sci") {
        candidate.push_back(risposte_da({v, "sc", "n"}));
    }
    if (parte == "z^") {
        candidate.push_back(risposte_da({v, "z", "n"}));
    }
    return candidate;
}

}  // namespace

std::optional<std::string> imposta_parlanti(const std::string& elenco, Disegno& disegno) {
    std::vector<std::string> codici;
    std::size_t inizio = 0;
    // The test is <= so that an empty list or a trailing comma still yields a last, empty code,
    // which is refused. For AN,BK the codes start at 0 and 3, and the next start is 6, past the
    // size of 5.
    while (inizio <= elenco.size()) {
        const std::size_t virgola = std::min(elenco.find(',', inizio), elenco.size());
        const std::string codice = elenco.substr(inizio, virgola - inizio);
        if (codice.size() != 2 || !alfanumerico(codice[0]) || !alfanumerico(codice[1])) {
            return "il codice di parlante '" + codice + "' non e' di due lettere o cifre";
        }
        if (std::find(codici.begin(), codici.end(), codice) != codici.end()) {
            return "il parlante " + codice + " e' dato due volte";
        }
        codici.push_back(codice);
        inizio = virgola + 1;
    }
    disegno.parlanti = codici;
    return std::nullopt;
}

std::optional<std::string> imposta_ripetizioni(const std::string& testo, Disegno& disegno) {
    // Length is tested first, so an empty text is refused before its first byte is read, and so is
    // 10.
    if (testo.size() != 1 || testo[0] < '1' || testo[0] > '9') {
        return "le ripetizioni vanno da 1 a 9, non '" + testo + "'";
    }
    disegno.ripetizioni = testo[0] - '0';
    return std::nullopt;
}

bool opzione_di_disegno(const std::string& opzione) {
    return opzione == "--parlanti" || opzione == "--ripetizioni";
}

// An option other than --parlanti is taken as the repetitions, so opzione_di_disegno has to be
// asked first.
std::optional<std::string> imposta_disegno(const std::string& opzione, const std::string& valore,
                                           Disegno& disegno) {
    return opzione == "--parlanti" ? imposta_parlanti(valore, disegno)
                                   : imposta_ripetizioni(valore, disegno);
}

bool tipo_costruibile(const std::string& tipo) {
    if (tipo.size() < 3 || tipo.front() != tipo.back()) {
        return false;
    }
    for (Risposte risposte : risposte_per(tipo.front(), tipo.substr(1, tipo.size() - 2))) {
        // apa is accepted when some candidate builds the file name apa.DUR; candidates that
        // nomi_sicuri refuses are not built.
        if (nomi_sicuri(risposte) && costruisci_nomi(risposte).file_out == tipo + ".DUR") {
            return true;
        }
    }
    return false;
}

std::optional<NomePronuncia> scomponi_nome(const std::string& nome, const Disegno& disegno) {
    if (nome.size() < 6) {
        return std::nullopt;
    }
    const std::string parlante = nome.substr(nome.size() - 2);
    const char cifra = nome[nome.size() - 3];
    const std::string tipo = minuscole(nome.substr(0, nome.size() - 3));
    const auto codice = std::find_if(
        disegno.parlanti.begin(), disegno.parlanti.end(),
        [&](const std::string& c) { return platform::equal_ignoring_case(c, parlante); });
    // The speaker test stands first and guards the later use of codice. With 3 repetitions the
    // highest digit is '3', and APA2ow gives apa, 2 and OW when the design writes OW.
    if (codice == disegno.parlanti.end() || cifra < '1' || cifra > '0' + disegno.ripetizioni ||
        !tipo_costruibile(tipo)) {
        return std::nullopt;
    }
    return NomePronuncia{tipo, cifra - '0', *codice};
}

}  // namespace durate
