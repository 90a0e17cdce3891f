// A check that a text is well-formed XML, for the tests of the pictures:
// one root element, every element closed in order, attribute values
// quoted, and & only as the start of an entity. Gives an empty string, or
// the first fault.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Scans once from left to right, keeping the names of open elements on a stack, and returns at the
// first fault. Outside tags each character is checked alone; a tag is taken whole, up to its
// closing >.
inline std::string xml_fault(const std::string& text) {
    std::vector<std::string> open;
    std::size_t roots = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '&') {
            const std::size_t end = text.find(';', at);
            const std::string entity =
                end == std::string::npos ? "" : text.substr(at, end - at + 1);
            // A missing semicolon leaves entity empty, which matches none of the five, so end is a
            // real position below.
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" &&
                entity != "&apos;") {
                return "bad entity at " + std::to_string(at);
            }
            at = end + 1;
            continue;
        }
        if (text[at] == '>') {
            return "stray > at " + std::to_string(at);
        }
        if (text[at] != '<') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        char quote = 0;
        for (; end < text.size() && (quote != 0 || text[end] != '>'); ++end) {
            if (text[end] == '"' || text[end] == '\'') {
                // A quote is closed only by its own kind, so in a="x'>y" neither the apostrophe
                // nor the > ends anything.
                quote = quote == 0 ? text[end] : (quote == text[end] ? 0 : quote);
            } else if (text[end] == '<' && quote == 0) {
                return "< inside a tag at " + std::to_string(end);
            }
        }
        if (end >= text.size()) {
            return "unclosed tag at " + std::to_string(at);
        }
        const std::string tag = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.starts_with('?')) {
            continue;
        }
        // The search starts at 1 to step over the slash of a closing tag: "/g" gives "g", "rect/"
        // gives "rect". With no delimiter the count is huge and substr stops at the end.
        const std::string name =
            tag.substr(tag.starts_with('/') ? 1 : 0,
                       tag.find_first_of(" \t\n/", 1) - (tag.starts_with('/') ? 1 : 0));
        if (tag.starts_with('/')) {
            if (open.empty() || open.back() != name) {
                return "</" + name + "> closes nothing open";
            }
            open.pop_back();
        } else if (!tag.ends_with('/')) {
            // Only an element met with the stack empty is a root.
            roots += open.empty() ? 1 : 0;
            open.push_back(name);
        } else {
            roots += open.empty() ? 1 : 0;
        }
    }
    if (!open.empty()) {
        return "<" + open.back() + "> is never closed";
    }
    // An empty text ends here, with "0 root elements".
    return roots == 1 ? "" : std::to_string(roots) + " root elements";
}

}  // namespace test_support
