// Arbitrary bytes as a recording to import: a header of `testata` bytes
// describes the sound file (its rate, channels and frames, or that it cannot
// be read) and the options of vcv importa (margin, tolerance, channel, the
// segment tier, the vowels, a session or one utterance); the rest is the
// TextGrid. Every utterance the plan would make must be cut within the
// recording's 10 kHz samples, no longer than a label file can number, with
// every boundary within the cut and V1, C and V2 in order.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "importazione/importazione.hpp"
#include "pronuncia/formato.hpp"

namespace {

constexpr std::size_t testata = 16;

// Takes the header's bytes from the front, little-endian.
class Testata {
  public:
    explicit Testata(const std::uint8_t* data) : data_(data) {}

    std::uint64_t intero(std::size_t byte) {
        std::uint64_t valore = 0;
        for (std::size_t k = 0; k < byte; ++k) {
            valore |= static_cast<std::uint64_t>(data_[pos_++]) << (8 * k);
        }
        return valore;
    }

    // A fraction of `massimo`, from two bytes.
    double frazione(double massimo) { return static_cast<double>(intero(2)) / 65535.0 * massimo; }

  private:
    const std::uint8_t* data_;
    std::size_t pos_ = 0;
};

// The header of a sound file as suono::leggi_info can give it: a positive
// rate up to 768 kHz, 1 to 8 channels, up to 2^40 frames.
platform::Result<suono::Info> info_da(Testata& t, bool leggibile) {
    suono::Info info;
    info.frequenza = static_cast<int>(1 + t.intero(3) % 768000);
    info.canali = static_cast<int>(1 + t.intero(1) % 8);
    info.frame = static_cast<std::int64_t>(t.intero(5));
    if (!leggibile) {
        return platform::Result<suono::Info>::failure("suono non leggibile");
    }
    return info;
}

importazione::Opzioni opzioni_da(Testata& t, std::uint8_t scelte) {
    importazione::Opzioni opzioni;
    opzioni.margine = t.frazione(importazione::margine_massimo);
    opzioni.tolleranza = t.frazione(importazione::margine_massimo) * (scelte & 2 ? 1.0 : 1e-3);
    opzioni.canale = static_cast<int>(t.intero(1) % 10);
    if (scelte & 4) {
        opzioni.livello = "phones";
    }
    if (scelte & 8) {
        opzioni.vocali = textgrid::Vocali("aeiouxy");
    }
    if (scelte & 16) {
        opzioni.parole = "words";
        opzioni.parlante = "BK";
        opzioni.tipi = {{"apa", "apa"}, {"ata", "ata"}, {"assa", "assa"}, {"ascia", "ascia"}};
    }
    return opzioni;
}

void controlla(const importazione::PronunciaCollocata& p, std::int64_t totale) {
    const std::int64_t lunghezza = p.taglio.fine - p.taglio.inizio;
    if (p.taglio.inizio < 0 || lunghezza < 0 || p.taglio.fine > totale) {
        fuzz::fail("a cut lies outside the recording");
    }
    if (lunghezza > static_cast<std::int64_t>(pronuncia::max_campioni)) {
        fuzz::fail("a cut is longer than a label file can number");
    }
    for (std::size_t k = 0; k < p.confini.size(); ++k) {
        const pronuncia::Coppia& c = p.confini[k];
        if (c.inizio > c.fine || c.fine > lunghezza) {
            fuzz::fail("a boundary lies outside the cut");
        }
        if (k > 1 && c.inizio < p.confini[k - 1].fine) {
            fuzz::fail("V1, C and V2 are out of order");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < testata) {
        return 0;
    }
    Testata t(data);
    const auto scelte = static_cast<std::uint8_t>(t.intero(1));
    const platform::Result<suono::Info> info = info_da(t, (scelte & 1) == 0);
    const importazione::Opzioni opzioni = opzioni_da(t, scelte);
    const std::string_view textgrid(reinterpret_cast<const char*>(data) + testata, size - testata);
    const importazione::Piano piano = importazione::pianifica(
        opzioni, {"registrazione.wav", "registrazione.TextGrid"}, textgrid, info);
    for (const importazione::PronunciaCollocata& p : piano.pronunce) {
        if (!p.rifiuto) {
            controlla(p, suono::campioni_corpus(*info));
        }
    }
    return 0;
}
