#include "platform/cli.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/interruption.hpp"

namespace platform {

namespace {

// The exit status when the arguments settle the run; nothing when the body
// is to run.
std::optional<int> handle_arguments(const std::vector<std::string>& args, const ProgramInfo& info,
                                    std::FILE* out) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        print_usage(out, info);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fprintf(out, "%s %s\n", info.name, info.version);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

void print_usage(std::FILE* stream, const ProgramInfo& info) {
    std::fprintf(stream,
                 "Uso: %s%s\n%s\n"
                 "  -h, --help   mostra questo aiuto\n"
                 "  --version    mostra la versione\n",
                 info.name, info.synopsis, info.usage);
}

int bad_usage(const ProgramInfo& info, const std::string& reason, std::FILE* err) {
    std::fprintf(err, "%s: %s\nUsa %s --help\n", info.name, reason.c_str(), info.name);
    return 2;
}

namespace {

// True when `a` becomes `b` by adding, dropping or changing one letter.
bool one_edit_apart(const std::string& a, const std::string& b) {
    const std::string_view shorter = a.size() <= b.size() ? a : b;
    const std::string_view longer = a.size() <= b.size() ? b : a;
    if (a == b || longer.size() - shorter.size() > 1) {
        return false;
    }
    std::size_t k = 0;
    while (k < shorter.size() && shorter[k] == longer[k]) {
        ++k;
    }
    // Past the first difference the rest must match: after the changed
    // letter, or after the letter the longer one adds.
    const std::size_t after = shorter.size() == longer.size() ? k + 1 : k;
    return shorter.substr(std::min(after, shorter.size())) == longer.substr(k + 1);
}

}  // namespace

std::string suggestion(const std::string& word, const std::vector<std::string>& known) {
    std::vector<std::string> near;
    for (const std::string& k : known) {
        // Between names of two or three letters one edit is no likeness.
        if (word.size() > 3 && one_edit_apart(word, k)) {
            near.push_back(k);
        }
    }
    return near.size() == 1 ? " (forse " + near.front() + "?)" : "";
}

namespace {

int run_body(const std::vector<std::string>& args, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    if (const std::optional<int> status = handle_arguments(args, info, streams.out)) {
        return *status;
    }
    try {
        return body(args, streams);
    } catch (const std::exception& error) {
        std::fflush(streams.out);
        std::fprintf(streams.err, "\nErrore interno: %s\n", error.what());
    } catch (...) {
        std::fflush(streams.out);
        std::fprintf(streams.err, "\nErrore interno.\n");
    }
    return -1;
}

}  // namespace

int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    // Past a file size limit a write fails, and is reported as a full disk
    // is, instead of the signal ending the run with a row cut short.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run_body(args, info, body, streams);
    // Output that could not be written (a full disk, /dev/full) is a
    // failure: said on standard error, never a status of 0.
    errno = 0;
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out) != 0 ||
        whole_line_error(streams.out) != 0) {
        const int cause = errno != 0 ? errno : whole_line_error(streams.out);
        std::fprintf(streams.err, "%s: l'uscita standard non si scrive%s%s\n", info.name,
                     cause != 0 ? ": " : "", cause != 0 ? std::strerror(cause) : "");
        return status != 0 ? status : 1;
    }
    return status;
}

}  // namespace platform
