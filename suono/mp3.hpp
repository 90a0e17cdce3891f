// Where the samples of an MP3 lie in each of its times (TempoMp3), from the
// facts of its MPEG stream that libmpg123 reads: how many samples its frames
// decode to, the samples per frame, and the encoder's delay and padding that
// the LAME tag records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.hpp"
#include "suono/suono.hpp"

namespace suono {

// The samples a recording is read as, counted on libsndfile's decoding:
// sample j is libsndfile's sample j + scarto, silence where that is before
// its first, and there are `frame` of them.
struct Finestra {
    std::int64_t scarto = 0;
    std::int64_t frame = 0;
};

// The samples of the MP3 `percorso` in the time `tempo`; why not, with the
// ways to go on, for TempoMp3::rifiuta, for a time the file cannot give, or
// when the stream cannot be read.
platform::Result<Finestra> finestra_mp3(const std::string& percorso, int frequenza, TempoMp3 tempo);

}  // namespace suono
