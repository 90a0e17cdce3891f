// The durations tool's run: the dialogue, the names, and the 18 rows of one
// utterance type.
#pragma once

#include <cstdint>
#include <cstdio>

namespace durate {

// Clears the screen, prints the title and the prompt on `out`, reads the
// vowel, the consonant and the gemination answer from `in`, and appends the
// rows of the type's 18 label files (speakers BK, OW, RY, FR, HT, JW, each
// with repetitions 1 to 3) to its duration table, printing
// "\nLettura del file %s" before each. Gives 0 after
// "\nEsecuzione riuscita.\nFine.\n", or -1 at the first failure, after its
// message:
//   "\nRisposte incomplete: servono vocale, consonante e geminazione (s/n).\n"
//   "\nVocale o consonante non valida: non da' un nome di file.\n"
//   or a message of calcoladurate_e_appendi.
std::int16_t esegui(std::FILE* in, std::FILE* out);

}  // namespace durate
