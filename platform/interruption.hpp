// An interruption (Ctrl-C, a terminal closed, a polite kill) asked for, not
// obeyed at once: the first SIGINT, SIGTERM or SIGHUP only sets a flag, so
// that the work in hand (a group of files being written) ends whole and no
// new work starts; a second one ends the program as usual.
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

// Starts watching for the signals.
void watch_interruptions();

// True once one of the signals has come.
bool interrupted();

// The exit status of a program stopped by the signal that came, as a shell
// gives it to one the signal ended: 128 + its number (130 for Ctrl-C, 143
// for SIGTERM, 129 for SIGHUP); 0 when none has come.
int interrupted_status();

// Writes `line` and a line end on `out`, after what it holds already, and
// true when all of it went out. A write the signal cuts short is taken up
// where it stopped: stdio alone would drop a line whose write the signal
// interrupted, and a report must not lose a line of work that was done.
bool print_whole_line(std::FILE* out, std::string_view line);

// The error (an errno value) of a line print_whole_line could not write on
// standard output or error, `out`; 0 when every one was written.
int whole_line_error(std::FILE* out);

}  // namespace platform
