#include "platform/impronta.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/input_file.hpp"

namespace platform {

namespace {

class Fnv1a {
  public:
    void aggiungi(std::string_view byte) {
        for (const char c : byte) {
            stato_ = (stato_ ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t valore() const { return stato_; }

  private:
    std::uint64_t stato_ = 0xcbf29ce484222325ULL;
};

// Adds the name, the length and the bytes of `file` to `fnv`, the bytes a
// block at a time, so that a file of any length is never held whole. False
// when a read fails or the file's length changes while it is read.
bool aggiungi_file(Fnv1a& fnv, const std::string& nome, std::FILE* file) {
    const std::size_t lunghezza = bytes_left(file);
    fnv.aggiungi(nome);
    fnv.aggiungi(std::string_view("\0", 1));
    fnv.aggiungi(std::to_string(lunghezza));
    fnv.aggiungi(std::string_view("\0", 1));
    std::size_t letti = 0;
    char blocco[65536];
    for (std::size_t n; (n = std::fread(blocco, 1, sizeof blocco, file)) > 0; letti += n) {
        fnv.aggiungi(std::string_view(blocco, n));
    }
    return std::ferror(file) == 0 && letti == lunghezza;
}

}  // namespace

Impronta impronta(const Directory& cartella, const std::vector<std::string>& nomi) {
    Fnv1a fnv;
    Impronta fatta;
    for (const std::string& nome : nomi) {
        Fnv1a prova = fnv;
        const InputFile file = open_input(cartella, nome);
        if (file && aggiungi_file(prova, nome, file.get())) {
            fnv = prova;
            continue;
        }
        fnv.aggiungi(nome);
        fnv.aggiungi(std::string_view("\0non leggibile\0", 16));
        fatta.illeggibili.push_back(nome);
    }
    char testo[32];
    std::snprintf(testo, sizeof testo, "fnv1a64:%016" PRIx64, fnv.valore());
    fatta.valore = testo;
    return fatta;
}

}  // namespace platform
