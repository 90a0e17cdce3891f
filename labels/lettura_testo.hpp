// Text-mode reading of a label file: the bytes reach the reader as stored,
// except that every carriage return (13) is dropped wherever it stands, and a
// Ctrl-Z byte (26) ends the data: neither it nor anything after it is
// delivered. One byte can be pushed back, so that the next read delivers it
// again.
#pragma once

#include <cstdio>

namespace labels {

class LetturaTesto {
  public:
    static constexpr int fine_dati = EOF;

    // Reads from `file`, which stays owned by the caller.
    explicit LetturaTesto(std::FILE* file) : file_(file) {}

    // The next byte (0 to 255), or fine_dati at the end of the data.
    int leggi();
    // Pushes `byte` back; the next leggi() delivers it again.
    void rimetti(int byte) { rimesso_ = byte; }

  private:
    std::FILE* file_;
    int rimesso_ = nessuno;
    bool finito_ = false;

    static constexpr int nessuno = -2;
};

}  // namespace labels
