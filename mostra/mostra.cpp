/*
 * Builds an SVG picture of one utterance in two steps. raccogli loads and measures the files and
 * gathers what the picture needs into a PronunciaDaMostrare, or prints the reason to err and
 * returns nothing when label or signal can't be used. disegna then lays out that structure alone:
 * segments and waveform at the top, measure brackets and values below, spectrum at the bottom. A
 * failed measure or a missing spectrum doesn't stop the picture; its reason appears in place of
 * the levels.
 */
#include "mostra/mostra.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "grafici/posa.hpp"
#include "grafici/svg.hpp"
#include "misure/durata.hpp"
#include "platform/ascii.hpp"
#include "pronuncia/formato.hpp"

namespace mostra {

namespace {

using grafici::numero;
using grafici::Scala;
using grafici::Svg;

// A measure with one or two levels as the picture shows it.
ValoreMisurato valore(const misure::Misura& misura, std::size_t livelli) {
    if (!misura.riuscita()) {
        return ValoreMisurato{{}, misure::descrivi(misura.esito)};
    }
    // Levels are stored as unsigned 16 bits, so 65530 becomes -6 here. resize then drops the
    // second level for the measures that fill only one.
    std::vector<int> valori = {misure::livello_con_segno(misura.primo),
                               misure::livello_con_segno(misura.secondo)};
    valori.resize(livelli);
    return ValoreMisurato{valori, ""};
}

// The three segments as shaded bands with their names and durations.
constexpr const auto& nomi_segmenti = corpus::nomi_dei_segmenti;

// Draws the waveform as one vertical stroke per picture column, from the highest to the lowest
// sample in it, so short peaks stay visible however many samples share a column.
void disegna_onda(Svg& svg, const PronunciaDaMostrare& p, const Scala& x, const Scala& y) {
    const double larghezza = x.a_max - x.a_min;
    std::vector<std::pair<double, double>> punti;
    const std::size_t n = p.campioni.size();
    for (int colonna = 0; colonna < static_cast<int>(larghezza); ++colonna) {
        // With 7000 samples on 700 columns, column 3 covers samples 30 to 39. With fewer samples
        // than columns, da and the next bound can coincide; da + 1 keeps at least one sample in
        // the range, since minmax_element on an empty range gives an end iterator that can't be
        // dereferenced.
        const std::size_t da =
            n * static_cast<std::size_t>(colonna) / static_cast<std::size_t>(larghezza);
        const std::size_t a = std::max(da + 1, n * static_cast<std::size_t>(colonna + 1) /
                                                   static_cast<std::size_t>(larghezza));
        // Reached only by an empty signal: with samples present, da stays below n.
        if (da >= n) {
            break;
        }
        const auto [minimo, massimo] =
            std::minmax_element(p.campioni.begin() + static_cast<std::ptrdiff_t>(da),
                                p.campioni.begin() + static_cast<std::ptrdiff_t>(std::min(a, n)));
        punti.emplace_back(x.a_min + colonna, y(*massimo));
        punti.emplace_back(x.a_min + colonna, y(*minimo));
    }
    svg.spezzata(punti, "stroke:#333333;stroke-width:1");
}

void disegna_segmenti(Svg& svg, const PronunciaDaMostrare& p, const Scala& ms, double alto,
                      double basso) {
    grafici::Etichette etichette(svg, alto, ms.a_min, ms.a_max);
    for (std::size_t k = 0; k < 3; ++k) {
        const double da = ms(pronuncia::ms_di(p.segmenti[k].inizio));
        const double a = ms(pronuncia::ms_di(p.segmenti[k].fine));
        // A segment that doesn't end after its start gets no band, as its width would not be
        // positive, but its name and duration are still written.
        if (a > da) {
            svg.rettangolo(da, alto, a - da, basso - alto,
                           std::string("fill:") + grafici::colori_vcv[k] + ";fill-opacity:0.6");
        }
        char testo[64];
        std::snprintf(testo, sizeof testo, "%s %.1f ms", nomi_segmenti[k],
                      static_cast<double>(p.durate_ms[k]));
        etichette.metti(da, a, testo);
    }
}

// A bracket under the waveform from `da` to `a` (picture x) with its short
// label.
void parentesi(Svg& svg, double da, double a, double y, const std::string& testo) {
    const std::string tratto = "stroke:black;stroke-width:1.5";
    svg.linea(da, y - 5, da, y, tratto);
    svg.linea(da, y, a, y, tratto);
    svg.linea(a, y - 5, a, y, tratto);
    svg.scritta(a + 4, y + 4, testo, "font-size:11px");
}

// The brackets of fields 2-3, 4, 5 and 6 under the waveform, and their
// values in rows below them.
void disegna_misure(Svg& svg, const PronunciaDaMostrare& p, const Scala& ms, double y) {
    // The consonant's bracket lies at y and the windows' at y + 14, 28 and 42, so overlapping
    // ranges stay apart; the value rows start at y + 80.
    parentesi(svg, ms(pronuncia::ms_di(p.consonante.inizio)),
              ms(pronuncia::ms_di(p.consonante.fine)), y, "2-3");
    svg.scritta(ms.a_min, y + 80,
                "campi 2 e 3 (energia e potenza della consonante): " + etichetta(p.intervallo), "");
    for (std::size_t k = 0; k < 3; ++k) {
        const misure::Campo& campo = misure::campo(static_cast<int>(k) + 4);
        // The window of the field, as the measure takes it.
        constexpr double meta = pronuncia::campioni_finestra / 2;
        // The window runs from centro - 128 to centro + 127, hence the - 1 below: centre 1000
        // spans samples 872 to 1127. In double, a centre below 128 gives a negative start instead
        // of wrapping, and the bracket is drawn even when the measure has no value.
        const double centro = p.centri[k];
        parentesi(svg, ms(pronuncia::ms_di(centro - meta)), ms(pronuncia::ms_di(centro + meta - 1)),
                  y + 14.0 * static_cast<double>(k + 1), std::to_string(k + 4));
        svg.scritta(ms.a_min, y + 80 + 16.0 * static_cast<double>(k + 1),
                    "campo " + std::to_string(campo.numero) + " (" + campo.nome +
                        "): " + etichetta(p.finestre[k]),
                    "");
    }
}

// Where the utterance starts on the time axis, in ms: 0 in its own time,
// where it was cut in the recording's.
double inizio_sull_asse_ms(const PronunciaDaMostrare& p) {
    // taglio is in seconds: a cut at 12.5 s moves a point 985.6 ms into the utterance to 13485.6
    // ms.
    return p.provenienza ? p.provenienza->taglio * 1000.0 : 0.0;
}

// "frame 77, 985.6-1011.2 ms": the frame and the samples its slice is the
// spectrum of, in the time of the waveform's axis: the utterance's, or the
// recording's it was cut from ("frame 77, 13485.6-13511.2 ms in
// sessione.wav").
std::string frame_nel_tempo(const PronunciaDaMostrare& p) {
    const double inizio =
        inizio_sull_asse_ms(p) + pronuncia::ms_di(p.frame * pronuncia::campioni_per_frame);
    // The end is one window after the start, not one frame: windows are 256 samples long and
    // frames 128 apart, so neighbouring frames share half their samples.
    return "frame " + std::to_string(p.frame) + ", " + numero(inizio, 1) + "-" +
           numero(inizio + pronuncia::ms_di(pronuncia::campioni_finestra), 1) + " ms" +
           (p.provenienza ? " in " + p.provenienza->registrazione : std::string());
}

void disegna_spettro(Svg& svg, const PronunciaDaMostrare& p, double sinistra, double destra,
                     double alto, double basso) {
    const Scala hz{0, 5000, sinistra, destra};
    // basso comes first because picture y grows downward. The largest bin value, 255, is 95.625 dB
    // and so stays within the 100 dB scale.
    const Scala db{0, 100, basso, alto};
    // The band is written first, since SVG paints later shapes over earlier ones and the axes and
    // curve must stay visible.
    svg.rettangolo(hz(misure::banda_bassa_hz), alto,
                   hz(misure::banda_alta_hz) - hz(misure::banda_bassa_hz), basso - alto,
                   "fill:#dddddd");
    grafici::assi(svg, hz, db, grafici::tacche(0, 5000), grafici::tacche(0, 100), "frequenza (Hz)",
                  "livello del bin (dB)");
    svg.scritta(sinistra, alto - 24, "Spettro al " + frame_nel_tempo(p) + " (campi 8 e 9)",
                "font-weight:bold");
    if (!p.fetta.empty()) {
        std::vector<std::pair<double, double>> punti;
        for (std::size_t k = 0; k < p.fetta.size(); ++k) {
            // Bin 51, the first that field 8 counts, falls at 1992.2 Hz, just left of the grey
            // band; bin 127, the last, falls at 4960.9 Hz.
            punti.emplace_back(hz(pronuncia::larghezza_bin_hz * static_cast<double>(k)),
                               db(p.fetta[k] * pronuncia::db_per_passo));
        }
        svg.spezzata(punti, "stroke:#08519c;stroke-width:1.5");
    }
    svg.scritta(hz(2050), alto + 14, "banda 2000-5000 Hz e totale: " + etichetta(p.spettro), "");
    // A bin of 80 shows as 30 dB on the curve but adds 2 000 000 to the energy, about 63 dB, so
    // the two scales can't be compared directly.
    svg.scritta(sinistra, basso + 56,
                "La curva e' ogni bin come e' scritto, un passo per 3/8 dB. I campi 8 e 9 seguono "
                "la convenzione",
                "font-size:11px");
    svg.scritta(sinistra, basso + 70,
                "di energia, in cui un passo conta il doppio (3/4 dB): i loro livelli non si "
                "leggono sulla scala della curva.",
                "font-size:11px");
}

// Why the label file of `m` was not read.
std::string perche_non_letta(const misure::PronunciaMisurata& m) {
    if (m.key == pronuncia::EsitoKey::non_apribile) {
        return "non trovato";
    }
    return m.key_oltre ? "non valido: la decima riga non finisce nei primi " +
                             std::to_string(pronuncia::byte_etichetta_massimi) +
                             " byte, i soli che vcv legge"
                       : "non valido";
}

// Why the signal file gave no signal: it is missing, it is no regular
// file, the system's reason it cannot be read, or what it holds.
std::string perche_senza_segnale(const platform::Entry* sig, const misure::PronunciaMisurata& m) {
    if (sig == nullptr) {
        return "manca";
    }
    if (sig->kind != platform::EntryKind::regular) {
        return "non e' un file regolare (una cartella, un collegamento pendente, una FIFO o "
               "altro)";
    }
    // errore is passed to strerror as a system error number; at 0 there is no system reason and
    // the general description is used.
    if (m.segnale == pronuncia::EsitoSegnale::non_apribile && m.campioni.errore != 0) {
        return std::strerror(m.campioni.errore);
    }
    return pronuncia::descrivi(m.segnale);
}

}  // namespace

std::string etichetta(const ValoreMisurato& valore) {
    if (valore.livelli.empty()) {
        return "nessun valore (" + valore.motivo + ")";
    }
    std::string testo;
    for (int livello : valore.livelli) {
        testo += (testo.empty() ? "" : ", ") + std::to_string(livello) + " dB";
    }
    return testo;
}

std::optional<PronunciaDaMostrare> raccogli(const platform::Directory& cartella,
                                            const std::string& nome, std::FILE* err) {
    const platform::Entry* sig = cartella.resolve_entry(nome + corpus::estensione_segnale);
    // Without a directory entry the call still runs, with the built name and size 0; the sig
    // pointer later lets perche_senza_segnale tell a missing file from one that can't be read.
    const misure::PronunciaMisurata m = misure::misura_pronuncia(
        cartella, {nome + corpus::estensione_etichette,
                   sig != nullptr ? sig->name : nome + corpus::estensione_segnale,
                   sig != nullptr ? sig->size : 0, nome + corpus::estensione_spettro});
    if (m.key != pronuncia::EsitoKey::letto) {
        std::fprintf(err, "vcv mostra: %s.KEY %s\n", platform::printable(nome).c_str(),
                     perche_non_letta(m).c_str());
        return std::nullopt;
    }
    if (m.segnale != pronuncia::EsitoSegnale::caricato) {
        std::fprintf(err, "vcv mostra: il segnale %s.SIG non si legge: %s\n",
                     platform::printable(nome).c_str(), perche_senza_segnale(sig, m).c_str());
        return std::nullopt;
    }
    if (const platform::Status nel_segnale = pronuncia::segmenti_nel_segnale(
            nome + corpus::estensione_etichette, m.segmenti_mat, m.campioni.signalvett.size());
        !nel_segnale) {
        std::fprintf(err, "vcv mostra: %s\n", nel_segnale.reason().c_str());
        return std::nullopt;
    }
    PronunciaDaMostrare p;
    p.nome = nome;
    p.campioni = m.campioni.signalvett;
    for (std::size_t k = 0; k < 3; ++k) {
        // Pairs 1 to 3 of the label become indices 0 to 2, the order in which nomi_segmenti and
        // colori_vcv are read.
        p.segmenti[k] = m.segmenti_mat[pronuncia::campioni][k + 1];
        p.durate_ms[k] = misure::durata_segmento(p.segmenti[k].inizio, p.segmenti[k].fine);
    }
    p.consonante = m.punti.consonante;
    p.centri = {m.punti.inizio_consonante, m.punti.centro_consonante, m.punti.centro_vocale};
    p.intervallo = valore(m.misure.consonante, 2);
    for (std::size_t k = 0; k < 3; ++k) {
        p.finestre[k] = valore(m.misure.finestre[k], 1);
    }
    p.frame = m.punti.frame_consonante;
    p.spettro = m.spettro == pronuncia::EsitoSpettro::caricato
                    ? valore(m.misure.spettro, 2)
                    : ValoreMisurato{{}, pronuncia::descrivi(m.spettro)};
    // The whole slice must be there: frame 77 needs 78 * 128 = 9984 bytes. Otherwise fetta stays
    // empty and the spectrum is drawn without a curve.
    if (static_cast<std::size_t>(p.frame + 1) * pronuncia::byte_fetta <= m.fette.size()) {
        const auto inizio =
            m.fette.begin() + static_cast<std::ptrdiff_t>(p.frame * pronuncia::byte_fetta);
        p.fetta.assign(inizio, inizio + static_cast<std::ptrdiff_t>(pronuncia::byte_fetta));
    }
    return p;
}

std::string disegna(const PronunciaDaMostrare& p) {
    Svg svg(800, 750);
    svg.scritta(400, 24, p.nome, "font-size:18px;font-weight:bold", "middle");
    const double durata_ms = pronuncia::ms_di(static_cast<double>(p.campioni.size()));
    // At least 1 ms, so that an empty signal doesn't leave the scale with zero length.
    const Scala ms{0, std::max(durata_ms, 1.0), 80, 780};
    constexpr double alto =
        50 + grafici::Etichette::righe_sopra * grafici::Etichette::riga_etichette;
    constexpr double basso = alto + 180;
    const Scala ampiezza{-32768, 32767, basso, alto};
    disegna_segmenti(svg, p, ms, alto, basso);
    disegna_onda(svg, p, ms, ampiezza);
    if (p.provenienza) {
        const double da = inizio_sull_asse_ms(p);
        // Same picture range as ms, but labelled in the recording's time: a 1500 ms utterance cut
        // at 12.5 s gets an axis from 12500 to 14000, while the shapes are still placed with ms.
        const Scala originale{da, da + ms.da_max, ms.a_min, ms.a_max};
        grafici::assi(svg, originale, ampiezza, grafici::tacche(da, da + durata_ms),
                      {-32768, 0, 32767}, "tempo in " + p.provenienza->registrazione + " (ms)",
                      "ampiezza");
    } else {
        grafici::assi(svg, ms, ampiezza, grafici::tacche(0, durata_ms), {-32768, 0, 32767},
                      "tempo (ms)", "ampiezza");
    }
    // The last value row lands at basso + 184, above the spectrum's title at basso + 236; moving
    // one block means checking the other.
    disegna_misure(svg, p, ms, basso + 56);
    disegna_spettro(svg, p, 80, 780, basso + 260, basso + 380);
    return svg.testo();
}

}  // namespace mostra
