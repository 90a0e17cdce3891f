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

bool sotto_la_a(unsigned char byte) {
    return static_cast<signed char>(byte) < 97;
}

unsigned char alza(unsigned char byte) {
    return static_cast<unsigned char>(byte + 32u);
}

bool byte_sicuro(unsigned char byte) {
    return byte != 0 && byte != '/';
}

}  // namespace

bool leggi_risposte(std::FILE* in, Risposte& risposte) {
    return leggi_parola(in, risposte.pvoc) && leggi_parola(in, risposte.pcons) &&
           leggi_parola(in, risposte.pgem);
}

void piega_risposte(Risposte& risposte) {
    Risposta& cons = risposte.pcons;
    if (sotto_la_a(cons[0])) {
        cons[0] = alza(cons[0]);
        if (cons[1] != 0) {
            cons[1] = alza(cons[1]);
        }
    }
    if (sotto_la_a(risposte.pvoc[0])) {
        risposte.pvoc[0] = alza(risposte.pvoc[0]);
    }
    if (sotto_la_a(risposte.pgem[0])) {
        risposte.pgem[0] = alza(risposte.pgem[0]);
    }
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
    std::int16_t shift = 0;
    if (g == 's') {
        consonante = {c1, c1};
        shift = 1;
    }
    if (c1 == 's' && c2 == 'c') {
        const bool con_i = v == 'a' || v == 'u';
        consonante = con_i ? "sci" : "sc";
        shift = con_i ? 2 : 1;
    }
    if (c1 == 'z') {
        consonante = "z^";
        shift = 1;
    }
    const std::string tipo = v + consonante + v;
    return NomiTipo{tipo + "1" + parlanti[0] + ".KEY", tipo + ".DUR", shift};
}

void imposta_pronuncia(NomiTipo& nomi, int i, int j) {
    const auto posizione = static_cast<std::size_t>(nomi.shift);
    nomi.nomi_f[posizione + 3] = static_cast<char>('0' + j);
    nomi.nomi_f[posizione + 4] = parlanti[static_cast<std::size_t>(i)][0];
    nomi.nomi_f[posizione + 5] = parlanti[static_cast<std::size_t>(i)][1];
}

}  // namespace durate
