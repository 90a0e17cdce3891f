#include "energia/tabella_energie.hpp"

#include <optional>

#include "energia/livello.hpp"
#include "energia/segnale.hpp"
#include "energia/spettro.hpp"
#include "platform/names.hpp"

namespace energia {

namespace {

using labels::campioni;
using labels::frames;
using Livello = std::optional<std::uint16_t>;

constexpr std::uint16_t banda_bassa_hz = 2000;
constexpr std::uint16_t banda_alta_hz = 5000;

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

std::int16_t crea_tabella(std::FILE* out) {
    platform::TextFile fenergia;
    if (!fenergia.open(platform::resolve_name(nome_tabella), platform::TextFile::Mode::create)) {
        std::fputs("Errore nell'apertura del file energie.", out);
        return -1;
    }
    fenergia.write("NOME\n");
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return -1;
    }
    return 0;
}

std::int16_t apri_tabella(platform::TextFile& fenergia, std::FILE* out) {
    if (!fenergia.open(platform::resolve_name(nome_tabella), platform::TextFile::Mode::append)) {
        std::fputs("Errore nell'apertura del file Energie.txt", out);
        return -1;
    }
    return 0;
}

void scrivi_misure_tempo(platform::TextFile& fenergia, const labels::SegmentiMat& segmenti_mat,
                         std::span<const std::int16_t> signalvett, std::FILE* out) {
    const labels::Coppia& consonante = segmenti_mat[campioni][2];
    const labels::Coppia& vocale = segmenti_mat[campioni][1];

    std::uint16_t ene_param1_db = 0;
    std::uint16_t pot_param1_db = 0;
    if (energia_potenza_neltempo(consonante.inizio, consonante.fine, signalvett, ene_param1_db,
                                 pot_param1_db) == 0) {
        fenergia.print("%d\t%d\t", livello_con_segno(ene_param1_db),
                       livello_con_segno(pot_param1_db));
    } else {
        misura_fallita(out);
        fenergia.write("\t\t");
    }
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
    std::uint16_t ene_param1_db = 0;
    std::uint16_t ene_param2_db = 0;
    if (energiaist_infrequenza(punto_medio(segmenti_mat[frames][2]), banda_bassa_hz, banda_alta_hz,
                               fftvett, ene_param1_db, ene_param2_db) == 0) {
        fenergia.print("%d\t%d\t", livello_con_segno(ene_param1_db),
                       livello_con_segno(ene_param2_db));
    } else {
        misura_fallita(out);
        fenergia.write("\t\t");
    }
}

std::int16_t chiudi_riga(platform::TextFile& fenergia, std::FILE* out) {
    fenergia.write("\n");
    if (!fenergia.close()) {
        scrivi_errore_scrittura(out);
        return -1;
    }
    return 0;
}

}  // namespace energia
