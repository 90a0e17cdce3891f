// Label files for the tests, in the layout the tools read: a heading and
// four frame pairs, a heading and four sample pairs.
#pragma once

#include "corpus/disegno.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct Pair {
    unsigned inizio;
    unsigned fine;
};

// A label file, pair by pair.
struct LabelFile {
    std::array<Pair, 4> frames;
    std::array<Pair, 4> samples;
    std::string separator = " ";  // between start and end
    std::string line_end = "\n";

    std::string text() const;

    // The sample block from five boundaries (pair 0 from the first to the
    // second, then the first vowel, the consonant and the second vowel); the
    // frame block holds the same boundaries divided by 128.
    static LabelFile from_bounds(const std::array<unsigned, 5>& bounds);
    // The same, from the three segments: pair 0 runs from 0 to the first
    // vowel's start.
    static LabelFile from_segments(const std::array<Pair, 3>& segments);
};

// The two blocks of the label file at `path`, as the tools read them; a
// test failure when it cannot be read.
LabelFile read_label(const std::string& path);

inline std::string label_file(const std::array<Pair, 3>& segments,
                              const std::string& line_end = "\n") {
    LabelFile label = LabelFile::from_segments(segments);
    label.line_end = line_end;
    return label.text();
}

// A well-formed label file whose pairs are the ones below, and those pairs
// as carica_key echoes them.
std::string sample_label(const std::string& line_end = "\n");
//   frames: 0 9, 9 16, 16 27, 27 34; samples: 0 1200, 1200 2150, 2150 3450, 3450 4400
extern const char* const sample_label_echo;

// Returns `text` with the first `from` replaced by `to`.
std::string replace_first(std::string text, const std::string& from, const std::string& to);

// The speaker codes in the order durate reads them, when no design says
// otherwise.
inline constexpr const auto& speakers = corpus::parlanti_predefiniti;

// The 18 label-file names of a type, in the order durate reads them
// (speaker by speaker, repetitions 1 to 3).
std::vector<std::string> label_names(const std::string& type, const std::string& extension);

// Writes the 18 label files of a type; the k-th (0 to 17) holds label(k).
void write_type_labels(const std::string& type, const std::function<std::string(unsigned)>& label,
                       const std::string& extension = ".KEY");

}  // namespace test_support
