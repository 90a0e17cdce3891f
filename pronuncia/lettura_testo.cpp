/*
 * Delivers the text of a label file one byte at a time: leggi() serves the pushed-back byte first,
 * then what prossimo() takes from the file or the byte view.
 */
#include "pronuncia/lettura_testo.hpp"

namespace pronuncia {

namespace {
constexpr int ritorno_carrello = 13;
constexpr int ctrl_z = 26;
}  // namespace

int LetturaTesto::leggi() {
    if (rimesso_ != nessuno) {
        int byte = rimesso_;
        rimesso_ = nessuno;
        righe_ += byte == '\n' ? 1 : 0;
        return byte;
    }
    if (finito_) {
        return fine_dati;
    }
    int byte = prossimo();
    while (byte == ritorno_carrello) {
        byte = prossimo();
    }
    if (byte == EOF || byte == ctrl_z) {
        finito_ = true;
        return fine_dati;
    }
    righe_ += byte == '\n' ? 1 : 0;
    return byte;
}

int LetturaTesto::prossimo() {
    if (file_ != nullptr) {
        return std::getc(file_);
    }
    if (byte_.empty()) {
        return EOF;
    }
    // Unsigned, so that a stored byte 255 stays apart from EOF.
    const auto byte = static_cast<unsigned char>(byte_.front());
    byte_.remove_prefix(1);
    return byte;
}

void LetturaTesto::rimetti(int byte) {
    rimesso_ = byte;
    // Taken off here because the next leggi() counts the same line feed again.
    righe_ -= byte == '\n' ? 1 : 0;
}

}  // namespace pronuncia
