/*
 * Reads the number pairs of a label file, checks the sample pairs against a signal's length and
 * builds the text of a new label file. The readers share the position of one LetturaTesto and must
 * be called in file order: converti_numero takes one number, leggi_coppia two and the rest of
 * their line, and the block readers repeat that. Readings by file name go through blocchi_interi,
 * which replaces the caller's table only after a full reading. A failure travels up as false, then
 * as an EsitoKey.
 */
#include "pronuncia/etichette.hpp"

#include <algorithm>

#include "corpus/segmenti.hpp"
#include "platform/console.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/formato.hpp"

namespace pronuncia {

namespace {

constexpr int a_capo = '\n';

bool cifra(int byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

bool spazio_bianco(int byte) {
    return (byte >= 9 && byte <= 13) || byte == ' ';
}

// A last line without a line feed is consumed as well, but gives false.
bool salta_riga(LetturaTesto& testo) {
    for (int byte = testo.leggi(); byte != LetturaTesto::fine_dati; byte = testo.leggi()) {
        if (byte == a_capo) {
            return true;
        }
    }
    return false;
}

bool converti_numero(LetturaTesto& testo, std::uint16_t& valore) {
    int byte = testo.leggi();
    while (spazio_bianco(byte)) {
        byte = testo.leggi();
    }
    NumeroLetto letto;
    // Asked for only after the white space, which may include line feeds, has been passed over.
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
        // After a lone sign this byte may be the line feed; if it were not put back, salta_riga
        // would swallow the next line too.
        testo.rimetti(byte);
        testo.annota(letto);
        return false;
    }
    // accumulo may wrap and gives the value; senza_giro cannot, and so still shows the excess. For
    // 4294967297, accumulo ends at 1 while senza_giro stays at 65536.
    std::uint32_t accumulo = 0;
    std::uint32_t senza_giro = 0;  // the value, held at 65536 once above 65535
    while (cifra(byte)) {
        accumulo = accumulo * 10u + static_cast<std::uint32_t>(byte - '0');
        senza_giro = std::min(senza_giro * 10u + static_cast<std::uint32_t>(byte - '0'), 65536u);
        letto.testo += static_cast<char>(byte);
        byte = testo.leggi();
    }
    if (byte != LetturaTesto::fine_dati) {
        // The byte is often the line feed that ends the pair, and leggi_coppia still needs it to
        // find the end of the line.
        testo.rimetti(byte);
    }
    if (negativo) {
        // "-1" becomes 4294967295 here and 65535 in valore. oltre_16_bit looks at the digits
        // without their sign, so it stays false.
        accumulo = 0u - accumulo;
    }
    valore = static_cast<std::uint16_t>(accumulo & 0xFFFFu);
    letto.convertito = true;
    letto.oltre_16_bit = senza_giro > 0xFFFFu;
    letto.valore = valore;
    testo.annota(letto);
    return true;
}

bool leggi_coppia(LetturaTesto& testo, std::uint16_t& inizio, std::uint16_t& fine) {
    // A start that fails leaves the end unread, yet the rest of the line is skipped either way. As
    // white space includes line feeds, a line with a single number takes its second from the next
    // line.
    const bool convertiti = converti_numero(testo, inizio) && converti_numero(testo, fine);
    salta_riga(testo);
    return convertiti;
}

bool leggi_segmenti(LetturaTesto& testo, std::array<Coppia, 3>& segmenti) {
    // The seven lines are the frame block's five, the heading of the sample block and its pair 0.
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

bool leggi_blocchi(LetturaTesto& testo, SegmentiMat& segmenti_mat, std::FILE* eco) {
    for (auto& blocco : segmenti_mat) {
        // The result is not looked at: if the data ends in the heading, the next conversion fails.
        salta_riga(testo);
        for (Coppia& coppia : blocco) {
            if (!leggi_coppia(testo, coppia.inizio, coppia.fine)) {
                return false;
            }
            if (eco != nullptr) {
                // Printed at once, so the pairs before a bad number are already on eco even when
                // blocchi_interi then discards them.
                std::fprintf(eco, "%u\t%u\n", coppia.inizio, coppia.fine);
            }
        }
    }
    return true;
}

namespace {

// Both blocks from `testo` into `segmenti_mat`, which keeps what it held
// unless all 16 numbers were read.
bool blocchi_interi(LetturaTesto& testo, SegmentiMat& segmenti_mat, std::FILE* eco) {
    SegmentiMat letti{};
    if (!leggi_blocchi(testo, letti, eco)) {
        return false;
    }
    segmenti_mat = letti;
    return true;
}

}  // namespace

EsitoKey leggi_key(const platform::Directory& cartella, const std::string& nome_file_key,
                   std::uint16_t cont, SegmentiMat& segmenti_mat, std::FILE* eco) {
    platform::InputFile file = platform::open_input(cartella, nome_file_key);
    if (!file) {
        return EsitoKey::non_apribile;
    }
    platform::print_on(eco, "Lettura del file %s \t\tPRONUNCIA NUMERO: %d\n", nome_file_key.c_str(),
                       cont);
    LetturaTesto testo(file.get());
    if (!blocchi_interi(testo, segmenti_mat, eco)) {
        return EsitoKey::non_valido;
    }
    platform::print_on(eco, "Fatto.\n\n");
    return EsitoKey::letto;
}

std::optional<platform::Bytes> byte_etichetta(const platform::Directory& cartella,
                                              const std::string& nome) {
    const platform::InputFile file = platform::open_input(cartella, nome);
    if (!file) {
        return std::nullopt;
    }
    return platform::read_bytes(file.get(), byte_etichetta_massimi);
}

KeyLimitato leggi_key_limitato(const platform::Directory& cartella, const std::string& nome,
                               SegmentiMat& segmenti_mat) {
    const std::optional<platform::Bytes> letti = byte_etichetta(cartella, nome);
    if (!letti) {
        // The default value already says non_apribile, with oltre false.
        return {};
    }
    LetturaTesto testo(letti->bytes);
    if (!blocchi_interi(testo, segmenti_mat, nullptr)) {
        // More bytes in the file do not by themselves explain a failure, since a bad number may
        // stand near its start; the reading must also have come to the end of the bytes it was
        // given.
        return {EsitoKey::non_valido, letti->more && testo.finita()};
    }
    return {EsitoKey::letto, false};
}

const char* descrivi(EsitoKey esito) {
    // Without a default case a compiler can warn when a new outcome has no text; the return after
    // the switch serves values outside the enum.
    switch (esito) {
        case EsitoKey::letto:
            return "letto";
        case EsitoKey::non_apribile:
            return "file non trovato";
        case EsitoKey::non_valido:
            return "non ha i 16 numeri di un file .KEY";
    }
    return "";
}

EsitoKey carica_key(const platform::Directory& cartella, const std::string& nome_file_key,
                    std::uint16_t cont, SegmentiMat& segmenti_mat, std::FILE* out, std::FILE* eco) {
    // eco is written during this call, so an error message on out comes after the pairs already
    // echoed.
    const EsitoKey esito = leggi_key(cartella, nome_file_key, cont, segmenti_mat, eco);
    switch (esito) {
        case EsitoKey::letto:
            break;
        case EsitoKey::non_apribile:
            std::fprintf(out, "Errore nell'apertura del file %s \n", nome_file_key.c_str());
            break;
        case EsitoKey::non_valido:
            std::fprintf(out, "Errore nella lettura del file %s \n", nome_file_key.c_str());
            break;
    }
    return esito;
}

platform::Status segmenti_nel_segnale(const std::string& nome_file_key,
                                      const SegmentiMat& segmenti_mat, std::size_t campioni) {
    const auto& nomi = corpus::nomi_dei_segmenti;
    // The end of the segment before; 0 at first, so the first vowel may start anywhere.
    unsigned fino_a = 0;
    for (std::size_t k = 1; k <= 3; ++k) {
        // The parameter campioni hides the block index of the same name, hence the qualified one.
        // Pair 0 is not checked.
        const Coppia& c = segmenti_mat[pronuncia::campioni][k];
        const std::string dove =
            nome_file_key + ":" + std::to_string(7 + k) + ": il segmento " + nomi[k - 1];
        if (c.fine <= c.inizio) {
            return platform::Status::failure(dove + " finisce prima di cominciare o e' vuoto");
        }
        // An end is the sample just after the segment, so touching segments pass: after 1000-2000,
        // a start of 2000 is accepted and 1999 refused.
        if (c.inizio < fino_a) {
            return platform::Status::failure(dove + " comincia prima della fine del precedente");
        }
        // For the same reason an end equal to the length is accepted: 4000 fits a signal of 4000
        // samples, 4001 does not.
        if (c.fine > campioni) {
            return platform::Status::failure(dove + " finisce oltre il segnale (" +
                                             std::to_string(campioni) + " campioni)");
        }
        fino_a = c.fine;
    }
    return platform::done();
}

namespace {

void metti_coppia(std::string& testo, unsigned inizio, unsigned fine) {
    testo += std::to_string(inizio) + "\t" + std::to_string(fine) + "\r\n";
}

}  // namespace

// Both blocks come from the same sample pairs, so they cannot disagree. With 128 samples to a
// frame, 1000-2000 becomes frames 7-15, and the largest end, 65535, becomes 511; a segment within
// one frame gets equal start and end there.
std::string file_etichetta(const std::string& intestazione_frame,
                           const std::string& intestazione_campioni, const Confini& campioni) {
    std::string testo = intestazione_frame + "\r\n";
    for (const Coppia& c : campioni) {
        metti_coppia(testo, c.inizio / campioni_per_frame, c.fine / campioni_per_frame);
    }
    testo += intestazione_campioni + "\r\n";
    for (const Coppia& c : campioni) {
        metti_coppia(testo, c.inizio, c.fine);
    }
    return testo;
}

}  // namespace pronuncia
