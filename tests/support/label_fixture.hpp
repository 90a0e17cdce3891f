// Label files for the tests, in the layout the tools read: a heading and
// four frame pairs, a heading and four sample pairs, LF line ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace test_support {

struct Pair {
    unsigned inizio;
    unsigned fine;
};

// A label file whose sample block holds pair 0 from 0 to the first vowel's
// start and then the three given segments; the frame block holds the same
// boundaries divided by 128.
inline std::string label_file(const std::array<Pair, 3>& segments,
                              const std::string& line_end = "\n") {
    auto line = [&](unsigned a, unsigned b) {
        return std::to_string(a) + " " + std::to_string(b) + line_end;
    };
    std::string text = "frames" + line_end + line(0, segments[0].inizio / 128);
    for (const Pair& p : segments) {
        text += line(p.inizio / 128, p.fine / 128);
    }
    text += "campioni" + line_end + line(0, segments[0].inizio);
    for (const Pair& p : segments) {
        text += line(p.inizio, p.fine);
    }
    return text;
}

}  // namespace test_support
