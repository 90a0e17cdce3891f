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

// The six speakers, in the order in which their label files are read.
inline constexpr std::array<const char*, 6> parlanti = {"BK", "OW", "RY", "FR", "HT", "JW"};

// Reads three words separated by white space, each of any length and kept cut
// to its first 4 bytes. False when the input ends before the third word.
bool leggi_risposte(std::FILE* in, Risposte& risposte);

// Folds the answers towards small letters: an answer whose first byte, read
// as a signed 8-bit number, is below 97 ('a') has 32 added to it (modulo 256);
// for the consonant, to its second byte too, when it has one.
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

// Builds both names for speaker index 0 and repetition 1 from the folded
// answers. The consonant part is the consonant, doubled when geminate; "sci"
// after 'a' or 'u' and "sc" after any other vowel for the consonant "sc"; and
// "z^" for 'z'.
NomiTipo costruisci_nomi(const Risposte& risposte);

// Writes repetition `j` (1 to 3) and the code of speaker `i` (0 to 5) into
// the label-file name, in place.
void imposta_pronuncia(NomiTipo& nomi, int i, int j);

}  // namespace durate
