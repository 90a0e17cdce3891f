#include "platform/cli.hpp"

#include <cstdio>
#include <cstring>
#include <exception>

namespace platform {

namespace {

void print_usage(std::FILE* out, const ProgramInfo& info) {
    std::fprintf(out, "Uso: %s\n%s", info.name, info.usage);
}

// Gives the exit status when the arguments settle it, or -1 to run the body.
int handle_arguments(int argc, char** argv, const ProgramInfo& info) {
    if (argc <= 1) {
        return -1;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage(stdout, info);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", info.name, info.version);
        return 0;
    }
    print_usage(stderr, info);
    return 2;
}

}  // namespace

int run_main(int argc, char** argv, const ProgramInfo& info, const std::function<int()>& body) {
    const int status = handle_arguments(argc, argv, info);
    if (status >= 0) {
        return status;
    }
    try {
        return body();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "\nErrore interno: %s\n", error.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "\nErrore interno.\n");
    }
    return -1;
}

}  // namespace platform
