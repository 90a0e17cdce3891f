// The operator's three answers (vowel, consonant, geminate or not) and the
// names they give: the 18 label files of the utterance type and its
// duration table.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace durate {

// One answer: its first 4 bytes and a terminator; unused bytes are 0.
using Risposta = std::array<unsigned char, 5>;

struct Risposte {
    Risposta pvoc{};   // the vowel
    Risposta pcons{};  // the consonant
    Risposta pgem{};   // the gemination answer, 's' for geminate
};

// The answers given as three words, each kept cut to its first 4 bytes.
Risposte risposte_da(const std::array<std::string, 3>& parole);

// Reads three words separated by white space, each of any length and kept cut
// to its first 4 bytes. False when the input ends before the third word.
bool leggi_risposte(std::FILE* in, Risposte& risposte);

// Folds the four bytes that build the names (the vowel's first byte, the
// consonant's first two and the gemination answer's first) to small letters:
// each that is an ASCII capital A-Z becomes its small letter, independently
// of the others; every other byte stays as it is.
void piega_risposte(Risposte& risposte);

// False when the folded vowel or consonant would put a NUL or a '/' into the
// built names, which would then name another file or one outside the
// current directory.
bool nomi_sicuri(const Risposte& risposte);

struct NomiTipo {
    std::string nomi_f;    // label-file name, e.g. appa1BK.KEY
    std::string file_out;  // duration-table name, e.g. appa.DUR
    std::int16_t shift;    // letters by which the consonant part exceeds one
};

// Builds both names for the first speaker of the default design and
// repetition 1 from the folded answers: the type is the vowel, the
// consonant part the answers give (corpus::parte_consonantica) and the
// vowel.
NomiTipo costruisci_nomi(const Risposte& risposte);

// Both names of the type `tipo` (apa, az^a, ascia: vowel, consonant part,
// vowel) for the first speaker and repetition 1.
NomiTipo nomi_del_tipo(const std::string& tipo);

// Sets the label-file name to repetition `j` (1 to 9) of speaker `parlante`.
void imposta_pronuncia(NomiTipo& nomi, const std::string& parlante, int j);

}  // namespace durate
