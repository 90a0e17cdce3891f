/*
 * Splits, joins and trims byte strings and keeps no state; trim gives a view into its argument, so
 * the caller must keep that text alive while it uses the result.
 */
#include "platform/lists.hpp"

#include <algorithm>

namespace platform {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // With <= a separator at the very end still gives its empty last item: "a," has size 2, and
    // start 2 adds "".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string join(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k > 0 ? separator : "") + items[k];
    }
    return text;
}

std::string_view trim(std::string_view text, std::string_view edges) {
    const std::size_t start = text.find_first_not_of(edges);
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(edges) - start + 1);
}

}  // namespace platform
