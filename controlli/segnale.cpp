#include "controlli/segnale.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "misure/misure.hpp"
#include "platform/ascii.hpp"
#include "platform/group_write.hpp"
#include "platform/input_file.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/provenienza.hpp"

namespace controlli {

namespace {

// What each measure of the energy table is called in a report, and the
// label-file line that places it.
// Where each measure of the row is taken, as a report says it, in the order
// of misure::in_ordine.
std::array<std::string, 5> dove_si_misura(const misure::PuntiDiMisura& punti,
                                          const std::string& nome_fft) {
    // The name comes from misure::campo by number, so the numbers passed below must agree with the
    // order of misure::in_ordine.
    const auto finestra = [](int numero, std::uint16_t centro) {
        return std::string(" (") + misure::campo(numero).nome + ", campione " +
               std::to_string(centro) + ")";
    };
    return {" (consonante, campioni " + std::to_string(punti.consonante.inizio) + "-" +
                std::to_string(punti.consonante.fine) + ")",
            finestra(4, punti.inizio_consonante), finestra(5, punti.centro_consonante),
            finestra(6, punti.centro_vocale),
            " (frame " + std::to_string(punti.frame_consonante) + " di " + nome_fft + ")"};
}

// The signal file as energia loads it. False when energia stops there.
// Why a signal file could not be read: the system's reason, or that it
// ends before the size its directory entry gave.
std::string perche_illeggibile(const platform::Entry& sig, const misure::PronunciaMisurata& p) {
    // Zero means the system gave no reason; strerror is called just for a nonzero value, and each
    // of the two cases below has its own wording for zero.
    const int errore = p.campioni.errore;
    if (p.segnale == pronuncia::EsitoSegnale::non_apribile) {
        return std::string("il segnale non si apre: ") +
               (errore != 0 ? std::strerror(errore) : "file non trovato");
    }
    return errore != 0 ? std::string("il segnale non si legge: ") + std::strerror(errore)
                       : "il file finisce prima dei suoi " + std::to_string(sig.size) +
                             " byte (e' cambiato durante la lettura?)";
}

}  // namespace

// Works on three arrays of five read with the same index: the label line, the place and the
// measure. A change in the order of misure::in_ordine must be made in `righe` and in
// dove_si_misura too, or a problem is told on the wrong line.
void controlla_misure(const Etichetta& e, const misure::PronunciaMisurata& p,
                      const std::string& nome_fft, Raccolta& raccolta) {
    // The label-file line that places each measure.
    const std::size_t riga_consonante = riga_energia(e, pronuncia::campioni, 2);
    // The first three measures are placed by the consonant's start, pair 2 of the sample block;
    // the fourth by the vowel's, pair 1; the last is taken on a spectrum frame, so its line comes
    // from the frame block.
    const std::array<std::size_t, 5> righe = {riga_consonante, riga_consonante, riga_consonante,
                                              riga_energia(e, pronuncia::campioni, 1),
                                              riga_energia(e, pronuncia::frames, 2)};
    const std::array<std::string, 5> dove = dove_si_misura(p.punti, nome_fft);
    const std::array<misure::MisuraDelCampo, 5> misure = misure::in_ordine(p.misure);
    for (std::size_t k = 0; k < misure.size(); ++k) {
        const misure::Misura& m = *misure[k].misura;
        // A measure that lacks its spectrum is not told here: controlla_segnale tells of a signal
        // without records, controlla_spettro of a spectrum that is short or does not open.
        if (!m.riuscita() && m.esito != misure::Esito::senza_spettro) {
            raccolta.segnala(e.nome, righe[k], Codice::misura,
                             misure[k].campi + dove[k] + ": " + misure::descrivi(m.esito) +
                                 ", il campo resta vuoto");
        }
    }
}

// False for the outcomes where no signal was loaded. True does not mean free of problems: an odd
// byte, saturation or a signal too short for a spectrum are told and still give true.
bool controlla_segnale(const platform::Entry& sig, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta) {
    switch (p.segnale) {
        case pronuncia::EsitoSegnale::vuoto:
            raccolta.segnala(sig.name, 0, Codice::segnale_vuoto,
                             "il segnale e' vuoto: energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::troppo_lungo:
            raccolta.segnala(sig.name, 0, Codice::segnale_lungo,
                             "il segnale ha " + std::to_string(sig.size / 2) +
                                 " campioni, piu' di 65535: energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::non_apribile:
        case pronuncia::EsitoSegnale::corto:
            raccolta.segnala(sig.name, 0, Codice::segnale_illeggibile,
                             perche_illeggibile(sig, p) + ": energia si ferma qui");
            return false;
        case pronuncia::EsitoSegnale::caricato:
            break;
    }
    // Samples take two bytes, so a file of 2001 bytes gives 1000 samples and one byte left over.
    if (sig.size % 2 != 0) {
        raccolta.segnala(sig.name, 0, Codice::byte_dispari,
                         "il file ha un numero dispari di byte: l'ultimo non viene letto");
    }
    const std::vector<std::int16_t>& campioni = p.campioni.signalvett;
    const std::size_t saturati = pronuncia::campioni_al_fondo_scala(campioni);
    // More than one sample in a thousand, written as a product to stay in whole numbers: of 10000
    // samples, 10 at full scale pass (10000 > 10000 is false) and 11 are told.
    if (saturati * 1000 > campioni.size()) {
        raccolta.segnala(
            sig.name, 0, Codice::saturato,
            std::to_string(saturati) + " campioni su " + std::to_string(campioni.size()) +
                " sono " + std::string(pronuncia::al_fondo_scala) + ": una registrazione saturata");
    }
    if (p.spettro == pronuncia::EsitoSpettro::senza_record) {
        raccolta.segnala(sig.name, 0, Codice::segnale_corto,
                         "il segnale ha meno di 256 campioni: energia si ferma allo spettro");
    }
    return true;
}

void controlla_nel_segnale(const Etichetta& e, std::size_t campioni, Raccolta& raccolta) {
    // Without an accepted reading by durate the segments hold nothing to compare with the signal.
    if (!e.durate.accettata) {
        return;
    }
    const auto& nomi = corpus::nomi_dei_segmenti;
    for (std::size_t k = 0; k < e.segmenti.size(); ++k) {
        // An end equal to the signal's length is accepted: with 12000 samples, 12000 passes and
        // 12001 is told.
        if (e.segmenti[k].fine > campioni) {
            // Segment k is pair k + 1 of the sample block, as the consonant (k = 1) is pair 2 in
            // controlla_misure. When riga_energia gives 0, which segnala would take as the whole
            // file, the line is the one durate reads: 8, 9 or 10.
            const std::size_t riga = riga_energia(e, pronuncia::campioni, k + 1);
            raccolta.segnala(e.nome, riga != 0 ? riga : 8 + k, Codice::oltre_segnale,
                             std::string("il segmento ") + nomi[k] + " finisce al campione " +
                                 std::to_string(e.segmenti[k].fine) + ", oltre il segnale (" +
                                 std::to_string(campioni) +
                                 " campioni): durate ne scrive una durata che non e' stata "
                                 "registrata, vcv mostra e vcv esporta rifiutano il file");
        }
    }
}

// Follows the outcome of the reading and uses the sizes for the messages and for surplus bytes. A
// signal without records gets nothing here, since controlla_segnale has already told it.
void controlla_spettro(const platform::Entry& fft, const misure::PronunciaMisurata& p,
                       Raccolta& raccolta) {
    const std::uint16_t num_frame = p.campioni.num_frame;
    const std::uint64_t servono = pronuncia::byte_spettro(num_frame);
    if (p.spettro == pronuncia::EsitoSpettro::corto) {
        raccolta.segnala(fft.name, 0, Codice::spettro_corto,
                         "ha " + std::to_string(fft.size) + " byte, il segnale ne vuole " +
                             std::to_string(servono) + " (" + std::to_string(num_frame - 1) +
                             " record): energia si ferma qui");
    } else if (p.spettro == pronuncia::EsitoSpettro::non_apribile) {
        raccolta.segnala(fft.name, 0, Codice::spettro_illeggibile, "lo spettro non si legge");
    } else if (p.spettro == pronuncia::EsitoSpettro::caricato && fft.size > servono) {
        // The test above keeps this unsigned subtraction from wrapping round.
        raccolta.segnala(fft.name, 0, Codice::spettro_lungo,
                         "ha " + std::to_string(fft.size - servono) +
                             " byte oltre i record che il segnale vuole: non vengono letti");
    }
}

}  // namespace controlli
