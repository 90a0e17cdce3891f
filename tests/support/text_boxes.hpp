// The labels of a picture as boxes, read back from its SVG text, for the
// tests that check that no two labels overlap. A text that reads upwards
// (rotated by -90 degrees) takes a box turned likewise.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "grafici/svg.hpp"

namespace test_support {

struct Label {
    std::string text;
    grafici::Riquadro box;
};

inline std::string xml_text(std::string text) {
    for (const auto& [entity, character] : std::map<std::string, std::string>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

inline std::string attribute(const std::string& element, const std::string& name) {
    std::smatch found;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(element, found, pattern) ? found[1].str() : "";
}

inline std::vector<Label> labels_of(const std::string& svg) {
    std::vector<Label> labels;
    const std::regex text_element("<text([^>]*)>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_element);
         it != std::sregex_iterator(); ++it) {
        const std::string element = (*it)[1].str();
        const std::string text = xml_text((*it)[2].str());
        const std::string style = attribute(element, "style");
        std::smatch size;
        const double font = std::regex_search(style, size, std::regex("font-size:([0-9.]+)px"))
                                ? std::stod(size[1].str())
                                : 12.0;
        const bool bold = style.find("font-weight:bold") != std::string::npos;
        const std::string anchor = attribute(element, "text-anchor");
        const double x = std::stod(attribute(element, "x"));
        const double y = std::stod(attribute(element, "y"));
        grafici::Riquadro box = grafici::riquadro_testo(
            x, y, text, font, bold, anchor.empty() ? std::string("start") : anchor);
        if (attribute(element, "transform").starts_with("rotate(-90")) {
            // Centred on (x, y) and turned: the text runs upwards, its
            // letters stand leftwards of the baseline.
            const double half = grafici::larghezza_testo(text, font, bold) / 2;
            box = {x - font, y - half, x + font / 4, y + half};
        }
        labels.push_back({text, box});
    }
    return labels;
}

// Every pair of labels whose boxes overlap, as "A / B"; empty when none do.
inline std::vector<std::string> overlapping_labels(const std::string& svg) {
    const std::vector<Label> labels = labels_of(svg);
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (grafici::si_sovrappongono(labels[i].box, labels[j].box)) {
                pairs.push_back(labels[i].text + " / " + labels[j].text);
            }
        }
    }
    return pairs;
}

}  // namespace test_support
