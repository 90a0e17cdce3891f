// The utterance types of the study and their grammar. A type is written
// vowel, consonant part, the same vowel (apa, appa, ascia, esce, az^a):
// the names durate builds from its three answers. The consonant part is the
// consonant, doubled when geminate; "sci" after a or u and "sc" after any
// other vowel for the consonant sc; and "z^" for z. The spoken word of a
// type writes z^ as zz (az^a is said azza).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corpus {

// How the consonant is produced.
enum class Modo { occlusiva, fricativa, affricata, nasale, laterale, vibrante };

// The manner's name, as the tables write it: "occlusiva", "fricativa",
// "affricata", "nasale", "laterale", "vibrante".
const char* nome_modo(Modo modo);

struct Tipo {
    std::string nome;        // apa, appa, ascia, az^a
    char vocale1 = 0;        // the first vowel
    std::string consonante;  // the consonant part: p, pp, sci, z^
    char vocale2 = 0;        // the second vowel
    Modo modo = Modo::occlusiva;
    bool geminata = false;  // the consonant is doubled (pp, ss); sc and sci count as
                            // geminate, since Italian says them long between vowels
};

// The consonant part that the answers give: consonant bytes `c1` and `c2`
// (c2 only tells sc apart), after vowel `vocale`, geminate or not.
std::string parte_consonantica(char vocale, char c1, char c2, bool geminata);

// True when some answers of durate give the type `tipo`, in small letters.
bool tipo_costruibile(const std::string& tipo);

// The type `nome` taken apart: a type durate builds whose consonant is one
// of the study's (p b t d k g c, f v s sc, z, m n, l, r). Nothing for any
// other name.
std::optional<Tipo> analizza_tipo(const std::string& nome);

// The consonant itself, as durate's answers name it: p for apa and appa,
// sc for ascia and esce, z for az^a.
std::string consonante_di(const Tipo& tipo);

// The singleton type of a geminate one (appa gives apa); every other type
// is its own.
std::string forma_scempia(const std::string& tipo);

// The spoken word of a type: z^ written as zz (az^a gives azza).
std::string parola_di(const std::string& tipo);

// The type of a spoken word: zz written as z^ (azza gives az^a).
std::string tipo_di_parola(const std::string& parola);

// The study type that `testo` names, as the type or as its spoken word, in
// any letter case (az^a, azza and AZZA give az^a); nothing for any other.
std::optional<Tipo> tipo_o_parola(const std::string& testo);

// The types of a list on a command line ("apa,azza,ata"), each a type or
// its spoken word as tipo_o_parola takes it; nothing when one is neither.
std::optional<std::vector<Tipo>> tipi_elencati(const std::string& elenco);

}  // namespace corpus
