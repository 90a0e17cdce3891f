#include "platform/cli.hpp"

#include <exception>
#include <optional>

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
    std::fprintf(err, "%s: %s\n\n", info.name, reason.c_str());
    print_usage(err, info);
    return 2;
}

int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    const std::vector<std::string> args(argv + 1, argv + argc);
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

}  // namespace platform
