// vcv: brings a phonetician's recordings (sound files and TextGrids) into
// the corpus that durate and energia read, and exports it back.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "vcv/vcv.hpp"

int main(int argc, char** argv) {
    try {
        return vcv::esegui(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
    } catch (const std::exception& errore) {
        std::fprintf(stderr, "vcv: errore interno: %s\n", errore.what());
    } catch (...) {
        std::fprintf(stderr, "vcv: errore interno\n");
    }
    return 1;
}
