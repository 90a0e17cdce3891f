// How a command reports on its streams: standard output takes whole lines
// (a signal never leaves half of one); standard error takes "PREFIX:
// message", after what standard output holds is flushed, so that on a
// terminal the two come in the order they happened; a file named in a
// message is shown printable; an interruption is said one way.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class Report {
  public:
    Report(std::string prefix, std::FILE* out, std::FILE* err)
        : prefix_(std::move(prefix)), out_(out), err_(err) {}

    // A whole line on standard output.
    void line(const std::string& text) const;
    // "PREFIX: text" on standard error.
    void error(const std::string& text) const;
    // "FILE: text" on standard error, the file's name printable.
    void about(const std::string& file, const std::string& text) const;
    // "PREFIX: Interrotto: what" on standard error (what was done, and the
    // way on); gives the exit status of the interruption, 128 + its signal.
    int interrupted(const std::string& what) const;

    std::FILE* out() const { return out_; }
    std::FILE* err() const { return err_; }

  private:
    std::string prefix_;
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace platform
