/*
 * Reads pairs of 16-bit numbers from label text, one byte at a time. converti_numero takes one
 * number and records how the reading went, leggi_coppia takes two and drops the rest of the line,
 * and the two layouts above it differ in which lines they skip before the pairs. carica_key opens
 * a file, reads its blocks and hands them over only when all of them were read.
 */
#include "labels/etichette.hpp"

#include <algorithm>

#include "platform/console.hpp"
#include "platform/input_file.hpp"

namespace labels {

namespace {

constexpr int a_capo = '\n';

bool cifra(int byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

// Bytes 9 to 13 include the newline, so a number may be looked for across line ends.
bool spazio_bianco(int byte) {
    return (byte >= 9 && byte <= 13) || byte == ' ';
}

// False means that the data ended before a newline, even if some bytes of a last line were
// consumed.
bool salta_riga(LetturaTesto& testo) {
    for (int byte = testo.leggi(); byte != LetturaTesto::fine_dati; byte = testo.leggi()) {
        if (byte == a_capo) {
            return true;
        }
    }
    return false;
}

// On failure `valore` is left untouched, and each way out annotates `letto` first. A minus sign
// wraps the value: -1 is stored as 65535.
bool converti_numero(LetturaTesto& testo, std::uint16_t& valore) {
    int byte = testo.leggi();
    while (spazio_bianco(byte)) {
        byte = testo.leggi();
    }
    NumeroLetto letto;
    // Taken after the blanks, since skipping them may have crossed lines.
    letto.riga = testo.riga();
    if (byte == LetturaTesto::fine_dati) {
        letto.fine_dati = true;
        testo.annota(letto);
        return false;
    }
    bool negativo = false;
    if (byte == '+' || byte == '-') {
        negativo = byte == '-';
        letto.segno = true;
        letto.testo += static_cast<char>(byte);
        byte = testo.leggi();
        if (byte == LetturaTesto::fine_dati) {
            letto.fine_dati = true;
            testo.annota(letto);
            return false;
        }
    }
    if (!cifra(byte)) {
        testo.rimetti(byte);
        testo.annota(letto);
        return false;
    }
    // This sum may wrap at 32 bits without harm to the low 16 that are kept. For 70000 it yields
    // 4464, while senza_giro stops at 65536 and so marks the overflow.
    std::uint32_t accumulo = 0;
    std::uint32_t senza_giro = 0;  // the value, held at 65536 once above 65535
    while (cifra(byte)) {
        accumulo = accumulo * 10u + static_cast<std::uint32_t>(byte - '0');
        senza_giro = std::min(senza_giro * 10u + static_cast<std::uint32_t>(byte - '0'), 65536u);
        letto.testo += static_cast<char>(byte);
        byte = testo.leggi();
    }
    // The byte that ended the number goes back, so that a newline there is still found by
    // salta_riga.
    if (byte != LetturaTesto::fine_dati) {
        testo.rimetti(byte);
    }
    if (negativo) {
        accumulo = 0u - accumulo;
    }
    valore = static_cast<std::uint16_t>(accumulo & 0xFFFFu);
    letto.convertito = true;
    letto.oltre_16_bit = senza_giro > 0xFFFFu;
    letto.valore = valore;
    testo.annota(letto);
    return true;
}

// The rest of the line is skipped even after a failure. The result of the skip is ignored, so a
// last line without a newline still counts.
bool leggi_coppia(LetturaTesto& testo, std::uint16_t& inizio, std::uint16_t& fine) {
    const bool convertiti = converti_numero(testo, inizio) && converti_numero(testo, fine);
    salta_riga(testo);
    return convertiti;
}

bool leggi_segmenti(LetturaTesto& testo, std::array<Coppia, 3>& segmenti) {
    for (int line = 0; line < 7; ++line) {
        if (!salta_riga(testo)) {
            return false;
        }
    }
    for (Coppia& coppia : segmenti) {
        if (!leggi_coppia(testo, coppia.inizio, coppia.fine)) {
            return false;
        }
    }
    return true;
}

// Each block opens with one line that is skipped. On failure the pairs already read stay in
// `segmenti_mat`.
bool leggi_blocchi(LetturaTesto& testo, SegmentiMat& segmenti_mat, std::FILE* eco) {
    for (auto& blocco : segmenti_mat) {
        salta_riga(testo);
        for (Coppia& coppia : blocco) {
            if (!leggi_coppia(testo, coppia.inizio, coppia.fine)) {
                return false;
            }
            if (eco != nullptr) {
                std::fprintf(eco, "%u\t%u\n", coppia.inizio, coppia.fine);
            }
        }
    }
    return true;
}

std::int16_t carica_key(const std::string& nome_file_key, std::uint16_t cont,
                        SegmentiMat& segmenti_mat, std::FILE* out, std::FILE* eco) {
    platform::InputFile file = platform::open_input(nome_file_key);
    if (!file) {
        std::fprintf(out, "Errore nell'apertura del file %s \n", nome_file_key.c_str());
        return -1;
    }
    platform::print_on(eco, "Lettura del file %s \t\tPRONUNCIA NUMERO: %d\n", nome_file_key.c_str(),
                       cont);
    LetturaTesto testo(file.get());
    // Read into a local first, so a file that breaks off midway leaves the caller's segments as
    // they were.
    SegmentiMat letti{};
    if (!leggi_blocchi(testo, letti, eco)) {
        std::fprintf(out, "Errore nella lettura del file %s \n", nome_file_key.c_str());
        return -1;
    }
    file.reset();
    segmenti_mat = letti;
    platform::print_on(eco, "Fatto.\n\n");
    return 0;
}

}  // namespace labels
