/*
 * Turns the operator's answers into file names. The answers arrive from a stream or as three words
 * and end up in the same zero-padded arrays; they must then be folded and checked, in that order,
 * before costruisci_nomi joins them into a type. Types already known enter at nomi_del_tipo, where
 * both routes meet.
 */
#include "durate/risposte.hpp"

#include <cstddef>

#include "corpus/disegno.hpp"
#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "platform/ascii.hpp"
#include "pronuncia/etichette.hpp"

namespace durate {

namespace {

using pronuncia::spazio_bianco;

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
        // Bytes past the fourth are read and dropped, so the rest of a long word isn't taken for
        // the next answer. The last element stays 0 as terminator.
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

unsigned char minuscola(unsigned char byte) {
    return static_cast<unsigned char>(platform::ascii_lower(static_cast<char>(byte)));
}

bool byte_sicuro(unsigned char byte) {
    return byte != 0 && byte != '/';
}

}  // namespace

// The arrays start zeroed and the copy stops one short of their end, so each word is terminated,
// even an empty one.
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
    const std::string consonante =
        corpus::parte_consonantica(v, static_cast<char>(risposte.pcons[0]),
                                   static_cast<char>(risposte.pcons[1]), risposte.pgem[0] == 's');
    return nomi_del_tipo(v + consonante + v);
}

NomiTipo nomi_del_tipo(const std::string& tipo) {
    // Two vowels and one consonant letter make three: apa gives 0, appa 1, ascia 2. A type needs
    // at least three characters.
    const auto shift = static_cast<std::int16_t>(tipo.size() - 3);
    NomiTipo nomi{"", tipo + ".DUR", shift};
    imposta_pronuncia(nomi, corpus::parlanti_predefiniti[0], 1);
    return nomi;
}

// The type is recovered from `file_out`, which must therefore be set before this call and keep its
// four-character ending.
void imposta_pronuncia(NomiTipo& nomi, const std::string& parlante, int j) {
    const std::string tipo = nomi.file_out.substr(0, nomi.file_out.size() - 4);
    nomi.nomi_f = corpus::nome_pronuncia({tipo, j, parlante}) + corpus::estensione_etichette;
}

}  // namespace durate
