/*
 * Cuts utterance names into type, repetition digit and speaker code, and joins them again.
 * parti_scritte makes the cut from the end of the name, and the functions that use it differ in
 * what they then demand: a type that can be built, a study type or its spoken word, or a fit with
 * a design. nome_inteso and ripetizione_fuori_misura serve names that fail such a reading. An
 * empty optional means that the name did not match.
 */
#include "corpus/nomi.hpp"

#include <algorithm>
#include <cctype>

#include "corpus/tipi.hpp"
#include "platform/ascii.hpp"

namespace corpus {

bool nome_utilizzabile(const std::string& nome) {
    return !nome.empty() && nome.size() <= nome_massimo && nome.front() != '.' &&
           std::none_of(nome.begin(), nome.end(),
                        [](char c) { return c == '/' || platform::control_byte(c); });
}

std::string nome_non_utilizzabile(const std::string& nome) {
    // Length is tested first, so a name of 201 bytes gets this message even when it also begins
    // with a dot.
    if (nome.size() > nome_massimo) {
        return "il nome ha " + std::to_string(nome.size()) + " byte, piu' dei " +
               std::to_string(nome_massimo) +
               " che un nome di pronuncia puo' avere (i suoi file provvisori ne aggiungono "
               "una cinquantina); rinomina la registrazione";
    }
    return "il nome '" + platform::printable(nome) +
           "' comincia con un punto o contiene '/' o un carattere di controllo: energia e vcv "
           "verifica non ne vedrebbero i file, o la sua riga si spezzerebbe; rinomina la "
           "registrazione";
}

// Nothing is checked here: a repetition above 9 would write two digits, and scomponi_nome reads
// only one.
std::string nome_pronuncia(const NomePronuncia& parti) {
    return parti.tipo + std::to_string(parti.ripetizione) + parti.parlante;
}

namespace {

// The members are read through the optional that parti_scritte gives,
// which cppcheck does not follow.
struct Parti {
    // cppcheck-suppress unusedStructMember
    std::string tipo;  // as written, in small letters
    // cppcheck-suppress unusedStructMember
    char cifra;
    // cppcheck-suppress unusedStructMember
    std::string parlante;
};

// A name cut into what would be its type, its repetition digit and its
// speaker code; nothing when it is too short or has no code at its end.
std::optional<Parti> parti_scritte(const std::string& nome) {
    // Six bytes are the least: three of type, one digit, two of speaker. az^a1LP is cut into az^a,
    // 1 and LP, and the digit is left for the callers to check.
    if (nome.size() < 6 || !codice_parlante(nome.substr(nome.size() - 2))) {
        return std::nullopt;
    }
    return Parti{platform::to_lower_ascii(nome.substr(0, nome.size() - 3)), nome[nome.size() - 3],
                 nome.substr(nome.size() - 2)};
}

// The upper bound holds as long as ripetizioni_massime is a single digit; at 10 the sum would be
// the character after '9'.
bool cifra_di_ripetizione(char cifra) {
    return cifra >= '1' && cifra <= static_cast<char>('0' + ripetizioni_massime);
}

}  // namespace

// The type need only be buildable, so xbx1LP passes here though x is no vowel; tipo_del_nome then
// gives nothing for it.
std::optional<NomePronuncia> scomponi_nome(const std::string& nome) {
    const std::optional<Parti> parti = parti_scritte(nome);
    if (!parti || !cifra_di_ripetizione(parti->cifra) || !tipo_costruibile(parti->tipo)) {
        return std::nullopt;
    }
    return NomePronuncia{parti->tipo, parti->cifra - '0', parti->parlante};
}

std::optional<NomePronuncia> nome_di_registrazione(const std::string& nome) {
    const std::optional<Parti> parti = parti_scritte(nome);
    // An absent cut leaves tipo empty, which keeps the next condition from reading parti.
    const std::optional<Tipo> tipo = parti ? tipo_o_parola(parti->tipo) : std::nullopt;
    if (!tipo || !cifra_di_ripetizione(parti->cifra)) {
        return std::nullopt;
    }
    return NomePronuncia{tipo->nome, parti->cifra - '0', parti->parlante};
}

std::optional<std::string> nome_inteso(const std::string& nome) {
    const std::optional<Parti> parti = parti_scritte(nome);
    if (!parti || nome_di_registrazione(nome) || !cifra_di_ripetizione(parti->cifra) ||
        parti->tipo.size() < 3 || parti->tipo.front() != parti->tipo.back()) {
        return std::nullopt;
    }
    const char vocale = parti->tipo.front();
    const std::string parte = parti->tipo.substr(1, parti->tipo.size() - 2);
    std::string giusta;
    // The consonant is built anew for the vowel. In escie1AN the part sci becomes sc, giving
    // esce1AN; other consonants leave giusta empty and end in no suggestion.
    if (parte.find_first_not_of("z^") == std::string::npos) {
        giusta = parte_consonantica(vocale, 'z', '\0', false);
    } else if (parte == "sc" || parte == "sci") {
        giusta = parte_consonantica(vocale, 's', 'c', false);
    }
    const std::string tipo = std::string(1, vocale) + giusta + vocale;
    if (giusta.empty() || giusta == parte || !analizza_tipo(tipo)) {
        return std::nullopt;
    }
    return nome_pronuncia({tipo, parti->cifra - '0', parti->parlante});
}

std::optional<std::string> ripetizione_fuori_misura(const std::string& nome) {
    if (nome.size() < 4 || !codice_parlante(nome.substr(nome.size() - 2))) {
        return std::nullopt;
    }
    // The speaker code is set aside before the walk back over the digits. For apa10BK the walk
    // goes from position 5 to 3 and cifre is 10; for apa1BK the one valid digit ends in no result.
    std::size_t inizio = nome.size() - 2;
    while (inizio > 0 && std::isdigit(static_cast<unsigned char>(nome[inizio - 1]))) {
        --inizio;
    }
    const std::string cifre = nome.substr(inizio, nome.size() - 2 - inizio);
    const bool una_cifra = cifre.size() == 1 && cifra_di_ripetizione(cifre[0]);
    if (cifre.empty() || una_cifra ||
        !analizza_tipo(platform::to_lower_ascii(nome.substr(0, inizio)))) {
        return std::nullopt;
    }
    return cifre;
}

std::optional<NomePronuncia> scomponi_nome(const std::string& nome, const Disegno& disegno) {
    std::optional<NomePronuncia> parti = scomponi_nome(nome);
    if (!parti || parti->ripetizione > disegno.ripetizioni) {
        return std::nullopt;
    }
    const std::string* codice = parlante_tra(disegno.parlanti, parti->parlante);
    if (codice == nullptr) {
        return std::nullopt;
    }
    // The design's spelling replaces the one in the name, so apa1lp gives LP and
    // nota_fuori_disegno can look codes up exactly.
    parti->parlante = *codice;
    return parti;
}

std::optional<Tipo> tipo_del_nome(const std::string& nome) {
    const std::optional<NomePronuncia> parti = scomponi_nome(nome);
    return parti ? analizza_tipo(parti->tipo) : std::nullopt;
}

// The spoken word counts here, unlike in tipo_del_nome: azza1AN gives the type az^a, where
// tipo_del_nome gives nothing.
std::optional<Tipo> tipo_della_registrazione(const std::string& nome) {
    const std::optional<NomePronuncia> parti = nome_di_registrazione(nome);
    return parti ? analizza_tipo(parti->tipo) : std::nullopt;
}

// Two speakers and three repetitions make six rows; `tipo` goes into each unchecked.
std::vector<NomePronuncia> righe_del_disegno(const std::string& tipo, const Disegno& disegno) {
    std::vector<NomePronuncia> righe;
    for (const std::string& parlante : disegno.parlanti) {
        for (int ripetizione = 1; ripetizione <= disegno.ripetizioni; ++ripetizione) {
            righe.push_back({tipo, ripetizione, parlante});
        }
    }
    return righe;
}

}  // namespace corpus
