// Numbers written as text and read back: the shortest decimal that reads
// back to the same double, as the TextGrids and the label files' headings
// hold times.
#pragma once

#include <string>

namespace platform {

// "0.25", "2", "0.1234": at most 17 significant digits.
std::string shortest_decimal(double value);

}  // namespace platform
