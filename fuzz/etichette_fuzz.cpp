// Arbitrary bytes as a label file, through both readings: the durations
// tool's (three sample pairs) and the energy tool's carica_key (both blocks,
// with its echo). Both must stop; what they accept must have had every
// value it reports converted from digits in the data.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.hpp"
#include "pronuncia/etichette.hpp"

namespace {

// The data as the reader sees it: carriage returns dropped, cut at Ctrl-Z.
std::string testo_letto(const std::uint8_t* data, std::size_t size) {
    std::string testo;
    // Byte 26 is Ctrl-Z and byte 13 the carriage return: "1 2\r\n", Ctrl-Z, "9" becomes "1 2\n",
    // so the 9 is never counted.
    for (std::size_t i = 0; i < size && data[i] != 26; ++i) {
        if (data[i] != 13) {
            testo += static_cast<char>(data[i]);
        }
    }
    return testo;
}

// Counts runs of digits: a digit adds one only when the character before it is not a digit, so "12
// 345" gives 2, and so does "1.5".
std::size_t numeri(const std::string& testo) {
    std::size_t conta = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const bool cifra = testo[i] >= '0' && testo[i] <= '9';
        const bool precedente = i > 0 && testo[i - 1] >= '0' && testo[i - 1] <= '9';
        conta += cifra && !precedente ? 1 : 0;
    }
    return conta;
}

// Counts line feeds, so a last line without one adds nothing: "a\nb" gives 1.
std::size_t righe(const std::string& testo) {
    std::size_t conta = 0;
    for (char c : testo) {
        conta += c == '\n' ? 1 : 0;
    }
    return conta;
}

void durate(const std::uint8_t* data, std::size_t size, const std::string& testo) {
    std::FILE* file = fuzz::open_bytes(data, size);
    pronuncia::LetturaTesto lettura(file);
    std::array<pronuncia::Coppia, 3> segmenti;
    const bool accettato = pronuncia::leggi_segmenti(lettura, segmenti);
    std::fclose(file);
    // Checked one way only: a refusal passes whatever the text holds, while three accepted pairs
    // need at least six runs of digits.
    if (accettato && (righe(testo) < 7 || numeri(testo) < 6)) {
        fuzz::fail("durations reading accepted a file without seven lines and six numbers");
    }
}

void energia(const std::uint8_t* data, std::size_t size, const std::string& testo) {
    static const platform::Directory cartella = *platform::Directory::read(fuzz::scratch_path());
    const std::string nome = "f.KEY";
    fuzz::write_bytes(cartella.path_of(nome), data, size);
    char* eco = nullptr;
    std::size_t lunghezza = 0;
    std::FILE* out = open_memstream(&eco, &lunghezza);
    pronuncia::SegmentiMat segmenti_mat{};
    const pronuncia::EsitoKey risultato =
        pronuncia::carica_key(cartella, nome, 1, segmenti_mat, out, out);
    // The memory stream guarantees `eco` and `lunghezza` only after a flush or close, so the close
    // must come before the copy; the buffer is then the caller's to free.
    std::fclose(out);
    const std::string console(eco, lunghezza);
    std::free(eco);
    const std::string inizio = "Lettura del file " + nome + " \t\tPRONUNCIA NUMERO: 1\n";
    // Tested before the result is looked at, so a refused file must have been announced too.
    if (console.compare(0, inizio.size(), inizio) != 0) {
        fuzz::fail("carica_key did not announce the file");
    }
    if (risultato != pronuncia::EsitoKey::letto) {
        return;
    }
    if (numeri(testo) < 16) {
        fuzz::fail("carica_key accepted a file without sixteen numbers");
    }
    // The echo is rebuilt from the stored pairs, a pair 10 and 20 giving "10\t20\n". The whole
    // console must match, so an extra message on an accepted file fails as well.
    std::string atteso = inizio;
    for (const auto& blocco : segmenti_mat) {
        for (const pronuncia::Coppia& coppia : blocco) {
            atteso += std::to_string(coppia.inizio) + "\t" + std::to_string(coppia.fine) + "\n";
        }
    }
    if (console != atteso + "Fatto.\n\n") {
        fuzz::fail("carica_key echoed other values than it stored");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string testo = testo_letto(data, size);
    durate(data, size, testo);
    energia(data, size, testo);
    return 0;
}
