// The three segments of a VCV utterance, as labels, tables and pictures
// name them, and the TextGrid tiers this system writes.
#pragma once

#include <array>

namespace corpus {

// V1, C and V2: the labels of a TextGrid's segments, and their names in
// messages, tables and pictures.
inline constexpr std::array<const char*, 3> nomi_dei_segmenti = {"V1", "C", "V2"};

// The interval tier of V1, C and V2 that vcv segmenta and vcv esporta write.
inline constexpr const char* livello_dei_segmenti = "VCV";

// The tier of a session's words, one interval a word, that vcv segmenta
// and the recordings of mkcorpus write and vcv importa --parole reads.
inline constexpr const char* livello_delle_parole = "parole";

}  // namespace corpus
