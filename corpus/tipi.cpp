/*
 * Builds the consonant part of type names and recognises whole types by rebuilding them.
 * parte_consonantica holds the spelling rules; tipo_costruibile guesses the answers behind a
 * written type and accepts it when those rules give the same spelling back. analizza_tipo adds the
 * limits of the study, a vowel and a known consonant, and tipo_o_parola puts lower-casing and the
 * spoken zz in front of it. A new spelling rule therefore needs a matching guess in risposte_per.
 */
#include "corpus/tipi.hpp"

#include <vector>

#include "platform/ascii.hpp"
#include "platform/lists.hpp"

namespace corpus {

namespace {

// A byte that would put a separator or an end into a file name.
bool byte_sicuro(char byte) {
    return byte != 0 && byte != '/';
}

struct Risposta {
    char c1;
    char c2;
    bool geminata;
};

// The answers that could give the consonant part `parte`.
std::vector<Risposta> risposte_per(const std::string& parte) {
    // A guess may be wrong, since tipo_costruibile checks it. For pp the plain guess builds only p
    // and fails, and the geminate one builds pp.
    const char c1 = parte.empty() ? '\0' : parte[0];
    const char c2 = parte.size() > 1 ? parte[1] : '\0';
    std::vector<Risposta> candidate = {{c1, c2, false}};
    if (parte.size() == 2 && c1 == c2) {
        candidate.push_back({c1, '\0', true});
    }
    if (parte == "sci") {
        candidate.push_back({'s', 'c', false});
    }
    if (parte == "z^") {
        candidate.push_back({'z', '\0', false});
    }
    return candidate;
}

// analizza_tipo passes the first byte of the consonant part, so s covers ss, sc and sci, and z
// covers z^.
std::optional<Modo> modo_di(char consonante) {
    switch (consonante) {
        case 'p':
        case 'b':
        case 't':
        case 'd':
        case 'k':
        case 'g':
        case 'c':
            return Modo::occlusiva;
        case 'f':
        case 'v':
        case 's':
            return Modo::fricativa;
        case 'z':
            return Modo::affricata;
        case 'm':
        case 'n':
            return Modo::nasale;
        case 'l':
            return Modo::laterale;
        case 'r':
            return Modo::vibrante;
        default:
            return std::nullopt;
    }
}

bool vocale(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

std::string sostituisci(const std::string& testo, const std::string& da, const std::string& a) {
    const std::size_t dove = testo.find(da);
    return dove == std::string::npos ? testo
                                     : testo.substr(0, dove) + a + testo.substr(dove + da.size());
}

}  // namespace

std::string parte_consonantica(char vocale, char c1, char c2, bool geminata) {
    // sc and z are settled before gemination is looked at, so `geminata` changes nothing for them.
    // After a, the pair s and c gives sci; after e it gives sc.
    if (c1 == 's' && c2 == 'c') {
        return vocale == 'a' || vocale == 'u' ? "sci" : "sc";
    }
    if (c1 == 'z') {
        return "z^";
    }
    // The braces make a string of two characters; parentheses with the same arguments would mean a
    // count and a character.
    return geminata ? std::string{c1, c1} : std::string(1, c1);
}

bool tipo_costruibile(const std::string& tipo) {
    if (tipo.size() < 3 || tipo.front() != tipo.back() || !byte_sicuro(tipo.front())) {
        return false;
    }
    const std::string parte = tipo.substr(1, tipo.size() - 2);
    // asca fails here, since s and c after a build sci, not sc; azza fails because z builds z^.
    for (const Risposta& r : risposte_per(parte)) {
        if (byte_sicuro(r.c1) &&
            parte_consonantica(tipo.front(), r.c1, r.c2, r.geminata) == parte) {
            return true;
        }
    }
    return false;
}

std::optional<Tipo> analizza_tipo(const std::string& nome) {
    if (!tipo_costruibile(nome) || !vocale(nome.front())) {
        return std::nullopt;
    }
    // The part has at least one byte, since tipo_costruibile refuses names under three.
    const std::string parte = nome.substr(1, nome.size() - 2);
    const std::optional<Modo> modo = modo_di(parte[0]);
    if (!modo) {
        return std::nullopt;
    }
    const bool sibilante = parte == "sc" || parte == "sci";
    const bool doppia = parte.size() == 2 && parte[0] == parte[1];
    return Tipo{nome, nome.front(), parte, nome.back(), *modo, doppia || sibilante};
}

std::string consonante_di(const Tipo& tipo) {
    return tipo.consonante.starts_with("sc") ? "sc" : tipo.consonante.substr(0, 1);
}

// appa is joined from ap and a. ascia and az^a stay as they are, because only two equal bytes
// count as doubled here.
std::string forma_scempia(const std::string& tipo) {
    const std::string parte = tipo.size() >= 3 ? tipo.substr(1, tipo.size() - 2) : "";
    return parte.size() == 2 && parte[0] == parte[1] ? tipo.substr(0, 2) + tipo.substr(3) : tipo;
}

std::string parola_di(const std::string& tipo) {
    return sostituisci(tipo, "z^", "zz");
}

std::string tipo_di_parola(const std::string& parola) {
    return sostituisci(parola, "zz", "z^");
}

std::optional<Tipo> tipo_o_parola(const std::string& testo) {
    const std::string minuscolo = platform::to_lower_ascii(testo);
    // The text is tried as a type first; azza fails that and is tried again as az^a.
    std::optional<Tipo> tipo = analizza_tipo(minuscolo);
    return tipo ? tipo : analizza_tipo(tipo_di_parola(minuscolo));
}

std::optional<std::vector<Tipo>> tipi_elencati(const std::string& elenco) {
    std::vector<Tipo> tipi;
    for (const std::string& voce : platform::split(elenco, ',')) {
        const std::optional<Tipo> tipo = tipo_o_parola(voce);
        // One unknown entry voids the whole list; otherwise order and repeated entries are kept.
        if (!tipo) {
            return std::nullopt;
        }
        tipi.push_back(*tipo);
    }
    return tipi;
}

const char* nome_modo(Modo modo) {
    switch (modo) {
        case Modo::occlusiva:
            return "occlusiva";
        case Modo::fricativa:
            return "fricativa";
        case Modo::affricata:
            return "affricata";
        case Modo::nasale:
            return "nasale";
        case Modo::laterale:
            return "laterale";
        case Modo::vibrante:
            return "vibrante";
    }
    // Reached only by a value outside the six enumerators.
    return "";
}

}  // namespace corpus
