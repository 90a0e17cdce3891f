#include "energia/tabella_energie.hpp"

#include <optional>
#include <utility>

#include "energia/livello.hpp"
#include "energia/segnale.hpp"
#include "energia/spettro.hpp"

namespace energia {

namespace {

using labels::campioni;
using labels::frames;
using Livello = std::optional<std::uint16_t>;
using DueLivelli = std::optional<std::pair<std::uint16_t, std::uint16_t>>;

void misura_fallita(std::FILE* out) {
    std::fputs("Errore nella funzione chiamata.", out);
}

// Writes "%d\t" for a level, or the tab alone for a failed measure.
void scrivi_livello(platform::TextFile& fenergia, const Livello& livello) {
    if (livello) {
        fenergia.print("%d\t", livello_con_segno(*livello));
    } else {
        fenergia.write("\t");
    }
}

// Writes "%d\t%d\t" for the two levels of one measure, or two tabs alone for
// a failed one.
void scrivi_due_livelli(platform::TextFile& fenergia, const DueLivelli& livelli) {
    if (livelli) {
        fenergia.print("%d\t%d\t", livello_con_segno(livelli->first),
                       livello_con_segno(livelli->second));
    } else {
        fenergia.write("\t\t");
    }
}

// A measure's status as its levels: none, after the failure message, when
// the measure did not give them.
DueLivelli due_livelli(std::int16_t stato, std::uint16_t primo, std::uint16_t secondo,
                       std::FILE* out) {
    if (stato != 0) {
        misura_fallita(out);
        return std::nullopt;
    }
    return std::pair{primo, secondo};
}

Livello finestra(std::uint16_t t, std::span<const std::int16_t> signalvett, std::FILE* out) {
    std::uint16_t livello = 0;
    if (energiaist_neltempo(t, signalvett, livello) != 0) {
        misura_fallita(out);
        return std::nullopt;
    }
    return livello;
}

void scrivi_errore_scrittura(std::FILE* out) {
    std::fputs("Errore nella scrittura del file Energie.txt\n", out);
}

}  // namespace

std::uint16_t punto_medio(const labels::Coppia& coppia) {
    return static_cast<std::uint16_t>((std::uint32_t{coppia.inizio} + coppia.fine) / 2);
}

PuntiDiMisura punti_di_misura(const labels::SegmentiMat& segmenti_mat) {
    const labels::Coppia& consonante = segmenti_mat[campioni][2];
    return PuntiDiMisura{consonante, consonante.inizio, punto_medio(consonante),
                         punto_medio(segmenti_mat[campioni][1]),
                         punto_medio(segmenti_mat[frames][2])};
}

bool crea_tabella(const std::string& nome, std::FILE* out) {
    platform::TextFile fenergia;
    if (!fenergia.open(nome, platform::TextFile::Mode::create)) {
        std::fputs("Errore nell'apertura del file energie.", out);
        return false;
    }
    fenergia.write("NOME\n");
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return false;
    }
    return true;
}

bool apri_tabella(platform::TextFile& fenergia, const std::string& nome, std::FILE* out) {
    if (!fenergia.open(nome, platform::TextFile::Mode::append)) {
        std::fputs("Errore nell'apertura del file Energie.txt", out);
        return false;
    }
    return true;
}

void scrivi_misure_tempo(platform::TextFile& fenergia, const labels::SegmentiMat& segmenti_mat,
                         std::span<const std::int16_t> signalvett, std::FILE* out) {
    const labels::Coppia& consonante = segmenti_mat[campioni][2];
    const labels::Coppia& vocale = segmenti_mat[campioni][1];

    std::uint16_t livello_energia = 0;
    std::uint16_t livello_potenza = 0;
    const std::int16_t stato = energia_potenza_neltempo(
        consonante.inizio, consonante.fine, signalvett, livello_energia, livello_potenza);
    scrivi_due_livelli(fenergia, due_livelli(stato, livello_energia, livello_potenza, out));
    scrivi_livello(fenergia, finestra(consonante.inizio, signalvett, out));
    const Livello centro_consonante = finestra(punto_medio(consonante), signalvett, out);
    scrivi_livello(fenergia, centro_consonante);
    const Livello centro_vocale = finestra(punto_medio(vocale), signalvett, out);
    scrivi_livello(fenergia, centro_vocale);
    if (centro_consonante && centro_vocale) {
        fenergia.print("%3.0f\t", energia_relativa(*centro_vocale, *centro_consonante));
    } else {
        fenergia.write("\t");
    }
}

void scrivi_misure_spettro(platform::TextFile& fenergia, const labels::SegmentiMat& segmenti_mat,
                           std::span<const std::uint8_t> fftvett, std::FILE* out) {
    std::uint16_t livello_banda = 0;
    std::uint16_t livello_totale = 0;
    const std::int16_t stato =
        energiaist_infrequenza(punto_medio(segmenti_mat[frames][2]), banda_bassa_hz, banda_alta_hz,
                               fftvett, livello_banda, livello_totale);
    scrivi_due_livelli(fenergia, due_livelli(stato, livello_banda, livello_totale, out));
}

void scrivi_campi_vuoti(platform::TextFile& fenergia, int primo) {
    for (int campo = primo; campo <= 9; ++campo) {
        fenergia.write("\t");
    }
}

bool chiudi_riga(platform::TextFile& fenergia, std::FILE* out) {
    fenergia.write("\n");
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return false;
    }
    return true;
}

}  // namespace energia
