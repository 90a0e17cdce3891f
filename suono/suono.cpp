#include "suono/suono.hpp"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/ascii.hpp"
#include "pronuncia/formato.hpp"
#include "suono/mp3.hpp"

namespace suono {

namespace {

constexpr std::size_t frame_per_blocco = 8192;

struct ChiudiSndfile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using FileSuono = std::unique_ptr<SNDFILE, ChiudiSndfile>;

struct CancellaSoxr {
    void operator()(soxr* s) const { soxr_delete(s); }
};
using Ricampionatore = std::unique_ptr<soxr, CancellaSoxr>;

platform::Status errore_sndfile(SNDFILE* file) {
    return platform::Status::failure(std::string("file sonoro non leggibile: ") +
                                     sf_strerror(file));
}

// A resampler from `da` to `a` Hz, one channel of doubles, very high
// quality; null, with the reason in `errore`, when soxr cannot make it.
Ricampionatore nuovo_ricampionatore(double da, double a, platform::Status& errore) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t qualita = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t e = nullptr;
    Ricampionatore r(soxr_create(da, a, 1, &e, &io, &qualita, nullptr));
    if (e != nullptr) {
        errore = platform::Status::failure(std::string("ricampionamento impossibile: ") + e);
        r.reset();
    }
    return r;
}

// A resampler to 10 kHz from `frequenza`, made once per thread and rate and
// cleared for every new file: designing a very-high-quality filter costs
// more than resampling a short recording.
soxr_t ricampionatore_verso_corpus(int frequenza, platform::Status& errore) {
    thread_local std::map<int, Ricampionatore> pronti;
    Ricampionatore& r = pronti[frequenza];
    if (r) {
        if (const soxr_error_t e = soxr_clear(r.get()); e != nullptr) {
            errore = platform::Status::failure(std::string("ricampionamento impossibile: ") + e);
            return nullptr;
        }
        return r.get();
    }
    r = nuovo_ricampionatore(frequenza, frequenza_corpus, errore);
    return r.get();
}

}  // namespace

std::int16_t a_campione(double valore, std::size_t& saturati) {
    const double scalato = std::nearbyint(valore * 32768.0);
    if (scalato > 32767.0) {
        ++saturati;
        return 32767;
    }
    if (scalato < -32768.0) {
        ++saturati;
        return -32768;
    }
    return static_cast<std::int16_t>(scalato);
}

namespace {

// Hands the 10 kHz signal, block by block, to the stretches that want it.
class Distributore {
  public:
    Distributore(const std::vector<Tratto>& tratti, std::int64_t totale, const Canali& canali,
                 const std::function<void(std::size_t, Estratto&&)>& consegna)
        : tratti_(tratti),
          totale_(totale),
          consegna_(consegna),
          estratti_(tratti.size(), Estratto{{}, 0, canali}) {}

    // Takes the next samples of the signal; those past `totale` are dropped.
    void prendi(std::span<const double> blocco) {
        for (double valore : blocco) {
            if (posizione_ >= totale_) {
                return;
            }
            metti(valore);
        }
    }

    // Pads with 0 up to `totale` and hands over every stretch left.
    void finisci() {
        while (posizione_ < totale_) {
            metti(0.0);
        }
        while (primo_ < tratti_.size()) {
            consegna_(primo_, std::move(estratti_[primo_]));
            ++primo_;
        }
    }

  private:
    void metti(double valore) {
        std::size_t saturati = 0;
        const std::int16_t campione = a_campione(valore, saturati);
        for (std::size_t k = primo_; k < tratti_.size() && tratti_[k].inizio <= posizione_; ++k) {
            if (posizione_ < tratti_[k].fine) {
                if (estratti_[k].campioni.empty()) {
                    estratti_[k].campioni.reserve(
                        static_cast<std::size_t>(tratti_[k].fine - tratti_[k].inizio));
                }
                estratti_[k].campioni.push_back(campione);
                estratti_[k].saturati += saturati;
            }
        }
        ++posizione_;
        while (primo_ < tratti_.size() && tratti_[primo_].fine <= posizione_) {
            consegna_(primo_, std::move(estratti_[primo_]));
            estratti_[primo_] = Estratto{};
            ++primo_;
        }
    }

    const std::vector<Tratto>& tratti_;
    std::int64_t totale_;
    const std::function<void(std::size_t, Estratto&&)>& consegna_;
    std::vector<Estratto> estratti_;
    std::size_t primo_ = 0;  // the first stretch not yet handed over
    std::int64_t posizione_ = 0;
};

// Passes `ingresso` through the resampler and every sample it gives to
// `prendi`, by way of `uscita`, which is kept from call to call (a buffer
// made anew for every block costs more than the resampling when many
// threads import at once); with `fine` the resampler is drained instead.
// Gives why resampling failed, if it did.
platform::Status ricampiona_blocco(soxr_t r, std::span<const double> ingresso, bool fine,
                                   std::vector<double>& uscita,
                                   const std::function<void(std::span<const double>)>& prendi) {
    uscita.resize(4 * frame_per_blocco);
    const double* dati = ingresso.data();
    std::size_t resto = ingresso.size();
    while (true) {
        std::size_t usati = 0;
        std::size_t prodotti = 0;
        const soxr_error_t e =
            soxr_process(r, fine ? nullptr : dati, resto, fine ? nullptr : &usati, uscita.data(),
                         uscita.size(), &prodotti);
        if (e != nullptr) {
            return platform::Status::failure(std::string("ricampionamento interrotto: ") + e);
        }
        prendi(std::span(uscita).first(prodotti));
        dati += usati;
        resto -= usati;
        if (prodotti == 0 && (fine || resto == 0)) {
            return platform::done();
        }
        if (prodotti == 0 && usati == 0) {
            return platform::Status::failure("ricampionamento bloccato");
        }
    }
}

// One channel, or the average of those of `presi` (one flag a channel), of
// interleaved frames.
void canale_unico(std::span<const double> interleaved, int canale, const std::vector<bool>& presi,
                  std::vector<double>& mono) {
    const std::size_t n = presi.size();
    const auto quanti = static_cast<double>(std::count(presi.begin(), presi.end(), true));
    mono.resize(interleaved.size() / n);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        if (canale > 0) {
            mono[f] = interleaved[f * n + static_cast<std::size_t>(canale - 1)];
        } else {
            double somma = 0.0;
            for (std::size_t c = 0; c < n; ++c) {
                somma += presi[c] ? interleaved[f * n + c] : 0.0;
            }
            mono[f] = somma / quanti;
        }
    }
}

// True for the sample formats that can hold NaN and infinities.
bool a_virgola_mobile(const SF_INFO& sf) {
    const int sotto = sf.format & SF_FORMAT_SUBMASK;
    return sotto == SF_FORMAT_FLOAT || sotto == SF_FORMAT_DOUBLE;
}

// How many samples of the file are NaN or infinite: read through once,
// then back to the start.
platform::Result<std::size_t> conta_non_finiti(SNDFILE* file, int canali) {
    std::vector<double> letti(frame_per_blocco * static_cast<std::size_t>(canali));
    std::size_t non_finiti = 0;
    for (sf_count_t frame = 1; frame > 0;) {
        frame = sf_readf_double(file, letti.data(), static_cast<sf_count_t>(frame_per_blocco));
        if (frame < 0 || sf_error(file) != SF_ERR_NO_ERROR) {
            return platform::Result<std::size_t>::failure(errore_sndfile(file).reason());
        }
        non_finiti +=
            static_cast<std::size_t>(std::count_if(letti.begin(), letti.begin() + frame * canali,
                                                   [](double v) { return !std::isfinite(v); }));
    }
    if (sf_seek(file, 0, SEEK_SET) != 0) {
        return platform::Result<std::size_t>::failure(errore_sndfile(file).reason());
    }
    return non_finiti;
}

}  // namespace

namespace {

// A sound file open for reading, and where the samples it is read as lie.
struct Aperto {
    FileSuono file;
    SF_INFO sf{};
    Finestra finestra;
};

// Whether libsndfile's account of the header says that the file holds less
// audio than its header promises: a data chunk larger than what follows it
// ("data : 64000 (should be 31978)"), or a chunk running past the file's end.
bool troncato(SNDFILE* file) {
    char resoconto[8192] = "";
    sf_command(file, SFC_GET_LOG_INFO, resoconto, sizeof resoconto);
    const std::string testo = resoconto;
    if (testo.find("> file length") != std::string::npos) {
        return true;
    }
    for (std::size_t riga = testo.find("data :"); riga != std::string::npos;
         riga = testo.find("data :", riga + 1)) {
        long long dichiarati = 0;
        long long presenti = 0;
        if (std::sscanf(testo.c_str() + riga, "data : %lld (should be %lld)", &dichiarati,
                        &presenti) == 2 &&
            dichiarati > presenti) {
            return true;
        }
    }
    return false;
}

bool e_mp3(const SF_INFO& sf) {
    return (sf.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
}

platform::Result<Aperto> apri(const std::string& percorso, TempoMp3 mp3) {
    using Esito = platform::Result<Aperto>;
    Aperto aperto;
    aperto.file.reset(sf_open(percorso.c_str(), SFM_READ, &aperto.sf));
    if (!aperto.file) {
        return Esito::failure(errore_sndfile(nullptr).reason());
    }
    if (aperto.sf.samplerate <= 0 || aperto.sf.channels <= 0) {
        return Esito::failure("file sonoro senza frequenza o senza canali");
    }
    aperto.finestra = {0, aperto.sf.frames};
    if (e_mp3(aperto.sf)) {
        platform::Result<Finestra> finestra = finestra_mp3(percorso, aperto.sf.samplerate, mp3);
        if (!finestra) {
            return Esito::failure(finestra.reason());
        }
        aperto.finestra = *finestra;
    }
    return aperto;
}

// The samples of an open file in its window, block by block: silence
// before libsndfile's first sample, the file's samples from the window's
// start, nothing past its end.
class Lettura {
  public:
    explicit Lettura(Aperto& aperto) : aperto_(aperto) {}

    // The next frames, interleaved, into `letti` (room for frame_per_blocco
    // frames); how many, 0 at the end; or why the file could not be read.
    platform::Result<std::size_t> blocco(std::vector<double>& letti) {
        using Esito = platform::Result<std::size_t>;
        if (const platform::Status saltati = salta_inizio(letti); !saltati) {
            return Esito::failure(saltati.reason());
        }
        const auto canali = static_cast<std::size_t>(aperto_.sf.channels);
        const std::int64_t voluti = std::min<std::int64_t>(
            aperto_.finestra.frame - posizione_, static_cast<std::int64_t>(frame_per_blocco));
        if (voluti <= 0) {
            return std::size_t{0};
        }
        if (posizione_ < -aperto_.finestra.scarto) {
            const auto silenzio =
                static_cast<std::size_t>(std::min(voluti, -aperto_.finestra.scarto - posizione_));
            std::fill_n(letti.begin(), silenzio * canali, 0.0);
            posizione_ += static_cast<std::int64_t>(silenzio);
            return silenzio;
        }
        const sf_count_t letti_ora = sf_readf_double(aperto_.file.get(), letti.data(), voluti);
        if (letti_ora < 0 || sf_error(aperto_.file.get()) != SF_ERR_NO_ERROR) {
            return Esito::failure(errore_sndfile(aperto_.file.get()).reason());
        }
        posizione_ += letti_ora;
        return static_cast<std::size_t>(letti_ora);
    }

  private:
    // Reads past the samples before the window's start, the first time.
    platform::Status salta_inizio(std::vector<double>& letti) {
        while (da_saltare_ > 0) {
            const sf_count_t letti_ora = sf_readf_double(
                aperto_.file.get(), letti.data(),
                std::min<sf_count_t>(da_saltare_, static_cast<sf_count_t>(frame_per_blocco)));
            if (letti_ora < 0 || sf_error(aperto_.file.get()) != SF_ERR_NO_ERROR) {
                return errore_sndfile(aperto_.file.get());
            }
            da_saltare_ = letti_ora == 0 ? 0 : da_saltare_ - letti_ora;
        }
        return platform::done();
    }

    Aperto& aperto_;
    std::int64_t posizione_ = 0;  // frames of the window given so far
    std::int64_t da_saltare_ = std::max<std::int64_t>(aperto_.finestra.scarto, 0);
};

}  // namespace

platform::Result<Info> leggi_info(const std::string& percorso, TempoMp3 mp3) {
    const platform::Result<Aperto> aperto = apri(percorso, mp3);
    if (!aperto) {
        return platform::Result<Info>::failure(aperto.reason());
    }
    return Info{aperto->sf.samplerate, aperto->sf.channels, aperto->finestra.frame,
                troncato(aperto->file.get())};
}

std::string nota_troncato(double secondi) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.4g", secondi);
    return std::string(
               "il file sonoro e' troncato (la sua intestazione promette piu' audio di "
               "quello che contiene): si usa l'audio che c'e', ") +
           testo + " s";
}

std::int64_t campioni_corpus(const Info& info) {
    return info.frame * frequenza_corpus / info.frequenza;
}

bool estensione_suono(const std::string& estensione) {
    for (const char* alias : {"wave", "aif", "aiff", "aifc", "ogg", "opus", "mp3"}) {
        if (platform::equal_ignoring_case(estensione, alias)) {
            return true;
        }
    }
    int formati = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &formati, sizeof formati);
    for (int k = 0; k < formati; ++k) {
        SF_FORMAT_INFO formato{};
        formato.format = k;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &formato, sizeof formato);
        if (formato.extension != nullptr &&
            platform::equal_ignoring_case(estensione, formato.extension)) {
            return true;
        }
    }
    return false;
}

namespace {

// Each channel's energy over the window, read through once.
platform::Result<std::vector<double>> energie_dei_canali(const std::string& percorso,
                                                         TempoMp3 mp3) {
    using Esito = platform::Result<std::vector<double>>;
    platform::Result<Aperto> aperto = apri(percorso, mp3);
    if (!aperto) {
        return Esito::failure(aperto.reason());
    }
    const auto n = static_cast<std::size_t>(aperto->sf.channels);
    std::vector<double> energie(n, 0.0);
    std::vector<double> letti(frame_per_blocco * n);
    Lettura lettura(*aperto);
    for (std::size_t frame = 1; frame > 0;) {
        const platform::Result<std::size_t> letto = lettura.blocco(letti);
        if (!letto) {
            return Esito::failure(letto.reason());
        }
        frame = *letto;
        for (std::size_t k = 0; k < frame * n; ++k) {
            energie[k % n] += letti[k] * letti[k];
        }
    }
    return energie;
}

// Which channels of `energie` make the signal, and what is said of them.
Canali canali_da(const std::vector<double>& energie) {
    Canali canali;
    canali.canali = static_cast<int>(energie.size());
    const auto forte = std::max_element(energie.begin(), energie.end());
    canali.forte = static_cast<int>(forte - energie.begin()) + 1;
    for (std::size_t c = 0; c < energie.size(); ++c) {
        if (energie[c] == 0.0) {
            canali.muti.push_back(static_cast<int>(c) + 1);
            continue;
        }
        const double sotto = 10.0 * std::log10(*forte / energie[c]);
        if (sotto > canale_debole_db && sotto > canali.sotto_db) {
            canali.debole = static_cast<int>(c) + 1;
            canali.sotto_db = sotto;
        }
    }
    return canali;
}

// The channels averaged: every one but those of digital silence, or every
// one when all are silent.
std::vector<bool> canali_presi(const Canali& canali) {
    std::vector<bool> presi(static_cast<std::size_t>(canali.canali), true);
    if (canali.muti.size() < presi.size()) {
        for (int c : canali.muti) {
            presi[static_cast<std::size_t>(c - 1)] = false;
        }
    }
    return presi;
}

}  // namespace

std::string nota_canali(const Canali& canali) {
    const auto elenco = [](const std::vector<int>& numeri) {
        std::string testo;
        for (int n : numeri) {
            testo += (testo.empty() ? "" : ", ") + std::to_string(n);
        }
        return testo;
    };
    std::string nota;
    if (!canali.muti.empty() && canali.muti.size() < static_cast<std::size_t>(canali.canali)) {
        std::vector<int> presi;
        for (int c = 1; c <= canali.canali; ++c) {
            if (std::find(canali.muti.begin(), canali.muti.end(), c) == canali.muti.end()) {
                presi.push_back(c);
            }
        }
        nota = (presi.size() == 1 ? "canale " : "canali ") + elenco(presi) +
               (canali.muti.size() == 1 ? " (il canale " : " (i canali ") + elenco(canali.muti) +
               (canali.muti.size() == 1 ? " e' silenzio digitale)" : " sono silenzio digitale)");
    }
    if (canali.debole > 0) {
        char db[32];
        std::snprintf(db, sizeof db, "%.0f", canali.sotto_db);
        nota += (nota.empty() ? "" : "; ") + std::string("il canale ") +
                std::to_string(canali.debole) + " e' " + db + " dB sotto il canale " +
                std::to_string(canali.forte) + ": la media lo mescola (--canale " +
                std::to_string(canali.forte) + " prende solo quello)";
    }
    return nota;
}

platform::Status estrai(const std::string& percorso, int canale, TempoMp3 mp3,
                        const std::vector<Tratto>& tratti,
                        const std::function<void(std::size_t, Estratto&&)>& consegna) {
    platform::Result<Aperto> aperto = apri(percorso, mp3);
    if (!aperto) {
        return platform::Status::failure(aperto.reason());
    }
    const SF_INFO& sf = aperto->sf;
    if (canale > sf.channels) {
        return platform::Status::failure("il file ha " + std::to_string(sf.channels) +
                                         " canali, non c'e' il canale " + std::to_string(canale));
    }
    if (a_virgola_mobile(sf)) {
        const platform::Result<std::size_t> non_finiti =
            conta_non_finiti(aperto->file.get(), sf.channels);
        if (!non_finiti) {
            return platform::Status::failure(non_finiti.reason());
        }
        if (*non_finiti > 0) {
            return platform::Status::failure(
                "il file ha " + std::to_string(*non_finiti) +
                " campioni che non sono numeri finiti (NaN o infiniti): nessun campione ne "
                "sa il valore, e la registrazione non si usa (ne' per importarla ne' per "
                "segmentarla)");
        }
    }
    Canali canali;
    canali.canali = sf.channels;
    if (canale == 0 && sf.channels > 1) {
        const platform::Result<std::vector<double>> energie = energie_dei_canali(percorso, mp3);
        if (!energie) {
            return platform::Status::failure(energie.reason());
        }
        canali = canali_da(*energie);
    }
    const std::vector<bool> presi = canali_presi(canali);
    const Info info{sf.samplerate, sf.channels, aperto->finestra.frame};
    Distributore distributore(tratti, campioni_corpus(info), canali, consegna);
    platform::Status errore = platform::done();
    soxr_t ricampiona = nullptr;
    if (sf.samplerate != frequenza_corpus) {
        ricampiona = ricampionatore_verso_corpus(sf.samplerate, errore);
        if (ricampiona == nullptr) {
            return errore;
        }
    }
    const auto prendi = [&](std::span<const double> blocco) { distributore.prendi(blocco); };
    std::vector<double> letti(frame_per_blocco * static_cast<std::size_t>(sf.channels));
    std::vector<double> mono;
    std::vector<double> uscita;
    Lettura lettura(*aperto);
    std::size_t frame = 0;
    do {
        const platform::Result<std::size_t> letto = lettura.blocco(letti);
        if (!letto) {
            return platform::Status::failure(letto.reason());
        }
        frame = *letto;
        canale_unico(std::span(letti).first(frame * static_cast<std::size_t>(sf.channels)), canale,
                     presi, mono);
        if (ricampiona == nullptr) {
            prendi(mono);
        } else if (errore = ricampiona_blocco(ricampiona, mono, frame == 0, uscita, prendi);
                   !errore) {
            return errore;
        }
    } while (frame > 0);
    distributore.finisci();
    return platform::done();
}

namespace {

// A sound file being written into memory, for libsndfile's virtual I/O.
struct FileInMemoria {
    std::string byte;
    sf_count_t posizione = 0;
};

sf_count_t lunghezza(void* dati) {
    return static_cast<sf_count_t>(static_cast<FileInMemoria*>(dati)->byte.size());
}

sf_count_t sposta(sf_count_t scarto, int da_dove, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const sf_count_t base = da_dove == SEEK_SET   ? 0
                            : da_dove == SEEK_CUR ? f->posizione
                                                  : static_cast<sf_count_t>(f->byte.size());
    f->posizione = std::max<sf_count_t>(0, base + scarto);
    return f->posizione;
}

sf_count_t leggi_memoria(void* dove, sf_count_t quanti, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const auto inizio = static_cast<std::size_t>(f->posizione);
    const std::size_t n = inizio >= f->byte.size()
                              ? 0
                              : std::min(static_cast<std::size_t>(quanti), f->byte.size() - inizio);
    std::copy_n(f->byte.data() + inizio, n, static_cast<char*>(dove));
    f->posizione += static_cast<sf_count_t>(n);
    return static_cast<sf_count_t>(n);
}

sf_count_t scrivi_memoria(const void* da, sf_count_t quanti, void* dati) {
    auto* f = static_cast<FileInMemoria*>(dati);
    const auto inizio = static_cast<std::size_t>(f->posizione);
    const auto n = static_cast<std::size_t>(quanti);
    if (f->byte.size() < inizio + n) {
        f->byte.resize(inizio + n);
    }
    std::copy_n(static_cast<const char*>(da), n, f->byte.data() + inizio);
    f->posizione += quanti;
    return quanti;
}

sf_count_t dove_sta(void* dati) {
    return static_cast<FileInMemoria*>(dati)->posizione;
}

}  // namespace

platform::Result<std::string> wav_corpus(std::span<const std::int16_t> campioni) {
    using Esito = platform::Result<std::string>;
    SF_INFO sf{};
    sf.samplerate = frequenza_corpus;
    sf.channels = 1;
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO io{lunghezza, sposta, leggi_memoria, scrivi_memoria, dove_sta};
    FileInMemoria memoria;
    FileSuono file(sf_open_virtual(&io, SFM_WRITE, &sf, &memoria));
    if (!file) {
        return Esito::failure(std::string("impossibile scrivere il WAV: ") + sf_strerror(nullptr));
    }
    const auto n = static_cast<sf_count_t>(campioni.size());
    if (sf_write_short(file.get(), campioni.data(), n) != n) {
        return Esito::failure(std::string("impossibile scrivere il WAV: ") +
                              sf_strerror(file.get()));
    }
    if (sf_close(file.release()) != 0) {
        return Esito::failure("impossibile chiudere il WAV");
    }
    return std::move(memoria.byte);
}

Ricampionamento::~Ricampionamento() {
    if (soxr_ != nullptr) {
        soxr_delete(static_cast<soxr_t>(soxr_));
    }
}

platform::Status Ricampionamento::apri(double da, double a) {
    platform::Status errore = platform::done();
    soxr_ = nuovo_ricampionatore(da, a, errore).release();
    return errore;
}

platform::Status Ricampionamento::passa(
    std::span<const double> ingresso, bool fine,
    const std::function<void(std::span<const double>)>& prendi) {
    return ricampiona_blocco(static_cast<soxr_t>(soxr_), ingresso, fine, uscita_, prendi);
}

}  // namespace suono
