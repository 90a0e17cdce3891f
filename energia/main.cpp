// energia: takes every signal file (.SIG) of the current directory as one
// utterance, reads its label file (.KEY), signal file and spectrum file
// (.FFT), and appends one row of energy levels per utterance to the table
// "Energie.txt". After every 18th utterance it waits for a key.
#include <cstdio>

#include "energia/esegui.hpp"
#include "platform/cli.hpp"

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, energia::info, energia::esegui_programma,
                              {stdin, stdout, stderr});
}
