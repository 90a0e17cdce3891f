// Console services of both programs: clearing the screen before each step,
// and waiting for a key so that the operator can read a full screen.
#pragma once

#include <cstdio>

namespace platform {

// Prints on `stream` as fprintf does, unless `stream` is null: where a
// program's progress is not wanted, its printers get no stream for it.
void print_on(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Clears the screen: writes ESC[H ESC[2J and flushes, but only when `out`
// is a terminal and VCV_NO_CLEAR is not 1; into a file or a pipe nothing is
// written.
void clear_screen(std::FILE* out);

// Prints "Premere un tasto per continuare . . ." and waits for one key.
// When `in` is a terminal a single keypress is enough (the terminal settings
// are restored afterwards); otherwise one byte is read. At the end of the
// input, with no input at all, or once an interruption has come
// (platform/interruption), it goes on at once. Then a line end.
void pause(std::FILE* out, std::FILE* in);

}  // namespace platform
