// UTF-8, both ways: code points read from UTF-8 text, and a code point
// written as UTF-8. The TextGrid reader converts UTF-16 through it, and the
// vowels' letters are matched as code points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textgrid {

// The code points of UTF-8 `testo`; a byte that starts no valid sequence
// stands for itself.
std::vector<char32_t> punti_codice(std::string_view testo);

// Appends code point `punto` to `testo` as UTF-8.
void aggiungi_utf8(std::string& testo, std::uint32_t punto);

}  // namespace textgrid
