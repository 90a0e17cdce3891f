// An open libsndfile file, closed by its owner: for suono's reading and its
// WAV writing. Not part of suono's interface.
#pragma once

#include <sndfile.h>

#include <memory>

namespace suono {

struct ChiudiSndfile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using FileSuono = std::unique_ptr<SNDFILE, ChiudiSndfile>;

}  // namespace suono
