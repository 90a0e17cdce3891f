/*
 * Builds label files as text, writes them in sets and reads them back as number pairs. A LabelFile
 * is filled from boundaries or segments, its separator and line end can then be changed, and
 * text() turns it into the bytes a test stores. Reading goes through the parser of pronuncia, so
 * tests see the pairs as that parser does.
 */
#include "support/label_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "pronuncia/etichette.hpp"
#include "support/test_support.hpp"

namespace test_support {

LabelFile read_label(const std::string& path) {
    LabelFile label{};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    // EXPECT does not stop the function, so a missing file must return here, with zeroed pairs,
    // before the parser gets a null stream.
    if (file == nullptr) {
        return label;
    }
    pronuncia::LetturaTesto testo(file);
    pronuncia::SegmentiMat segmenti{};
    EXPECT_TRUE(pronuncia::leggi_blocchi(testo, segmenti, nullptr)) << path;
    std::fclose(file);
    for (std::size_t k = 0; k < 4; ++k) {
        label.frames[k] = {segmenti[pronuncia::frames][k].inizio,
                           segmenti[pronuncia::frames][k].fine};
        label.samples[k] = {segmenti[pronuncia::campioni][k].inizio,
                            segmenti[pronuncia::campioni][k].fine};
    }
    return label;
}

std::string LabelFile::text() const {
    std::string text;
    auto block = [&](const char* heading, const std::array<Pair, 4>& pairs) {
        text += heading + line_end;
        for (const Pair& p : pairs) {
            text += std::to_string(p.inizio) + separator + std::to_string(p.fine) + line_end;
        }
    };
    block("frames", frames);
    block("campioni", samples);
    return text;
}

// The division drops the remainder: sample 2150 falls in frame 16, since 2150 / 128 = 16.8.
LabelFile LabelFile::from_bounds(const std::array<unsigned, 5>& bounds) {
    LabelFile label{};
    for (std::size_t k = 0; k < 4; ++k) {
        label.samples[k] = {bounds[k], bounds[k + 1]};
        label.frames[k] = {bounds[k] / 128, bounds[k + 1] / 128};
    }
    return label;
}

LabelFile LabelFile::from_segments(const std::array<Pair, 3>& segments) {
    // This call serves for pair 0 alone, from 0 to the first segment's start; the loop overwrites
    // the other three pairs. Segments keep their own ends, so gaps between them survive.
    LabelFile label = from_bounds({0, segments[0].inizio, 0, 0, 0});
    for (std::size_t k = 0; k < 3; ++k) {
        label.samples[k + 1] = segments[k];
        label.frames[k + 1] = {segments[k].inizio / 128, segments[k].fine / 128};
    }
    return label;
}

std::string sample_label(const std::string& line_end) {
    // The frames are spelled out because from_bounds would give 26 for sample 3450, where this
    // label has 27.
    LabelFile label{{Pair{0, 9}, {9, 16}, {16, 27}, {27, 34}},
                    {Pair{0, 1200}, {1200, 2150}, {2150, 3450}, {3450, 4400}}};
    label.line_end = line_end;
    return label.text();
}

const char* const sample_label_echo =
    "0\t9\n9\t16\n16\t27\n27\t34\n0\t1200\n1200\t2150\n2150\t3450\n3450\t4400\n";

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
    // `from` must occur in the text: otherwise find gives npos and replace throws
    // std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<std::string> label_names(const std::string& type, const std::string& extension) {
    std::vector<std::string> names;
    // Name k belongs to speaker k / 3 and repetition k % 3 + 1, so k = 7 is the third speaker's
    // second repetition.
    for (const char* speaker : speakers) {
        for (int repetition = 1; repetition <= 3; ++repetition) {
            names.push_back(type + std::to_string(repetition) + speaker + extension);
        }
    }
    return names;
}

void write_type_labels(const std::string& type, const std::function<std::string(unsigned)>& label,
                       const std::string& extension) {
    unsigned k = 0;
    for (const std::string& name : label_names(type, extension)) {
        write_file(name, label(k++));
    }
}

}  // namespace test_support
