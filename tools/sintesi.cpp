/*
 * Synthesises an utterance by adding sources into one buffer of doubles: room noise, first vowel,
 * consonant, second vowel, rounded to 16 bits at the end. The boundaries are set first and each
 * source fills the span between two of them, so labels written from them match the sound. One
 * generator, seeded from the arguments, gives timing, pitch and noise their numbers in turn: an
 * added or reordered draw changes the samples after it.
 */
#include "tools/sintesi.hpp"

#include "corpus/disegno.hpp"
#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "pronuncia/etichette.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sintesi {

namespace {

// Indexed by speaker without a check, as `tempo` is, so the speaker must be 0 to 5.
constexpr std::array<double, 6> pitch_hz = {110.0, 125.0, 210.0, 190.0, 100.0, 230.0};
constexpr std::array<double, 6> tempo = {1.00, 0.90, 1.10, 0.95, 1.05, 0.85};
constexpr std::array<double, 3> tempo_ripetizione = {1.00, 1.06, 0.94};
constexpr double due_pi = 2.0 * std::numbers::pi;

// splitmix64: a small, fully specified generator, so the corpus is the same
// on every machine.
class Generatore {
  public:
    explicit Generatore(std::uint64_t seme) : stato_(seme) {}
    std::uint64_t prossimo() {
        std::uint64_t z = (stato_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double uniforme() { return static_cast<double>(prossimo() >> 11) * 0x1.0p-52 - 1.0; }

  private:
    std::uint64_t stato_;
};

struct Formanti {
    double f1, f2, f3;
};

Formanti formanti_di(char vocale) {
    switch (vocale) {
        case 'e':
            return {500, 1800, 2500};
        case 'i':
            return {300, 2300, 3000};
        case 'o':
            return {500, 900, 2400};
        case 'u':
            return {320, 800, 2300};
        default:
            return {750, 1250, 2500};
    }
}

// Gives 1 at `centro` and 0.71 one `banda` away: with centre 750 and band 90, a harmonic at 840 Hz
// keeps 71% of its weight.
double risonanza(double f, double centro, double banda) {
    const double x = (f - centro) / banda;
    return 1.0 / std::sqrt(1.0 + x * x);
}

// One period of a harmonic source, as a table of 1024 points: harmonics of
// weight `peso(frequency, harmonic)` up to `limite_hz`, normalised to a peak
// of 1.
std::vector<double> periodo(double f0, double limite_hz, auto peso) {
    std::vector<double> tabella(1024, 0.0);
    // `f0` must be positive or the loop does not end. At 110 Hz with a limit of 450 the harmonics
    // are 1 to 4, the last at 440 Hz.
    for (int h = 1; h * f0 < limite_hz; ++h) {
        const double g = peso(h * f0, h);
        for (std::size_t n = 0; n < tabella.size(); ++n) {
            tabella[n] += g * std::sin(due_pi * h * static_cast<double>(n) / 1024.0 + 0.7 * h);
        }
    }
    double picco = 0.0;
    for (double v : tabella) {
        picco = std::max(picco, std::fabs(v));
    }
    // With no harmonic under the limit the table is all zeros, and dividing by the peak would fill
    // it with NaN.
    if (picco > 0.0) {
        for (double& v : tabella) {
            v /= picco;
        }
    }
    return tabella;
}

// Adds `ampiezza` times the periodic source to samples [da, a), with the
// pitch falling by a tenth across the span and raised-cosine edges.
void aggiungi_sorgente(std::vector<double>& y, std::size_t da, std::size_t a,
                       const std::vector<double>& tabella, double f0, double ampiezza,
                       double& fase) {
    const double lunghezza = static_cast<double>(a - da);
    for (std::size_t n = da; n < a; ++n) {
        const double t = static_cast<double>(n - da) / lunghezza;
        // Edges of 150 samples, 15 ms: the gain is 0 at the first sample, one half after 75 and 1
        // from 150 on, so the source does not click.
        const double bordo = std::min(
            {1.0, static_cast<double>(n - da) / 150.0, static_cast<double>(a - n) / 150.0});
        const double inviluppo = 0.5 - 0.5 * std::cos(std::numbers::pi * bordo);
        // `fase` counts periods, from 0 up to 1: 0.25 reads entry 256.
        y[n] += ampiezza * inviluppo * tabella[static_cast<std::size_t>(fase * 1024.0) % 1024];
        fase += f0 * (1.0 - 0.1 * t) / frequenza_campionamento;
        // Only the fraction is kept. The caller holds it, so the second vowel goes on from the
        // point in the period where the first stopped.
        fase -= std::floor(fase);
    }
}

// Adds noise through a two-pole resonator at `centro_hz` to [da, a), scaled
// to an RMS of `ampiezza`.
void aggiungi_rumore(std::vector<double>& y, std::size_t da, std::size_t a, double centro_hz,
                     double ampiezza, Generatore& gen) {
    // The radius of the poles: it must stay under 1 for the filter to be stable.
    const double r = 0.85;
    const double c = 2.0 * r * std::cos(due_pi * centro_hz / frequenza_campionamento);
    std::vector<double> rumore(a - da);
    double y1 = 0.0;
    double y2 = 0.0;
    double somma = 0.0;
    for (double& v : rumore) {
        v = gen.uniforme() + c * y1 - r * r * y2;
        y2 = y1;
        y1 = v;
        somma += v * v;
    }
    // The level is measured after the filter, so the RMS comes out at `ampiezza` whatever the
    // resonator's gain at this centre.
    const double scala = ampiezza / std::sqrt(somma / static_cast<double>(rumore.size()));
    for (std::size_t n = 0; n < rumore.size(); ++n) {
        y[da + n] += scala * rumore[n];
    }
}

// The burst falls by a factor e every 40 samples (4 ms), so about 5% is left after 120; what would
// run past the end of `y` is dropped.
void aggiungi_scoppio(std::vector<double>& y, std::size_t da, std::size_t lunghezza,
                      Generatore& gen) {
    for (std::size_t n = 0; n < lunghezza && da + n < y.size(); ++n) {
        y[da + n] += 3000.0 * std::exp(-static_cast<double>(n) / 40.0) * gen.uniforme();
    }
}

std::size_t durata_consonante(const Tipo& tipo) {
    switch (tipo.sorgente) {
        case Sorgente::occlusiva:
            return tipo.geminata ? 1700 : 800;
        case Sorgente::fricativa:
            return tipo.geminata ? 2000 : 1000;
        case Sorgente::nasale:
            return tipo.geminata ? 1400 : 700;
        case Sorgente::affricata:
            return tipo.geminata ? 1400 : 1100;
    }
    return 800;
}

void aggiungi_consonante(std::vector<double>& y, std::size_t da, std::size_t a, const Tipo& tipo,
                         double f0, Generatore& gen) {
    switch (tipo.sorgente) {
        case Sorgente::occlusiva:
            // The closure is just the room noise already in `y`. The span must hold at least 120
            // samples; the shortest stop, 800 at the fastest tempo, has about 607.
            aggiungi_scoppio(y, a - 120, 120, gen);
            break;
        case Sorgente::fricativa:
            aggiungi_rumore(y, da, a, tipo.centro_rumore_hz, 1500.0, gen);
            break;
        case Sorgente::nasale: {
            const std::vector<double> mormorio =
                periodo(f0, 450.0, [](double, int h) { return 1.0 / h; });
            double fase = 0.0;
            aggiungi_sorgente(y, da, a, mormorio, f0, 1800.0, fase);
            break;
        }
        case Sorgente::affricata:
            // The first third stays as closure: of 1100 samples, burst and noise start together at
            // 366.
            aggiungi_scoppio(y, da + (a - da) / 3, 60, gen);
            aggiungi_rumore(y, da + (a - da) / 3, a, tipo.centro_rumore_hz, 1500.0, gen);
            break;
    }
}

}  // namespace

std::optional<Tipo> tipo_da_nome(const std::string& nome) {
    const std::optional<corpus::Tipo> tipo = corpus::analizza_tipo(nome);
    if (!tipo) {
        return std::nullopt;
    }
    const auto come = [&](Sorgente sorgente, double centro_rumore_hz) {
        return Tipo{nome, tipo->vocale1, sorgente, tipo->geminata, centro_rumore_hz};
    };
    switch (tipo->modo) {
        case corpus::Modo::occlusiva:
            return come(Sorgente::occlusiva, 0.0);
        case corpus::Modo::fricativa:
            // Tested before the single letter, since "sc" begins with 's' too and would get 4300
            // Hz.
            if (tipo->consonante.starts_with("sc")) {
                return come(Sorgente::fricativa, 2800.0);
            }
            return come(Sorgente::fricativa, tipo->consonante[0] == 's' ? 4300.0 : 3500.0);
        case corpus::Modo::affricata:
            return come(Sorgente::affricata, 4200.0);
        case corpus::Modo::nasale:
        case corpus::Modo::laterale:
        case corpus::Modo::vibrante:
            break;
    }
    return come(Sorgente::nasale, 0.0);
}

std::vector<std::string> tipi_predefiniti() {
    return {"apa", "appa", "ata", "atta", "asa", "assa", "ama", "amma", "ascia", "esce", "az^a"};
}

PronunciaSintetica sintetizza(const Tipo& tipo, int parlante, int ripetizione, std::uint64_t seme) {
    const auto p = static_cast<std::size_t>(parlante);
    // Repetitions stay under 101, so for one seed no two pairs of speaker and repetition share a
    // value: speaker 2, repetition 3 adds 205. Overflow just wraps.
    std::uint64_t chiave = seme * 1000003u + p * 101u + static_cast<std::uint64_t>(ripetizione);
    for (char c : tipo.nome) {
        chiave = chiave * 131u + static_cast<unsigned char>(c);
    }
    Generatore gen(chiave);
    const double fattore = tempo[p] * tempo_ripetizione[static_cast<std::size_t>(ripetizione - 1)] *
                           (1.0 + 0.05 * gen.uniforme());
    auto durata = [&](double campioni) { return static_cast<unsigned>(campioni * fattore); };

    PronunciaSintetica pronuncia;
    pronuncia.nome =
        corpus::nome_pronuncia({tipo.nome, ripetizione, corpus::parlanti_predefiniti[p]});
    unsigned* b = pronuncia.confini;
    b[0] = 0;
    // From 900 to 1499 samples of lead-in, which the tempo does not scale.
    b[1] = 900 + static_cast<unsigned>(300.0 * (gen.uniforme() + 1.0));
    b[2] = b[1] + durata(tipo.geminata ? 1250.0 : 1500.0);  // shorter before a geminate
    b[3] = b[2] + durata(static_cast<double>(durata_consonante(tipo)));
    b[4] = b[3] + durata(1800.0);
    // Room noise runs on for 1000 samples after the last boundary, so b[4] is not the signal's
    // length.
    const std::size_t campioni = b[4] + 1000;

    std::vector<double> y(campioni, 0.0);
    for (double& v : y) {
        v = 40.0 * gen.uniforme();  // room noise, so no stretch is digital silence
    }
    const double f0 = pitch_hz[p] * (1.0 + 0.03 * gen.uniforme());
    const Formanti f = formanti_di(tipo.vocale);
    // Harmonics stop at 4800 Hz, under half the sampling rate (5000 Hz), beyond which they would
    // fold back; the pitch only falls from `f0`, so they stay there.
    const std::vector<double> vocalica = periodo(f0, 4800.0, [&](double freq, int h) {
        return (risonanza(freq, f.f1, 90.0) + 0.7 * risonanza(freq, f.f2, 120.0) +
                0.3 * risonanza(freq, f.f3, 180.0)) /
               std::sqrt(static_cast<double>(h));
    });
    double fase = 0.0;
    aggiungi_sorgente(y, b[1], b[2], vocalica, f0, 7000.0, fase);
    aggiungi_consonante(y, b[2], b[3], tipo, f0, gen);
    aggiungi_sorgente(y, b[3], b[4], vocalica, f0 * 0.95, 6000.0, fase);

    pronuncia.segnale.resize(campioni);
    for (std::size_t n = 0; n < campioni; ++n) {
        pronuncia.segnale[n] =
            static_cast<std::int16_t>(std::clamp(std::lround(y[n]), -32768L, 32767L));
    }
    return pronuncia;
}

std::string file_etichetta(const PronunciaSintetica& pronuncia) {
    const unsigned* b = pronuncia.confini;
    const auto coppia = [&](std::size_t k) {
        // Neighbouring pairs share a boundary. The cast needs values under 65536; those from
        // `sintetizza` stay below 8000.
        return pronuncia::Coppia{static_cast<std::uint16_t>(b[k]),
                                 static_cast<std::uint16_t>(b[k + 1])};
    };
    return pronuncia::file_etichetta("Frame", "Campioni",
                                     {coppia(0), coppia(1), coppia(2), coppia(3)});
}

}  // namespace sintesi
