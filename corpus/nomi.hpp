// Utterance names: type + repetition digit + speaker code (apa2OW,
// az^a1LP), the base name of an utterance's .KEY, .SIG and .FFT files. They
// are built and taken apart here only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "corpus/tipi.hpp"

namespace corpus {

// The extensions of an utterance's three files, as the tools build them:
// its label, signal and spectrum file (found case-blind).
inline constexpr const char* estensione_etichette = ".KEY";
inline constexpr const char* estensione_segnale = ".SIG";
inline constexpr const char* estensione_spettro = ".FFT";

struct NomePronuncia {
    std::string tipo;      // in small letters
    int ripetizione = 0;   // 1 to 9
    std::string parlante;  // as the design writes it
};

// The longest name an utterance's files can have, in bytes: their
// temporaries add some fifty to it, and a file name holds 255 at most.
inline constexpr std::size_t nome_massimo = 200;

// True for a name an utterance's files can have: not empty, not beginning
// with '.' (energia and vcv verifica pass over such files), with no '/' and
// no control byte (a table row would split or gain a column), and no
// longer than nome_massimo.
bool nome_utilizzabile(const std::string& nome);

// Why a recording's base name can give no utterance's or TextGrid's name
// (nome_utilizzabile is false), as every command says it.
std::string nome_non_utilizzabile(const std::string& nome);

// The name, type + digit + speaker (apa2OW).
std::string nome_pronuncia(const NomePronuncia& parti);

// The utterances of `tipo` the design has, in the order of a table's rows:
// for each speaker in the design's order, repetitions 1 to its number.
std::vector<NomePronuncia> righe_del_disegno(const std::string& tipo, const Disegno& disegno);

// The parts of a name as durate builds it, matched case-blind like every
// name: a type some answers give, one digit from 1 to 9, a speaker code.
// Nothing for any other name.
std::optional<NomePronuncia> scomponi_nome(const std::string& nome);

// The utterance of a recording's base name that reads as a study type (the
// type or its spoken word, in any letter case), one digit from 1 to 9 and a
// speaker code, with the type as durate builds it: AZZA1AN gives az^a 1 AN.
// Nothing for any other name.
std::optional<NomePronuncia> nome_di_registrazione(const std::string& nome);

// The type of the utterance a name names: of scomponi_nome's parts for an
// utterance's name, of nome_di_registrazione's for a recording's base name;
// nothing for any other name.
std::optional<Tipo> tipo_del_nome(const std::string& nome);
std::optional<Tipo> tipo_della_registrazione(const std::string& nome);

// The utterance name that a recording's base name means when it writes a
// study type's consonant in a form durate never builds, the affricate as
// one z or sc without its i (aza1AN gives az^a1AN, asca2BK gives
// ascia2BK). Nothing for any other name.
std::optional<std::string> nome_inteso(const std::string& nome);

// The repetition written in a name that reads as a study type, a number
// and a speaker code, when that number is not one digit from 1 to 9
// (apa10BK, apa0BK gives "10", "0"): durate never builds such a name.
// Nothing for any other name.
std::optional<std::string> ripetizione_fuori_misura(const std::string& nome);

// The same, within `disegno`: a speaker of the design (given as the design
// writes it) and a repetition up to its number. Nothing for any other name.
std::optional<NomePronuncia> scomponi_nome(const std::string& nome, const Disegno& disegno);

}  // namespace corpus
