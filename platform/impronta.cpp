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

}  // namespace

Result<std::string> impronta(const Directory& cartella, const std::vector<std::string>& nomi) {
    Fnv1a fnv;
    for (const std::string& nome : nomi) {
        const InputFile file = open_input(cartella, nome);
        const Bytes letti = file ? read_bytes(file.get(), SIZE_MAX) : Bytes{"", false, true};
        if (letti.failed) {
            return Result<std::string>::failure(nome + ": non si legge, per l'impronta");
        }
        fnv.aggiungi(nome);
        fnv.aggiungi(std::string_view("\0", 1));
        fnv.aggiungi(std::to_string(letti.bytes.size()));
        fnv.aggiungi(std::string_view("\0", 1));
        fnv.aggiungi(letti.bytes);
    }
    char testo[32];
    std::snprintf(testo, sizeof testo, "fnv1a64:%016" PRIx64, fnv.valore());
    return std::string(testo);
}

}  // namespace platform
