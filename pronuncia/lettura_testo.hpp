// Text-mode reading of a label file: the bytes reach the reader as stored,
// except that every carriage return (13) is dropped wherever it stands, and a
// Ctrl-Z byte (26) ends the data: neither it nor anything after it is
// delivered. One byte can be pushed back, so that the next read delivers it
// again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace pronuncia {

// One number conversion as a checker sees it: where it stood, what was
// written, and what the tools take from it.
struct NumeroLetto {
    std::size_t riga = 0;       // the line the number (or the failure) stands on
    bool convertito = false;    // digits were found
    bool fine_dati = false;     // the data ended where the number should be
    bool segno = false;         // a sign stood before the digits
    bool oltre_16_bit = false;  // the digits are above 65535
    std::string testo;          // the sign and digits as written
    std::uint16_t valore = 0;   // the value the tools use
};

class LetturaTesto {
  public:
    static constexpr int fine_dati = EOF;

    // Reads from `file`, which stays owned by the caller.
    explicit LetturaTesto(std::FILE* file) : file_(file) {}
    // Reads the bytes `byte`, which outlive the reading, as it reads a file.
    explicit LetturaTesto(std::string_view byte) : byte_(byte) {}

    // The next byte (0 to 255), or fine_dati at the end of the data.
    int leggi();
    // Pushes `byte` back; the next leggi() delivers it again.
    void rimetti(int byte);

    // True once a read has met the end of the data.
    bool finita() const { return finito_; }

    // The line the reading stands on, counted from 1: one more than the line
    // feeds delivered so far.
    std::size_t riga() const { return righe_ + 1; }

    // Has every number conversion on this data reported to `osservatore`.
    void osserva(std::function<void(const NumeroLetto&)> osservatore) {
        osservatore_ = std::move(osservatore);
    }
    void annota(const NumeroLetto& numero) const {
        if (osservatore_) {
            osservatore_(numero);
        }
    }

  private:
    // The next stored byte, or EOF: from the file, else from the bytes.
    int prossimo();

    std::FILE* file_ = nullptr;
    std::string_view byte_;
    int rimesso_ = nessuno;
    bool finito_ = false;
    std::size_t righe_ = 0;
    std::function<void(const NumeroLetto&)> osservatore_;

    static constexpr int nessuno = -2;
};

}  // namespace pronuncia
