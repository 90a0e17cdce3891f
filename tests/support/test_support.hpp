// Helpers shared by the tests: a temporary working directory, whole-file
// reads and writes, a capture of what a function prints, and a run of a
// built program.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/directory.hpp"

namespace test_support {

// What the pause prints while it waits for a key.
inline const std::string pause_prompt = "Premere un tasto per continuare . . .\n";

// A fresh temporary directory that becomes the current directory for the
// object's lifetime; removed with its contents afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

// The current directory, read now: what a tool sees when it starts there.
platform::Directory here();

void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);
// How many times `part` occurs in `text`, none overlapping.
std::size_t count(const std::string& text, const std::string& part);
// Every file of `dir` by name, with its bytes: two directories compared
// whole.
std::map<std::string, std::string> file_della_cartella(const std::string& dir);

// A stream to hand to a function that prints; text() gives what it printed.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::FILE* stream() const { return file_; }
    std::string text() const;

  private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;  // in memory, so that a FullDisk leaves it alone
};

// A disk that is full once a file reaches `bytes`: for its lifetime no file
// of this process, or of a program it runs, grows past that size; the write
// fails as on a full disk (the file size limit, with its signal ignored).
// What a test captures and what run_program reads stay in memory and pipes.
class FullDisk {
  public:
    // With `ignore_signal` false the programs get SIGXFSZ's own default,
    // as under a user's `ulimit -f`.
    explicit FullDisk(std::uint64_t bytes = 0, bool ignore_signal = true);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit previous_{};
    void (*ignored_)(int);
};

// A stream that delivers the given bytes, as a file would.
class Input {
  public:
    explicit Input(const std::string& bytes);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    std::FILE* stream() const { return file_; }

  private:
    std::FILE* file_;
};

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not exit
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
};

// Runs `program` with `args` in directory `dir`, with the bytes of `input`
// as its standard input; its standard output goes to `output_file` when one
// is given (/dev/full, say), and `output` stays empty.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::string& input,
                      const char* output_file = nullptr);

// Names a parameterised case after its `nome` member, for
// INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <class Param>
    std::string operator()(const Param& info) const {
        return info.param.nome;
    }
};

// Prints such a case by its name in GoogleTest's messages. A test file
// brings it in with `using test_support::PrintTo;`, beside its cases.
template <class Case>
requires requires(const Case& c) {
    std::string(c.nome);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.nome;
}

}  // namespace test_support
