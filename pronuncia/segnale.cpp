/*
 * Converts a signal between its file bytes and 16-bit samples, and counts those at full scale.
 * leggi_segnale settles the counts from the size it is given, then reads exactly that many
 * samples; carica_segnale wraps it and turns a failed result into a message. file_segnale is the
 * reverse conversion, so both must keep the same byte order.
 */
#include "pronuncia/segnale.hpp"

#include <cerrno>

#include "platform/console.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/formato.hpp"

namespace pronuncia {

namespace {

// The low byte comes first whatever the machine's own order: bytes FE FF join to 65534, which as a
// signed value is -2.
std::int16_t campione_da_byte(unsigned char basso, unsigned char alto) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(basso | (alto << 8)));
}

}  // namespace

const char* descrivi(EsitoSegnale esito) {
    switch (esito) {
        case EsitoSegnale::caricato:
            return "caricato";
        case EsitoSegnale::vuoto:
            return "il segnale e' vuoto";
        case EsitoSegnale::troppo_lungo:
            return "il segnale ha piu' di 65535 campioni";
        case EsitoSegnale::non_apribile:
            return "file non trovato";
        case EsitoSegnale::corto:
            return "il segnale non si legge per intero";
    }
    return "";
}

EsitoSegnale leggi_segnale(const platform::Directory& cartella, const std::string& nome_file_sig,
                           std::uint64_t dimensione, Segnale& segnale, std::FILE* eco) {
    const std::uint64_t campioni = dimensione / 2;
    if (campioni == 0) {
        return EsitoSegnale::vuoto;
    }
    // Tested on the 64-bit count before it is narrowed: 65536 samples would become 0 in 16 bits.
    if (campioni > max_campioni) {
        return EsitoSegnale::troppo_lungo;
    }
    // The counts are set before the file is opened, so after a failure they can be new while
    // signalvett still holds its earlier samples; only `caricato` vouches for the three together.
    segnale.num_campioni = static_cast<std::uint16_t>(campioni);
    // Whole frames only: 300 samples make 2 frames and leave 44 samples over.
    segnale.num_frame = static_cast<std::uint16_t>(segnale.num_campioni / campioni_per_frame);

    platform::print_on(eco, "Lettura del file %s \n", nome_file_sig.c_str());
    // Cleared so that an error left by an earlier call is not taken for this one's.
    errno = 0;
    platform::InputFile file = platform::open_input(cartella, nome_file_sig);
    if (!file) {
        segnale.errore = errno;
        return EsitoSegnale::non_apribile;
    }
    std::vector<unsigned char> byte(2 * static_cast<std::size_t>(segnale.num_campioni));
    if (std::fread(byte.data(), 2, segnale.num_campioni, file.get()) != segnale.num_campioni) {
        // A file that simply ends early sets no error, so errno is read only when the stream
        // reports one.
        segnale.errore = std::ferror(file.get()) != 0 ? errno : 0;
        return EsitoSegnale::corto;
    }
    segnale.signalvett.resize(segnale.num_campioni);
    for (std::size_t k = 0; k < segnale.signalvett.size(); ++k) {
        segnale.signalvett[k] = campione_da_byte(byte[2 * k], byte[2 * k + 1]);
    }
    platform::print_on(eco, "Num. di frame: %d\tNum. di campioni: %d\t\nFatto.\n\n",
                       segnale.num_frame, segnale.num_campioni);
    return EsitoSegnale::caricato;
}

EsitoSegnale carica_segnale(const platform::Directory& cartella, const std::string& nome_file_sig,
                            std::uint64_t dimensione, Segnale& segnale, std::FILE* out,
                            std::FILE* eco) {
    const EsitoSegnale esito = leggi_segnale(cartella, nome_file_sig, dimensione, segnale, eco);
    switch (esito) {
        case EsitoSegnale::caricato:
            break;
        case EsitoSegnale::vuoto:
        case EsitoSegnale::troppo_lungo:
            std::fputs("Spazio esaurito in memoria per il segnale.", out);
            break;
        case EsitoSegnale::non_apribile:
            std::fputs("Errore nella apertura del file .sig\n", out);
            break;
        case EsitoSegnale::corto:
            std::fputs("Errore nella lettura del file .sig\n", out);
            break;
    }
    return esito;
}

std::string file_segnale(std::span<const std::int16_t> campioni) {
    std::string byte;
    byte.reserve(2 * campioni.size());
    for (std::int16_t campione : campioni) {
        const auto valore = static_cast<std::uint16_t>(campione);
        byte += static_cast<char>(valore & 0xFFu);
        byte += static_cast<char>(valore >> 8);
    }
    return byte;
}

// Samples at -32768 or 32767. Counted in blocks of a fixed length, which
// the compiler turns into vector instructions: the count runs over every
// sample of the corpus.
std::size_t campioni_al_fondo_scala(std::span<const std::int16_t> campioni) {
    constexpr std::size_t blocco = 64;
    std::size_t conta = 0;
    std::size_t k = 0;
    for (; k + blocco <= campioni.size(); k += blocco) {
        // At most 64 per block, so 16 bits suffice; a counter as wide as the samples suits the
        // vector form.
        std::uint16_t nel_blocco = 0;
        for (std::size_t i = 0; i < blocco; ++i) {
            const std::int16_t c = campioni[k + i];
            nel_blocco = static_cast<std::uint16_t>(nel_blocco + (c == 32767) + (c == -32768));
        }
        conta += nel_blocco;
    }
    // The samples short of a full block: of 150, the loop above takes 128 and this one 22.
    for (; k < campioni.size(); ++k) {
        conta += (campioni[k] == 32767) + (campioni[k] == -32768);
    }
    return conta;
}

}  // namespace pronuncia
