/*
 * Loads one utterance's files and takes the measures of its table row. punti_di_misura derives the
 * positions from the label pairs, misura_tempo applies them to the samples and misura_spettro to
 * the slices; misura_pronuncia runs them in that order. Each measure keeps its own Esito, so one
 * that fails leaves the others usable.
 */
#include "misure/misure.hpp"

#include "misure/banda.hpp"
#include "misure/tempo.hpp"

namespace misure {

using pronuncia::campioni;
using pronuncia::frames;

std::uint16_t punto_medio(const pronuncia::Coppia& coppia) {
    // 40000 and 50000 add up to 90000, beyond 16 bits; halved, 45000 fits again.
    return static_cast<std::uint16_t>((std::uint32_t{coppia.inizio} + coppia.fine) / 2);
}

PuntiDiMisura punti_di_misura(const pronuncia::SegmentiMat& segmenti_mat) {
    const pronuncia::Coppia& consonante = segmenti_mat[campioni][2];
    return PuntiDiMisura{consonante, consonante.inizio, punto_medio(consonante),
                         punto_medio(segmenti_mat[campioni][1]),
                         punto_medio(segmenti_mat[frames][2])};
}

void misura_tempo(const PuntiDiMisura& punti, std::span<const std::int16_t> campioni,
                  Misure& misure) {
    Misura& c = misure.consonante;
    c.esito = energia_potenza_neltempo(punti.consonante.inizio, punti.consonante.fine, campioni,
                                       c.primo, c.secondo);
    // This order fixes the meaning of finestre: 0, 1 and 2 are fields 4, 5 and 6, and relativa and
    // in_ordine index it that way.
    const std::array<std::uint16_t, 3> centri = {punti.inizio_consonante, punti.centro_consonante,
                                                 punti.centro_vocale};
    for (std::size_t k = 0; k < centri.size(); ++k) {
        Misura& f = misure.finestre[k];
        f.esito = energiaist_neltempo(centri[k], campioni, f.primo);
    }
}

Misura misura_spettro(const PuntiDiMisura& punti, std::span<const std::uint8_t> fette) {
    Misura m;
    m.esito = energiaist_infrequenza(punti.frame_consonante, banda_bassa_hz, banda_alta_hz, fette,
                                     m.primo, m.secondo);
    return m;
}

std::array<MisuraDelCampo, 5> in_ordine(const Misure& misure) {
    // The pointers refer into the caller's misure, which must outlive the returned array.
    return {MisuraDelCampo{"campi 2 e 3", &misure.consonante},
            {"campo 4", &misure.finestre[0]},
            {"campo 5", &misure.finestre[1]},
            {"campo 6", &misure.finestre[2]},
            {"campi 8 e 9", &misure.spettro}};
}

std::optional<double> relativa(const Misure& misure) {
    const Misura& consonante = misure.finestre[1];
    const Misura& vocale = misure.finestre[2];
    if (!consonante.riuscita() || !vocale.riuscita()) {
        return std::nullopt;
    }
    return energia_relativa(vocale.primo, consonante.primo);
}

PronunciaMisurata misura_pronuncia(const platform::Directory& cartella,
                                   const FileDaMisurare& file) {
    PronunciaMisurata p;
    const pronuncia::KeyLimitato key =
        pronuncia::leggi_key_limitato(cartella, file.key, p.segmenti_mat);
    p.key = key.esito;
    p.key_oltre = key.oltre;
    p.segnale =
        pronuncia::leggi_segnale(cartella, file.sig, file.dimensione_sig, p.campioni, nullptr);
    // The slices are read only after the signal, because leggi_fft takes the signal's num_frame.
    if (p.segnale == pronuncia::EsitoSegnale::caricato) {
        p.spettro =
            pronuncia::leggi_fft(cartella, file.fft, p.campioni.num_frame, p.fette, nullptr);
    }
    // On this return punti and misure keep their defaults, where a time measure counts as riuscita
    // with level 0, so callers must test misurata() first.
    if (!p.misurata()) {
        return p;
    }
    p.punti = punti_di_misura(p.segmenti_mat);
    misura_tempo(p.punti, p.campioni.signalvett, p.misure);
    if (p.spettro == pronuncia::EsitoSpettro::caricato) {
        p.misure.spettro = misura_spettro(p.punti, p.fette);
    }
    return p;
}

}  // namespace misure
