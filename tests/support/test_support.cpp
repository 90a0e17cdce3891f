/*
 * Gives tests scratch directories, captured output, a file size cap and child processes to run
 * programs in. TempDir and FullDisk change state of the whole process (current directory,
 * RLIMIT_FSIZE, the SIGXFSZ action) and put it back in their destructors, so nested objects must
 * end in reverse order of creation. run_program wires three pipes to a forked child, lets exchange
 * move the bytes until both outputs close, and only then collects the exit status.
 */
#include "support/test_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

std::FILE* new_temp_stream() {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        throw std::runtime_error("tmpfile failed");
    }
    return file;
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vcv-test-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = name.data();
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Steps out before deleting; the error_code overloads keep failures from throwing out of a
    // destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

platform::Directory here() {
    return *platform::Directory::read(".");
}

void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + name);
    }
}

std::string read_file(const std::string& name) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // An empty part would match without ever advancing, hence the guard. Resuming past each match
    // makes "aa" count twice in "aaaa".
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

std::map<std::string, std::string> file_della_cartella(const std::string& dir) {
    std::map<std::string, std::string> file;
    for (const auto& voce : std::filesystem::directory_iterator(dir)) {
        file[voce.path().filename().string()] = read_file(voce.path().string());
    }
    return file;
}

bool file_exists(const std::string& name) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// file_ is declared after bytes_ and size_: initialised earlier, it would have their default
// values written over what open_memstream stores there.
Capture::Capture() : file_(open_memstream(&bytes_, &size_)) {
    if (file_ == nullptr) {
        throw std::runtime_error("open_memstream failed");
    }
}
Capture::~Capture() {
    std::fclose(file_);
    std::free(bytes_);
}
std::string Capture::text() const {
    // bytes_ and size_ are up to date only after a flush.
    std::fflush(file_);
    return std::string(bytes_, size_);
}

FullDisk::FullDisk(std::uint64_t bytes, bool ignore_signal)
    : ignored_(std::signal(SIGXFSZ, ignore_signal ? SIG_IGN : SIG_DFL)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit moves, capped by the hard one, so the destructor can raise it again
    // without privilege. The limit passes through fork and exec.
    limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(bytes), previous_.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}
FullDisk::~FullDisk() {
    // The limit goes first, so that no write meets it with the signal's earlier action restored.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, ignored_);
}

Input::Input(const std::string& bytes) : file_(new_temp_stream()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
}
Input::~Input() {
    std::fclose(file_);
}

namespace {

// Feeds `input` into the program's standard input and takes everything its
// two output pipes deliver, until it closes them: all at once, so that
// neither side waits on the other whatever the sizes.
void exchange(int in, const std::string& input, int out, int err, RunResult& result) {
    // poll skips negative descriptors, so -1 marks an end already closed here.
    pollfd ends[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    std::size_t fed = 0;
    if (input.empty()) {
        // Without this close a program that reads to the end of its input would wait forever.
        close(in);
        ends[2].fd = -1;
    }
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("poll failed");
        }
        for (int k = 0; k < 2; ++k) {
            if (ends[k].fd < 0 || ends[k].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[k]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(ends[k].fd);
                ends[k].fd = -1;
            }
        }
        if (ends[2].fd >= 0 && ends[2].revents != 0) {
            const ssize_t put = (ends[2].revents & POLLOUT) != 0
                                    ? write(ends[2].fd, input.data() + fed, input.size() - fed)
                                    : -1;
            // A write may take only part: if 65536 of 70000 bytes go, the next turn offers the
            // remaining 4464.
            fed += put > 0 ? static_cast<std::size_t>(put) : 0;
            if (fed == input.size() || (put < 0 && errno != EINTR && errno != EAGAIN)) {
                close(ends[2].fd);  // all fed, or the program stopped reading
                ends[2].fd = -1;
            }
        }
    }
    if (ends[2].fd >= 0) {
        close(ends[2].fd);
    }
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::string& input, const char* output_file) {
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Bytes still buffered in the test's streams reach their files before the program starts.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        // Opened before chdir, so a relative output_file is resolved from the test's directory,
        // while a relative program is resolved from dir.
        const int to = output_file != nullptr ? open(output_file, O_WRONLY) : out[1];
        dup2(to, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // A copy of in[1] left open in the child would keep its own input from ever ending.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held these write ends, reads in exchange would never see the end of output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A program that stops reading its input must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    RunResult result;
    exchange(in[1], input, out[0], err[0], result);
    std::signal(SIGPIPE, previous);
    int wait_status = 0;
    // Waiting before the pipes are drained could hang on a child blocked by a full pipe.
    waitpid(child, &wait_status, 0);
    // Death by a signal gives -1, as when SIGXFSZ at its default action kills the program.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

}  // namespace test_support
