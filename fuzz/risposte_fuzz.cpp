// Arbitrary bytes as the operator's answers, through reading, folding and
// the construction of all 18 label-file names and the table name. Every
// accepted name must be a bare name of the current directory with the shape
// the tool promises.
#include <cstdint>
#include <string>

#include "corpus/disegno.hpp"
#include "durate/risposte.hpp"
#include "fuzz_support.hpp"

namespace {

// An embedded NUL is refused because a std::string can hold one, while C file functions would end
// the name there.
bool nome_semplice(const std::string& nome) {
    return !nome.empty() && nome != "." && nome != ".." && nome.find('/') == std::string::npos &&
           nome.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* in = fuzz::open_bytes(data, size);
    durate::Risposte risposte;
    const bool lette = durate::leggi_risposte(in, risposte);
    std::fclose(in);
    if (!lette) {
        return 0;
    }
    for (const durate::Risposta* r : {&risposte.pvoc, &risposte.pcons, &risposte.pgem}) {
        // Index 4 is the fifth element: it must still be zero, so that four kept bytes are
        // followed by a terminator.
        if ((*r)[4] != 0) {
            fuzz::fail("an answer kept more than four bytes");
        }
    }
    durate::piega_risposte(risposte);
    if (!durate::nomi_sicuri(risposte)) {
        return 0;
    }
    durate::NomiTipo nomi = durate::costruisci_nomi(risposte);
    // Must come before the cast below, which would turn a negative shift into a huge length.
    if (nomi.shift < 0 || nomi.shift > 2) {
        fuzz::fail("shift out of range");
    }
    const auto lunghezza = static_cast<std::size_t>(nomi.shift);
    if (!nome_semplice(nomi.file_out) || nomi.file_out.size() != 7 + lunghezza ||
        !nomi.file_out.ends_with(".DUR")) {
        fuzz::fail("bad duration-table name");
    }
    for (int i = 0; i < 6; ++i) {
        for (int j = 1; j <= 3; ++j) {
            durate::imposta_pronuncia(nomi,
                                      corpus::parlanti_predefiniti[static_cast<std::size_t>(i)], j);
            const std::string& nome = nomi.nomi_f;
            // With shift 1 and j 2 the name has 11 characters: 0 to 3 shared with the table name,
            // '2' at 4, the speaker at 5 and 6, then ".KEY". The length is tested first, so the
            // later positions exist when they are read.
            if (!nome_semplice(nome) || nome.size() != 10 + lunghezza || !nome.ends_with(".KEY") ||
                nome.compare(0, 3 + lunghezza, nomi.file_out, 0, 3 + lunghezza) != 0 ||
                nome[3 + lunghezza] != static_cast<char>('0' + j) ||
                nome.compare(4 + lunghezza, 2,
                             corpus::parlanti_predefiniti[static_cast<std::size_t>(i)]) != 0) {
                fuzz::fail("bad label-file name");
            }
        }
    }
    return 0;
}
