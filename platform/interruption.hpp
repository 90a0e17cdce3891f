// An interruption (Ctrl-C, a terminal closed, a polite kill) asked for, not
// obeyed at once: the first SIGINT, SIGTERM or SIGHUP only sets a flag, so
// that the work in hand (a group of files being written) ends whole and no
// new work starts; a second one ends the program as usual.
#pragma once

namespace platform {

// Starts watching for the signals.
void watch_interruptions();

// True once one of the signals has come.
bool interrupted();

}  // namespace platform
