/*
 * Reads sound files with libsndfile and cuts stretches of them as 16-bit samples at the corpus's
 * rate. Data flows one way in estrai: apri fixes the window of frames, LettoreABlocchi reads it in
 * blocks, canale_unico makes each block mono, ricampiona_blocco changes its rate where needed, and
 * Distributore rounds the samples and hands finished stretches to the caller. Files with several
 * channels to average are read once more beforehand for their energies, and floating-point ones
 * for NaN and infinities. leggi_info opens files through the same apri, so the length it gives is
 * the window's.
 */
#include "suono/suono.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/ascii.hpp"
#include "pronuncia/formato.hpp"
#include "suono/mp3.hpp"
#include "suono/ricampionamento.hpp"
#include "suono/sndfile.hpp"

namespace suono {

namespace {

constexpr std::size_t frame_per_blocco = 8192;

platform::Status errore_sndfile(SNDFILE* file) {
    return platform::Status::failure(std::string("file sonoro non leggibile: ") +
                                     sf_strerror(file));
}

}  // namespace

// Full scale is 32768, so 0.5 becomes 16384, while 1.0 would be 32768 and is held at 32767. The
// clamp comes before the cast because a double outside the type's range has no defined conversion.
// NaN would pass the clamp, which is why estrai refuses floating-point files that hold it before
// any sample gets here.
std::int16_t a_campione(double valore) {
    const double scalato = std::nearbyint(valore * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scalato, -32768.0, 32767.0));
}

namespace {

// Hands the 10 kHz signal, block by block, to the stretches that want it.
class Distributore {
  public:
    // Keeps references to `tratti` and `consegna`, which must outlive it. The stretches must be
    // sorted by `inizio`, because metti stops looking at the first one that starts later.
    Distributore(const std::vector<Tratto>& tratti, std::int64_t totale, const Canali& canali,
                 const std::function<void(std::size_t, Estratto&&)>& consegna)
        : tratti_(tratti),
          totale_(totale),
          consegna_(consegna),
          estratti_(tratti.size(), Estratto{{}, canali}) {}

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
        // The signal can end short of `totale`, for instance when the file holds less than its
        // header says.
        while (posizione_ < totale_) {
            metti(0.0);
        }
        // A stretch that runs past `totale` is handed over short: with `totale` 100, one from 90
        // to 120 gets 10 samples.
        while (primo_ < tratti_.size()) {
            consegna_(primo_, std::move(estratti_[primo_]));
            ++primo_;
        }
    }

  private:
    void metti(double valore) {
        const std::int16_t campione = a_campione(valore);
        // Stretches may overlap, so one sample can go to several; those before `primo_` are
        // already handed over.
        for (std::size_t k = primo_; k < tratti_.size() && tratti_[k].inizio <= posizione_; ++k) {
            if (posizione_ < tratti_[k].fine) {
                if (estratti_[k].campioni.empty()) {
                    estratti_[k].campioni.reserve(
                        static_cast<std::size_t>(tratti_[k].fine - tratti_[k].inizio));
                }
                estratti_[k].campioni.push_back(campione);
            }
        }
        ++posizione_;
        // `fine` is exclusive: a stretch from 0 to 3 gets samples 0, 1 and 2 and goes out when
        // `posizione_` becomes 3. Handing over follows the list's order, so a short stretch inside
        // a longer, earlier one waits for it.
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

// One channel, or the average of those of `presi` (one flag a channel), of
// interleaved frames.
void canale_unico(std::span<const double> interleaved, int canale, const std::vector<bool>& presi,
                  std::vector<double>& mono) {
    const std::size_t n = presi.size();
    // canali_presi leaves at least one flag set, so the division below is not by 0.
    const auto quanti = static_cast<double>(std::count(presi.begin(), presi.end(), true));
    mono.resize(interleaved.size() / n);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        if (canale > 0) {
            mono[f] = interleaved[f * n + static_cast<std::size_t>(canale - 1)];
        } else {
            double somma = 0.0;
            for (std::size_t c = 0; c < n; ++c) {
                // Channels left out count neither in the sum nor in the divisor: 0.4 beside a dead
                // channel stays 0.4 instead of becoming 0.2.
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
    // estrai goes on reading from this same handle, which would otherwise stand at its end.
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

// For an MP3 the window depends on `mp3` and can be refused; any other file is its own window,
// from its first frame to the count libsndfile gives.
platform::Result<Aperto> apri(const std::string& percorso, TempoMp3 mp3) {
    using Risultato = platform::Result<Aperto>;
    Aperto aperto;
    aperto.file.reset(sf_open(percorso.c_str(), SFM_READ, &aperto.sf));
    if (!aperto.file) {
        return Risultato::failure(errore_sndfile(nullptr).reason());
    }
    // Both are divisors later on: the rate in campioni_corpus, the channels in canale_unico.
    if (aperto.sf.samplerate <= 0 || aperto.sf.channels <= 0) {
        return Risultato::failure("file sonoro senza frequenza o senza canali");
    }
    aperto.finestra = {0, aperto.sf.frames};
    if (e_mp3(aperto.sf)) {
        platform::Result<Finestra> finestra = finestra_mp3(percorso, aperto.sf.samplerate, mp3);
        if (!finestra) {
            return Risultato::failure(finestra.reason());
        }
        aperto.finestra = *finestra;
    }
    return aperto;
}

// The samples of an open file in its window, block by block: silence
// before libsndfile's first sample, the file's samples from the window's
// start, nothing past its end.
class LettoreABlocchi {
  public:
    // The file must stand at its first frame, and `aperto` must outlive the reader.
    explicit LettoreABlocchi(Aperto& aperto) : aperto_(aperto) {}

    // The next frames, interleaved, into `letti` (room for frame_per_blocco
    // frames); how many, 0 at the end; or why the file could not be read.
    platform::Result<std::size_t> blocco(std::vector<double>& letti) {
        using Risultato = platform::Result<std::size_t>;
        if (const platform::Status saltati = salta_inizio(letti); !saltati) {
            return Risultato::failure(saltati.reason());
        }
        const auto canali = static_cast<std::size_t>(aperto_.sf.channels);
        const std::int64_t voluti = std::min<std::int64_t>(
            aperto_.finestra.frame - posizione_, static_cast<std::int64_t>(frame_per_blocco));
        if (voluti <= 0) {
            return std::size_t{0};
        }
        // A negative `scarto` means silence first: with -1632, the first block of a long enough
        // window is 1632 zero frames and the next begins at the file's first frame. A block can
        // thus be short before the end; only 0 frames means the end.
        if (posizione_ < -aperto_.finestra.scarto) {
            const auto silenzio =
                static_cast<std::size_t>(std::min(voluti, -aperto_.finestra.scarto - posizione_));
            std::fill_n(letti.begin(), silenzio * canali, 0.0);
            posizione_ += static_cast<std::int64_t>(silenzio);
            return silenzio;
        }
        // Can give 0 before the window is full, when the file holds less than promised; the
        // reading then ends there.
        const sf_count_t letti_ora = sf_readf_double(aperto_.file.get(), letti.data(), voluti);
        if (letti_ora < 0 || sf_error(aperto_.file.get()) != SF_ERR_NO_ERROR) {
            return Risultato::failure(errore_sndfile(aperto_.file.get()).reason());
        }
        posizione_ += letti_ora;
        return static_cast<std::size_t>(letti_ora);
    }

  private:
    // Reads past the samples before the window's start, the first time.
    platform::Status salta_inizio(std::vector<double>& letti) {
        // These samples go into `letti` only to be overwritten. A file that ends inside the part
        // to skip sets the count to 0, or the loop would not end.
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
    // Initialized from `aperto_`, which must therefore stay declared above it.
    std::int64_t da_saltare_ = std::max<std::int64_t>(aperto_.finestra.scarto, 0);
};

}  // namespace

// `frame` counts the window, so for an MP3 it changes with `mp3`, and the values that refuse an
// MP3 make this fail too.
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

// Rounded down, and multiplied before dividing to keep the fraction: 100000 frames at 44100 Hz
// give 22675 samples at 10 kHz, where dividing first would give 20000.
std::int64_t campioni_corpus(const Info& info) {
    return info.frame * frequenza_corpus / info.frequenza;
}

// Takes the extension without its dot. libsndfile's list gives one extension per format, so
// further spellings are tried first.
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
        // On the way in `format` is an index into libsndfile's list; the call replaces it with the
        // format's code.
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
    using Risultato = platform::Result<std::vector<double>>;
    // Opens a handle of its own, so that estrai's stays at the start.
    platform::Result<Aperto> aperto = apri(percorso, mp3);
    if (!aperto) {
        return Risultato::failure(aperto.reason());
    }
    const auto n = static_cast<std::size_t>(aperto->sf.channels);
    std::vector<double> energie(n, 0.0);
    std::vector<double> letti(frame_per_blocco * n);
    LettoreABlocchi lettura(*aperto);
    for (std::size_t frame = 1; frame > 0;) {
        const platform::Result<std::size_t> letto = lettura.blocco(letti);
        if (!letto) {
            return Risultato::failure(letto.reason());
        }
        frame = *letto;
        for (std::size_t k = 0; k < frame * n; ++k) {
            // Each block begins with channel 1, so k % n is the channel: in stereo, samples 0, 2
            // and 4 belong to the first. Sums serve as well as means, since every channel has the
            // same number of frames.
            energie[k % n] += letti[k] * letti[k];
        }
    }
    return energie;
}

}  // namespace

// `canale` counts from 1, and 0 averages the channels. What the header, the sample values or the
// channel number rule out is refused before any stretch is handed over, but a failure while
// reading or resampling can come after some have been, so a caller must wait for the status before
// relying on them.
platform::Status estrai(const std::string& percorso, int canale, TempoMp3 mp3,
                        Precisione precisione, const std::vector<Tratto>& tratti,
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
        // One NaN in the resampler's filter would spread to the samples around it. The count
        // covers the whole file and every channel, even those not asked for.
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
    // With one channel asked for, or a mono file, no channel is listed as silent and canali_presi
    // keeps them all.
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
    soxr* ricampiona = nullptr;
    if (sf.samplerate != frequenza_corpus) {
        ricampiona = ricampionatore_verso_corpus(sf.samplerate, precisione, errore);
        if (ricampiona == nullptr) {
            return errore;
        }
    }
    const auto prendi = [&](std::span<const double> blocco) { distributore.prendi(blocco); };
    std::vector<double> letti(frame_per_blocco * static_cast<std::size_t>(sf.channels));
    std::vector<double> mono;
    std::vector<double> uscita;
    LettoreABlocchi lettura(*aperto);
    std::size_t frame = 0;
    // The round with 0 frames is needed: it passes `fine`, which drains the samples still in the
    // resampler, so the test comes after the body.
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
    // Only after the drain, or the padding would come before the signal's tail.
    distributore.finisci();
    return platform::done();
}

}  // namespace suono
