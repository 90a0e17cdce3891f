// Letter case in file names: the tools match names ignoring ASCII letter
// case, so that apa1BK.KEY finds APA1BK.KEY in a corpus copied from a
// case-blind file system or named by hand. Only A-Z and a-z are folded;
// every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// An ASCII capital to its small letter; every other byte as it is.
char ascii_lower(char c);

// The text with every ASCII capital made small.
std::string to_lower_ascii(std::string text);

// True when the two texts are equal ignoring ASCII letter case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// True for an ASCII control byte (0 to 31, and 127): a tab or line end
// that would split a table's row, or a byte no terminal shows.
bool control_byte(char c);

// True when the text holds a control byte.
bool has_control_byte(std::string_view text);

// The text as it can be printed on one line: a tab as \t, a line feed as
// \n, any other control byte as \xHH.
std::string printable(const std::string& text);

// At most `limit` bytes of the text as printable shows it, "..." after
// when more was there: how a message quotes what a file holds.
std::string excerpt(const std::string& text, std::size_t limit);

}  // namespace platform
