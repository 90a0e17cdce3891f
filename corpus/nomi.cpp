#include "corpus/nomi.hpp"

#include <algorithm>
#include <cctype>

#include "corpus/tipi.hpp"
#include "platform/ascii.hpp"

namespace corpus {

bool nome_utilizzabile(const std::string& nome) {
    return !nome.empty() && nome.front() != '.' &&
           std::none_of(nome.begin(), nome.end(), [](char c) {
               return c == '/' || static_cast<unsigned char>(c) < 32 || c == 127;
           });
}

std::string nome_pronuncia(const NomePronuncia& parti) {
    return parti.tipo + std::to_string(parti.ripetizione) + parti.parlante;
}

std::optional<NomePronuncia> scomponi_nome(const std::string& nome) {
    if (nome.size() < 6) {
        return std::nullopt;
    }
    const std::string parlante = nome.substr(nome.size() - 2);
    const char cifra = nome[nome.size() - 3];
    const std::string tipo = platform::to_lower_ascii(nome.substr(0, nome.size() - 3));
    if (!codice_parlante(parlante) || cifra < '1' || cifra > '0' + ripetizioni_massime ||
        !tipo_costruibile(tipo)) {
        return std::nullopt;
    }
    return NomePronuncia{tipo, cifra - '0', parlante};
}

std::optional<std::string> ripetizione_fuori_misura(const std::string& nome) {
    if (nome.size() < 4 || !codice_parlante(nome.substr(nome.size() - 2))) {
        return std::nullopt;
    }
    std::size_t inizio = nome.size() - 2;
    while (inizio > 0 && std::isdigit(static_cast<unsigned char>(nome[inizio - 1]))) {
        --inizio;
    }
    const std::string cifre = nome.substr(inizio, nome.size() - 2 - inizio);
    const bool una_cifra = cifre.size() == 1 && cifre[0] >= '1' &&
                           cifre[0] <= static_cast<char>('0' + ripetizioni_massime);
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
    const auto codice = std::find_if(
        disegno.parlanti.begin(), disegno.parlanti.end(),
        [&](const std::string& c) { return platform::equal_ignoring_case(c, parti->parlante); });
    if (codice == disegno.parlanti.end()) {
        return std::nullopt;
    }
    parti->parlante = *codice;
    return parti;
}

}  // namespace corpus
