// durate: for an utterance type (asked for, given as arguments, or every
// type present) reads the label files of its speakers and repetitions from
// the current directory and writes their segment durations into the type's
// duration table.
#include <cstdio>

#include "durate/esegui.hpp"
#include "platform/cli.hpp"

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, durate::info, durate::esegui_programma,
                              {stdin, stdout, stderr});
}
