/*
 * Sends a command's messages to its two streams, flushing the output stream before each message on
 * the error stream.
 */
#include "platform/report.hpp"

#include "platform/ascii.hpp"
#include "platform/interruption.hpp"

namespace platform {

void Report::line(const std::string& text) const {
    print_whole_line(out_, text);
}

void Report::error(const std::string& text) const {
    std::fflush(out_);
    std::fprintf(err_, "%s: %s\n", prefix_.c_str(), text.c_str());
    std::fflush(err_);
}

void Report::about(const std::string& file, const std::string& text) const {
    std::fflush(out_);
    std::fprintf(err_, "%s: %s\n", printable(file).c_str(), text.c_str());
    std::fflush(err_);
}

// The status is the one interrupted_status gives, so it is 0 if no signal has come.
int Report::interrupted(const std::string& what) const {
    error("Interrotto: " + what);
    return interrupted_status();
}

}  // namespace platform
