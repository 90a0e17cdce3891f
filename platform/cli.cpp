#include "platform/cli.hpp"

#include <cstring>
#include <exception>
#include <optional>

namespace platform {

namespace {

void print_usage(std::FILE* stream, const ProgramInfo& info) {
    std::fprintf(stream,
                 "Uso: %s\n%s\n"
                 "  -h, --help   mostra questo aiuto\n"
                 "  --version    mostra la versione\n",
                 info.name, info.usage);
}

// The exit status when the arguments settle the run; nothing when the body
// is to run.
std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                                    std::FILE* err) {
    if (argc <= 1) {
        return std::nullopt;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage(out, info);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "%s %s\n", info.name, info.version);
        return 0;
    }
    print_usage(err, info);
    return 2;
}

}  // namespace

int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    if (const std::optional<int> status =
            handle_arguments(argc, argv, info, streams.out, streams.err)) {
        return *status;
    }
    try {
        return body(streams.in, streams.out);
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
