// vcv: brings a phonetician's recordings (sound files and TextGrids) into
// the corpus that durate and energia read, checks it, exports it back and
// draws it.
#include <cstdio>

#include "platform/cli.hpp"
#include "vcv/vcv.hpp"

int main(int argc, char** argv) {
    return platform::run_main(argc, argv, vcv::info, vcv::esegui, {stdin, stdout, stderr});
}
