/*
 * Decoding takes a sequence's length from its lead byte and then checks the bytes that follow;
 * encoding picks one to four bytes by the size of the code point. The two functions share no
 * state.
 */
#include "textgrid/utf8.hpp"

namespace textgrid {

std::vector<char32_t> punti_codice(std::string_view testo) {
    std::vector<char32_t> punti;
    for (std::size_t i = 0; i < testo.size();) {
        const auto primo = static_cast<unsigned char>(testo[i]);
        // The tests run from the highest lead byte down, since 0xF0 would also pass the test for
        // 0xE0. A stray continuation byte (0x80 to 0xBF) gets length 1.
        const std::size_t lunghezza = primo < 0x80    ? 1
                                      : primo >= 0xF0 ? 4
                                      : primo >= 0xE0 ? 3
                                      : primo >= 0xC0 ? 2
                                                      : 1;
        // Keeps the payload bits of the lead byte: for C3 A9 the mask is 0x1F, leaving 3, and 3 <<
        // 6 | 0x29 gives 0xE9.
        char32_t punto = lunghezza == 1 ? primo : primo & (0x3F >> (lunghezza - 1));
        bool valido = i + lunghezza <= testo.size();
        for (std::size_t k = 1; valido && k < lunghezza; ++k) {
            const auto seguente = static_cast<unsigned char>(testo[i + k]);
            valido = (seguente & 0xC0) == 0x80;
            punto = punto << 6 | (seguente & 0x3F);
        }
        punti.push_back(valido ? punto : primo);
        // After a broken sequence only one byte is passed, so the next is read afresh: C3 41 gives
        // 0xC3, then 'A'.
        i += valido ? lunghezza : 1;
    }
    return punti;
}

void aggiungi_utf8(std::string& testo, std::uint32_t punto) {
    if (punto < 0x80) {
        testo += static_cast<char>(punto);
    } else if (punto < 0x800) {
        testo += static_cast<char>(0xC0 | (punto >> 6));
        testo += static_cast<char>(0x80 | (punto & 0x3F));
    } else if (punto < 0x10000) {
        testo += static_cast<char>(0xE0 | (punto >> 12));
        testo += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        testo += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        testo += static_cast<char>(0xF0 | (punto >> 18));
        testo += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
        testo += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        testo += static_cast<char>(0x80 | (punto & 0x3F));
    }
}

}  // namespace textgrid
