// Arbitrary bytes as a recording to segment: the first byte picks the
// word's type (one of each manner) and whether the recording is a session
// of one to three such words; the rest are the 10 kHz samples, two bytes
// each, little-endian. Whatever the samples, a recording is segmented or
// refused with a reason, and the boundaries of every word segmented are in
// order within the recording, each with a finite, non-negative error.
#include <cmath>
#include <cstdint>
#include <vector>

#include "corpus/tipi.hpp"
#include "fuzz_support.hpp"
#include "segmentazione/segmentazione.hpp"

namespace {

void controlla(const segmentazione::ConfiniTrovati& c, double durata) {
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (!(c[k].tempo >= 0.0 && c[k].tempo <= durata)) {
            fuzz::fail("a boundary outside the recording");
        }
        if (k > 0 && !(c[k - 1].tempo < c[k].tempo)) {
            fuzz::fail("boundaries out of order");
        }
        if (!std::isfinite(c[k].incertezza) || c[k].incertezza < 0.0) {
            fuzz::fail("an error that is not a finite, non-negative time");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static const char* const nomi[] = {"apa", "assa", "az^a", "amma", "ala", "ara"};
    const std::optional<corpus::Tipo> tipo = corpus::analizza_tipo(nomi[data[0] % 6]);
    if (!tipo) {
        fuzz::fail("a type of the list is not a type");
    }
    std::vector<std::int16_t> campioni;
    for (std::size_t k = 1; k + 1 < size; k += 2) {
        campioni.push_back(static_cast<std::int16_t>(data[k] | (data[k + 1] << 8)));
    }
    const double durata = static_cast<double>(campioni.size()) / 10000.0;
    const std::size_t parole = data[0] / 64;  // 0: one recording, 1 to 3: a session
    if (parole == 0) {
        if (const auto c = segmentazione::segmenta(campioni, *tipo)) {
            controlla(c->confini, durata);
        }
    } else if (const auto tutte = segmentazione::segmenta_sessione(
                   campioni, std::vector<corpus::Tipo>(parole, *tipo))) {
        if (tutte->size() != parole) {
            fuzz::fail("a session with another number of words than its list");
        }
        for (std::size_t k = 0; k < tutte->size(); ++k) {
            controlla((*tutte)[k].confini, durata);
            if (k > 0 && !((*tutte)[k - 1].confini[3].tempo <= (*tutte)[k].confini[0].tempo)) {
                fuzz::fail("the words of a session out of order");
            }
        }
    }
    return 0;
}
