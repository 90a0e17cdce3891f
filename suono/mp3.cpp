#include "suono/mp3.hpp"

#include <mpg123.h>

#include <cstdio>
#include <memory>

namespace suono {

namespace {

// The decoder's delay of libmpg123, which its gapless decoding (libsndfile's)
// removes with the encoder's.
constexpr std::int64_t ritardo_decodificatore = 529;

// How Praat reads an MP3, measured sample for sample against libmpg123's
// whole decoding of files made with lame, at every rate lame writes, with
// and without the tag (tests/suono_mp3_test.cpp checks it on each build):
// it begins 625 samples into the stream, decodes the tag frame that opens a
// tagged file as a frame of silence, and leaves out the last frame.
constexpr std::int64_t praat_salta = 625;

// What the MPEG stream says of itself.
struct Flusso {
    std::int64_t campioni = 0;   // every sample its frames decode to, delays and padding included
    std::int64_t per_frame = 0;  // 1152, or 576 for the rates below 32 kHz
    long ritardo = -1;           // the encoder's delay from the LAME tag; -1 with no tag
    long riempimento = -1;       // the encoder's padding at the end, from the same tag
};

struct ChiudiMpg123 {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

platform::Result<Flusso> leggi_flusso(const std::string& percorso) {
    using Risultato = platform::Result<Flusso>;
    int errore = MPG123_OK;
    std::unique_ptr<mpg123_handle, ChiudiMpg123> h(mpg123_new(nullptr, &errore));
    if (!h) {
        return Risultato::failure(std::string("MP3 non leggibile: ") +
                                  mpg123_plain_strerror(errore));
    }
    mpg123_param(h.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(h.get(), percorso.c_str()) != MPG123_OK || mpg123_scan(h.get()) != MPG123_OK) {
        return Risultato::failure(std::string("MP3 non leggibile: ") + mpg123_strerror(h.get()));
    }
    Flusso flusso;
    flusso.campioni = mpg123_length(h.get());
    flusso.per_frame = mpg123_spf(h.get());
    double non_usato = 0.0;
    mpg123_getstate(h.get(), MPG123_ENC_DELAY, &flusso.ritardo, &non_usato);
    mpg123_getstate(h.get(), MPG123_ENC_PADDING, &flusso.riempimento, &non_usato);
    if (flusso.campioni <= 0 || flusso.per_frame <= 0) {
        return Risultato::failure("MP3 senza frame audio");
    }
    if (flusso.ritardo < 0 || flusso.riempimento < 0) {
        flusso.ritardo = flusso.riempimento = -1;
    }
    return flusso;
}

bool ha_etichetta(const Flusso& flusso) {
    return flusso.ritardo >= 0;
}

// Where Praat's samples lie. libsndfile decodes a tagged file without the
// delays, from the stream's sample ritardo + 529; an untagged one whole.
Finestra in_praat(const Flusso& flusso) {
    const std::int64_t tolti = ha_etichetta(flusso) ? flusso.ritardo + ritardo_decodificatore : 0;
    const std::int64_t silenzio = ha_etichetta(flusso) ? flusso.per_frame : 0;
    return {praat_salta - silenzio - tolti,
            flusso.campioni - praat_salta - (flusso.per_frame - silenzio)};
}

std::string millisecondi(std::int64_t campioni, int frequenza) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.1f",
                  1000.0 * static_cast<double>(campioni) / static_cast<double>(frequenza));
    return testo;
}

// Why an MP3 is refused when the TextGrid is yet to be made, and the two
// times it can be made in.
std::string rifiuto_da_segmentare(const Flusso& flusso, int frequenza) {
    if (!ha_etichetta(flusso)) {
        return "e' un MP3 senza l'intestazione che dice il ritardo del codificatore: Praat lo "
               "mostra con parte di quel ritardo; indica --mp3 praat per un TextGrid da aprire "
               "in Praat con questo MP3 (il tempo del suono d'origine non si ricava: per quello "
               "segmenta il suono d'origine)";
    }
    return "e' un MP3: Praat lo mostra " + millisecondi(-in_praat(flusso).scarto, frequenza) +
           " ms piu' tardi del suono da cui e' stato codificato (il ritardo del codificatore), "
           "e il TextGrid si scrive in uno dei due tempi: indica --mp3 praat per aprirlo in "
           "Praat con questo MP3, --mp3 sorgente per aprirlo con il suono d'origine";
}

std::string rifiuto(const Flusso& flusso, int frequenza) {
    const std::string scelta =
        "indica --mp3 praat se il TextGrid e' fatto in Praat su questo MP3, --mp3 sorgente se "
        "e' fatto sul suono da cui l'MP3 e' stato codificato";
    if (!ha_etichetta(flusso)) {
        return "e' un MP3 senza l'intestazione che dice il ritardo del codificatore: Praat lo "
               "mostra con parte di quel ritardo, e dal file non si sa su quale tempo e' fatto "
               "il TextGrid; indica --mp3 praat se il TextGrid e' fatto in Praat su questo MP3 "
               "(il tempo del suono d'origine non si ricava: per quello importa il suono "
               "d'origine)";
    }
    return "e' un MP3: Praat lo mostra " + millisecondi(-in_praat(flusso).scarto, frequenza) +
           " ms piu' tardi del suono da cui e' stato codificato (il ritardo del codificatore), "
           "e dal file non si sa su quale dei due tempi e' fatto il TextGrid; " +
           scelta;
}

}  // namespace

platform::Result<Finestra> finestra_mp3(const std::string& percorso, int frequenza,
                                        TempoMp3 tempo) {
    using Risultato = platform::Result<Finestra>;
    const platform::Result<Flusso> flusso = leggi_flusso(percorso);
    if (!flusso) {
        return Risultato::failure(flusso.reason());
    }
    Finestra finestra;
    switch (tempo) {
        case TempoMp3::rifiuta:
            return Risultato::failure(rifiuto(*flusso, frequenza));
        case TempoMp3::rifiuta_da_segmentare:
            return Risultato::failure(rifiuto_da_segmentare(*flusso, frequenza));
        case TempoMp3::praat:
            finestra = in_praat(*flusso);
            break;
        case TempoMp3::sorgente:
            if (!ha_etichetta(*flusso)) {
                return Risultato::failure(
                    "l'MP3 non ha l'intestazione che dice il ritardo del codificatore, quindi il "
                    "tempo del suono d'origine non si ricava: importa il suono d'origine, o usa "
                    "--mp3 praat se il TextGrid e' fatto in Praat su questo MP3");
            }
            finestra = {0, flusso->campioni - flusso->ritardo - flusso->riempimento};
            break;
    }
    if (finestra.frame <= 0) {
        return Risultato::failure("MP3 troppo corto: nessun campione audio");
    }
    return finestra;
}

}  // namespace suono
