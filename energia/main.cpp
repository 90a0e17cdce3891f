// energia: takes every signal file (.SIG) of the current directory as one
// utterance, reads its label file (.KEY), signal file and spectrum file
// (.FFT), and appends one row of energy levels per utterance to the table
// "Energie.txt". After every 18th utterance it waits for a key.
#include <cstdio>

#include "energia/esegui.hpp"
#include "platform/cli.hpp"

namespace {

constexpr platform::ProgramInfo info = {
    "energia",
    "\n"
    "Per ogni file .SIG della cartella corrente legge i file .KEY, .SIG e .FFT\n"
    "della stessa pronuncia e scrive una riga di livelli di energia (dB) nella\n"
    "tabella Energie.txt. Dopo ogni 18 pronunce attende un tasto.\n",
    VCV_VERSION,
};

}  // namespace

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, info, energia::esegui, {stdin, stdout, stderr});
}
