// Arbitrary bytes as a TextGrid file. The reader must stop with a grid or
// an error whose line lies within the file; a grid it accepts, written back
// in the long layout, must read back to the same tiers, of the same kinds,
// with the same labels and times.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/decimal.hpp"
#include "textgrid/textgrid.hpp"

namespace {

std::size_t righe(std::string_view byte) {
    std::size_t conta = 1;
    for (char c : byte) {
        conta += c == '\n' ? 1 : 0;
    }
    return conta;
}

void confronta(const textgrid::TextGrid& letta, const textgrid::TextGrid& riletta) {
    if (letta.livelli.size() != riletta.livelli.size() || letta.xmin != riletta.xmin ||
        letta.xmax != riletta.xmax) {
        fuzz::fail("the grid did not read back the same");
    }
    for (std::size_t k = 0; k < letta.livelli.size(); ++k) {
        const textgrid::Livello& a = letta.livelli[k];
        const textgrid::Livello& b = riletta.livelli[k];
        if (a.nome != b.nome || a.a_intervalli != b.a_intervalli ||
            a.intervalli.size() != b.intervalli.size()) {
            fuzz::fail("a tier did not read back the same");
        }
        for (std::size_t i = 0; i < a.intervalli.size(); ++i) {
            if (a.intervalli[i].xmin != b.intervalli[i].xmin ||
                a.intervalli[i].xmax != b.intervalli[i].xmax ||
                a.intervalli[i].testo != b.intervalli[i].testo) {
                fuzz::fail("an interval did not read back the same");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view byte(reinterpret_cast<const char*>(data), size);
    const platform::Result<textgrid::TextGrid> lettura = textgrid::leggi_textgrid(byte);
    if (!lettura) {
        // "riga N: atteso ...": UTF-16 holds two bytes a character, so its
        // lines are fewer still.
        const std::string& perche = lettura.reason();
        const std::size_t fine = perche.find(": atteso ");
        std::size_t riga = 0;
        if (!perche.starts_with("riga ") || fine == std::string::npos ||
            !platform::parse_whole(perche.substr(5, fine - 5), std::size_t{1}, righe(byte), riga) ||
            perche.size() == fine + std::string_view(": atteso ").size()) {
            fuzz::fail("an error names no line of the file");
        }
        return 0;
    }
    const platform::Result<textgrid::TextGrid> riletta =
        textgrid::leggi_textgrid(textgrid::scrivi_textgrid(*lettura));
    if (!riletta) {
        fuzz::fail("a written grid was refused");
    }
    confronta(*lettura, *riletta);
    return 0;
}
