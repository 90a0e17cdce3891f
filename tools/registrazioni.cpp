/*
 * Lays synthetic utterances out as sound files with a TextGrid beside each: a pair per utterance,
 * per speaker, or one for all. A Sessione joins a sound file to its word and phone tiers and to a
 * running sample count that places each utterance in time, so signal and labels must be added in
 * step. With a pair per utterance, a session begins and ends inside one aggiungi; otherwise
 * sessions stay open until Scrittore::chiudi. The Status values called errore are true as long as
 * nothing has failed.
 */
#include "tools/registrazioni.hpp"

#include <sndfile.h>

#include <array>

#include "corpus/disegno.hpp"
#include "corpus/segmenti.hpp"
#include "corpus/tipi.hpp"
#include "platform/group_write.hpp"
#include "platform/lists.hpp"
#include "pronuncia/formato.hpp"
#include "suono/suono.hpp"
#include "tools/registratore.hpp"

namespace registrazioni {

namespace {

constexpr std::array<int, 4> frequenze = {16000, 22050, 44100, 48000};

struct TipoFile {
    int formato;
    const char* estensione;
};
constexpr std::array<TipoFile, 3> tipi_file = {
    TipoFile{SF_FORMAT_WAV, ".wav"}, {SF_FORMAT_FLAC, ".flac"}, {SF_FORMAT_AIFF, ".aiff"}};

double secondi(std::size_t campioni) {
    return pronuncia::secondi_di(static_cast<double>(campioni));
}

// The phones of an utterance that starts at sample `da` of its recording:
// an empty interval up to the first vowel, the vowel, the consonant, the
// vowel, and the room noise after it left to the next utterance.
void aggiungi_fonemi(textgrid::Livello& fonemi, const sintesi::PronunciaSintetica& p,
                     const sintesi::Tipo& tipo, std::size_t da) {
    const unsigned* b = p.confini;
    const std::string vocale(1, tipo.vocale);
    // The type's name without its first and last character: "abba" gives "bb".
    const std::string consonante = tipo.nome.substr(1, tipo.nome.size() - 2);
    // The boundaries are sample offsets within the utterance, so da moves them to their place in
    // the recording. The stretch from the previous utterance's b[4] to this b[1] becomes one empty
    // interval.
    textgrid::aggiungi_intervallo(fonemi, secondi(da + b[1]), secondi(da + b[2]), vocale);
    textgrid::aggiungi_intervallo(fonemi, secondi(da + b[2]), secondi(da + b[3]), consonante);
    textgrid::aggiungi_intervallo(fonemi, secondi(da + b[3]), secondi(da + b[4]), vocale);
}

}  // namespace

struct Scrittore::Sessione {
    std::string base;  // path without the extension
    Registratore registratore;
    std::size_t campioni = 0;  // at 10 kHz, so far
    textgrid::Livello parole{corpus::livello_delle_parole, true, {}, {}};
    textgrid::Livello fonemi{"phones", true, {}, {}};

    platform::Status chiudi() {
        platform::Status errore = registratore.chiudi();
        const double fine = secondi(campioni);
        // An empty span at the end fills both tiers up to the length of the recording, so they end
        // where the TextGrid does.
        textgrid::aggiungi_intervallo(parole, fine, fine, "");
        textgrid::aggiungi_intervallo(fonemi, fine, fine, "");
        textgrid::TextGrid griglia{0.0, fine, {parole, fonemi}};
        // The TextGrid is written even when closing the sound file failed, and the first failure
        // is the one returned.
        if (const platform::Status fatto =
                platform::write_file(base + ".TextGrid", textgrid::scrivi_textgrid(griglia));
            !fatto && errore) {
            errore = fatto;
        }
        return errore;
    }
};

std::string elenco_tipi(const std::vector<sintesi::Tipo>& tipi) {
    std::vector<std::string> voci;
    for (const sintesi::Tipo& tipo : tipi) {
        const std::string parola = corpus::parola_di(tipo.nome);
        // A type whose word equals its name stands alone in the list; otherwise the entry is
        // word=type.
        voci.push_back(parola == tipo.nome ? parola : parola + "=" + tipo.nome);
    }
    return platform::join(voci, ",");
}

Scrittore::Scrittore(std::string cartella, Disposizione modo, FormatoAudio formato)
    : cartella_(std::move(cartella)), modo_(modo), formato_(formato) {}

// Defined here, where Sessione is complete, as the unique_ptr members need. Destruction writes no
// TextGrid; that takes chiudi.
Scrittore::~Scrittore() = default;

Scrittore::Sessione& Scrittore::sessione_di(int parlante, platform::Status& errore) {
    // Sessions are indexed by speaker, or all share place 0 in the single layout. A place stays
    // null until its speaker's first utterance, and the pointers keep a Sessione, which cannot be
    // copied, in place when the vector grows.
    const std::size_t k = modo_ == Disposizione::sessione ? 0 : static_cast<std::size_t>(parlante);
    if (sessioni_.size() <= k) {
        sessioni_.resize(k + 1);
    }
    if (!sessioni_[k]) {
        sessioni_[k] = std::make_unique<Sessione>();
        Sessione& s = *sessioni_[k];
        s.base =
            cartella_ + "/sessione" +
            (modo_ == Disposizione::sessione ? std::string()
                                             : std::string("_") + corpus::parlanti_predefiniti[k]);
        // Only the call that opens the file sets errore. Without fixed values, speaker 0 gets
        // 16000 Hz in one channel and speaker 1 gets 22050 Hz in two.
        errore = s.registratore.apri(
            s.base + ".wav", formato_.frequenza > 0 ? formato_.frequenza : frequenze[k % 4],
            formato_.canali > 0 ? formato_.canali : 1 + static_cast<int>(k % 2), SF_FORMAT_WAV);
    }
    return *sessioni_[k];
}

platform::Status Scrittore::aggiungi(const sintesi::PronunciaSintetica& pronuncia,
                                     const sintesi::Tipo& tipo, int parlante) {
    platform::Status errore = platform::done();
    if (modo_ == Disposizione::pronunce) {
        const std::size_t k = scritte_++;
        const TipoFile& tipo_file = tipi_file[k % tipi_file.size()];
        Sessione s;
        s.base = cartella_ + "/" + pronuncia.nome;
        // Dividing k by 4 changes the channel count only after all four rates have had their turn;
        // k % 2 would tie each rate to one count. For k = 5 the file is .aiff at 22050 Hz with two
        // channels.
        errore = s.registratore.apri(
            s.base + tipo_file.estensione,
            formato_.frequenza > 0 ? formato_.frequenza : frequenze[k % frequenze.size()],
            formato_.canali > 0 ? formato_.canali : 1 + static_cast<int>(k / 4 % 2),
            tipo_file.formato);
        if (errore) {
            errore = s.registratore.aggiungi(pronuncia.segnale);
        }
        // Nothing is added to the word tier here, so closing the session leaves it as one empty
        // interval.
        aggiungi_fonemi(s.fonemi, pronuncia, tipo, 0);
        s.campioni = pronuncia.segnale.size();
        const platform::Status chiusura = s.chiudi();
        return errore ? chiusura : errore;
    }
    Sessione& s = sessione_di(parlante, errore);
    if (!errore) {
        return errore;
    }
    const unsigned* b = pronuncia.confini;
    // The labels are placed with the count as it was before this utterance. After a first one of
    // 8000 samples, a second with b[1] = 1000 has its word start at sample 9000; adding the size
    // earlier would shift every label.
    textgrid::aggiungi_intervallo(s.parole, secondi(s.campioni + b[1]), secondi(s.campioni + b[4]),
                                  corpus::parola_di(tipo.nome));
    aggiungi_fonemi(s.fonemi, pronuncia, tipo, s.campioni);
    s.campioni += pronuncia.segnale.size();
    return s.registratore.aggiungi(pronuncia.segnale);
}

platform::Status Scrittore::chiudi() {
    platform::Status errore = platform::done();
    for (std::unique_ptr<Sessione>& s : sessioni_) {
        if (s) {
            const platform::Status chiusura = s->chiudi();
            // The remaining sessions are closed even after a failure, and the first reason is
            // kept.
            errore = errore ? chiusura : errore;
            s.reset();
        }
    }
    return errore;
}

}  // namespace registrazioni
