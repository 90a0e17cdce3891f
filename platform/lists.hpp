// Lists written as one word, such as the speakers "LP,PC" of an option or
// of the design file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The items of `text` between the separators; "a,,b" has an empty second
// item and "" one empty item.
std::vector<std::string> split(const std::string& text, char separator);

// The items with `separator` between them.
std::string join(const std::vector<std::string>& items, const std::string& separator);

// `text` without the bytes of `edges` at either end (empty when it holds
// nothing else).
std::string_view trim(std::string_view text, std::string_view edges);

}  // namespace platform
