#include "durate/risposte.hpp"

#include <cstddef>

#include "labels/etichette.hpp"

namespace durate {

namespace {

using labels::spazio_bianco;

// Reads one word into `risposta`; false at the end of the input.
bool leggi_parola(std::FILE* in, Risposta& risposta) {
    int byte = std::getc(in);
    while (spazio_bianco(byte)) {
        byte = std::getc(in);
    }
    if (byte == EOF) {
        return false;
    }
    risposta.fill(0);
    std::size_t lunghezza = 0;
    while (byte != EOF && !spazio_bianco(byte)) {
        if (lunghezza < risposta.size() - 1) {
            risposta[lunghezza++] = static_cast<unsigned char>(byte);
        }
        byte = std::getc(in);
    }
    if (byte != EOF) {
        std::ungetc(byte, in);
    }
    return true;
}

// An ASCII capital to its small letter; every other byte as it is.
unsigned char minuscola(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool byte_sicuro(unsigned char byte) {
    return byte != 0 && byte != '/';
}

}  // namespace

Risposte risposte_da(const std::array<std::string, 3>& parole) {
    Risposte risposte;
    Risposta* campi[] = {&risposte.pvoc, &risposte.pcons, &risposte.pgem};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < parole[k].size() && i < campi[k]->size() - 1; ++i) {
            (*campi[k])[i] = static_cast<unsigned char>(parole[k][i]);
        }
    }
    return risposte;
}

bool leggi_risposte(std::FILE* in, Risposte& risposte) {
    return leggi_parola(in, risposte.pvoc) && leggi_parola(in, risposte.pcons) &&
           leggi_parola(in, risposte.pgem);
}

void piega_risposte(Risposte& risposte) {
    risposte.pvoc[0] = minuscola(risposte.pvoc[0]);
    risposte.pcons[0] = minuscola(risposte.pcons[0]);
    risposte.pcons[1] = minuscola(risposte.pcons[1]);
    risposte.pgem[0] = minuscola(risposte.pgem[0]);
}

bool nomi_sicuri(const Risposte& risposte) {
    return byte_sicuro(risposte.pvoc[0]) && byte_sicuro(risposte.pcons[0]);
}

NomiTipo costruisci_nomi(const Risposte& risposte) {
    const char v = static_cast<char>(risposte.pvoc[0]);
    const char c1 = static_cast<char>(risposte.pcons[0]);
    const char c2 = static_cast<char>(risposte.pcons[1]);
    const char g = static_cast<char>(risposte.pgem[0]);

    std::string consonante(1, c1);
    if (g == 's') {
        consonante = {c1, c1};
    }
    if (c1 == 's' && c2 == 'c') {
        consonante = v == 'a' || v == 'u' ? "sci" : "sc";
    }
    if (c1 == 'z') {
        consonante = "z^";
    }
    return nomi_del_tipo(v + consonante + v);
}

NomiTipo nomi_del_tipo(const std::string& tipo) {
    const auto shift = static_cast<std::int16_t>(tipo.size() - 3);
    return NomiTipo{tipo + "1" + parlanti[0] + ".KEY", tipo + ".DUR", shift};
}

void imposta_pronuncia(NomiTipo& nomi, const std::string& parlante, int j) {
    const auto posizione = static_cast<std::size_t>(nomi.shift);
    nomi.nomi_f[posizione + 3] = static_cast<char>('0' + j);
    nomi.nomi_f[posizione + 4] = parlante[0];
    nomi.nomi_f[posizione + 5] = parlante[1];
}

}  // namespace durate
