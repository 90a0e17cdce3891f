// durate: asks for a vowel, a consonant and whether the consonant is
// geminate, then reads the 18 label files of that utterance type (six
// speakers, three repetitions each) from the current directory and writes
// their segment durations into the type's duration table.
#include <cstdio>

#include "durate/esegui.hpp"
#include "platform/cli.hpp"

namespace {

constexpr platform::ProgramInfo info = {
    "durate",
    "\n"
    "Calcola le durate dei segmenti (prima vocale, consonante, seconda vocale)\n"
    "delle 18 pronunce di un tipo VCV, leggendo i file .KEY della cartella\n"
    "corrente, e le scrive nella tabella <tipo>.DUR.\n"
    "Chiede vocale, consonante e se la consonante e' geminata (s/n).\n",
    VCV_VERSION,
};

}  // namespace

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, info, durate::esegui, {stdin, stdout, stderr});
}
