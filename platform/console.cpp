#include "platform/console.hpp"

#include "platform/interruption.hpp"

#include <termios.h>
#include <unistd.h>
#include <cstdarg>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

bool is_terminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

// Reads one key from a terminal without waiting for a line end.
void read_one_key(int fd) {
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
        return;
    }
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) == 0) {
        unsigned char key = 0;
        ssize_t got = read(fd, &key, 1);
        (void)got;  // any outcome, a key or an error, ends the wait
        tcsetattr(fd, TCSANOW, &saved);
    }
}

}  // namespace

void print_on(std::FILE* stream, const char* format, ...) {
    if (stream == nullptr) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
}

void clear_screen(std::FILE* out) {
    const char* no_clear = std::getenv("VCV_NO_CLEAR");
    if (is_terminal(out) && !(no_clear != nullptr && std::string_view(no_clear) == "1")) {
        std::fputs("\x1b[H\x1b[2J", out);
        std::fflush(out);
    }
}

void pause(std::FILE* out, std::FILE* in) {
    std::fputs("Premere un tasto per continuare . . .", out);
    std::fflush(out);
    // An interruption that came before the wait ends it at once; one that
    // comes during it ends the read.
    if (in != nullptr && !interrupted()) {
        if (is_terminal(in)) {
            read_one_key(fileno(in));
        } else {
            std::fgetc(in);
        }
    }
    std::fputs("\n", out);
}

}  // namespace platform
