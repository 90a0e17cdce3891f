/*
 * Delivers a label file's bytes one by one: a pushed-back byte comes first, even after the end,
 * and finito_ keeps later calls from reading past a Ctrl-Z.
 */
#include "labels/lettura_testo.hpp"

namespace labels {

namespace {
constexpr int ritorno_carrello = 13;
constexpr int ctrl_z = 26;
}  // namespace

int LetturaTesto::leggi() {
    if (rimesso_ != nessuno) {
        int byte = rimesso_;
        rimesso_ = nessuno;
        return byte;
    }
    if (finito_) {
        return fine_dati;
    }
    int byte = std::getc(file_);
    while (byte == ritorno_carrello) {
        byte = std::getc(file_);
    }
    if (byte == EOF || byte == ctrl_z) {
        finito_ = true;
        return fine_dati;
    }
    return byte;
}

}  // namespace labels
