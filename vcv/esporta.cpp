/*
 * Turns the utterance files of the current directory back into a WAV and a TextGrid each or, under
 * --tempo-originale, into a TextGrid alone. The option reader fills OpzioniEsporta, then esporta
 * lists the directory once and hands that same listing to esporta_pronuncia for each name in turn.
 * There the samples, the pairs and the cut time are read before anything is written, and
 * livello_vcv builds the tier from them. A failure travels back as a platform::Status whose reason
 * the loop prints, so one refused utterance does not stop the others.
 */
#include "vcv/esporta.hpp"

#include "corpus/nomi.hpp"
#include "corpus/segmenti.hpp"
#include "vcv/comando.hpp"

#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/report.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/directory.hpp"
#include "platform/group_write.hpp"
#include "platform/interruption.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/formato.hpp"
#include "pronuncia/provenienza.hpp"
#include "pronuncia/segnale.hpp"
#include "suono/suono.hpp"
#include "textgrid/textgrid.hpp"

namespace vcv {

namespace {

const platform::Help aiuto_esporta = {
    "[--tempo-originale] [-o CARTELLA] [NOME...]",
    "Scrive per ogni pronuncia NOME (o NOME.SIG) un file NOME.wav (10 kHz, 16 bit,\n"
    "i campioni del .SIG) e un NOME.TextGrid con il livello VCV: V1, C e V2 dalle\n"
    "coppie 1, 2 e 3 del blocco dei campioni del .KEY. Senza NOME esporta ogni\n"
    "file .SIG della cartella corrente.\n",
    {{"--tempo-originale", "",
      "scrive solo il TextGrid, nel tempo della registrazione da cui vcv importa ha tagliato "
      "la pronuncia (dalla prima riga del .KEY), da aprire in Praat con quella registrazione",
      ""},
     {"-o", "CARTELLA", "dove scrivere (predefinita: la cartella corrente)", ""}},
    {"tutto esportato", "qualcosa non esportato", ""}};

namespace fs = std::filesystem;

// A refusal: the file (with its line, where one is the cause) and why.
platform::Status rifiuto(const std::string& file, const std::string& motivo) {
    return platform::Status::failure(file + ": " + motivo);
}

// The tier: empty intervals up to V1, between segments and after V2; every
// time `inizio` seconds later when the utterance starts there, the first
// empty interval still from 0.
platform::Status livello_vcv(const std::string& nome_key, const pronuncia::SegmentiMat& segmenti,
                             std::size_t campioni, double inizio, textgrid::Livello& livello) {
    // The pairs are checked against the sample count before the tier is touched, so a refusal
    // leaves livello as it came.
    if (platform::Status nel_segnale =
            pronuncia::segmenti_nel_segnale(nome_key, segmenti, campioni);
        !nel_segnale) {
        return nel_segnale;
    }
    const auto& etichette = corpus::nomi_dei_segmenti;
    livello.nome = corpus::livello_dei_segmenti;
    livello.a_intervalli = true;
    // At 10 kHz sample 5000 is 0.5 s; with inizio at 12.5 it falls at 13.0.
    const auto tempo = [inizio](unsigned campione) {
        return inizio + pronuncia::secondi_di(campione);
    };
    // The grid starts at 0, also when the utterance starts later.
    for (std::size_t k = 1; k <= 3; ++k) {
        // Pair 0 is not exported, so the pair index runs one ahead of the label index: pair 1
        // takes etichette[0], pair 3 takes etichette[2].
        const pronuncia::Coppia& c = segmenti[pronuncia::campioni][k];
        textgrid::aggiungi_intervallo(livello, tempo(c.inizio), tempo(c.fine), etichette[k - 1]);
    }
    // An interval of no length adds no segment; it carries the tier on to the end of the signal,
    // where esporta_pronuncia also puts xmax.
    const double fine = tempo(static_cast<unsigned>(campioni));
    textgrid::aggiungi_intervallo(livello, fine, fine, "");
    return platform::done();
}

// Writes a TextGrid that has no WAV to go with it, so it needs no group write. The extension is
// appended, not replaced, so a dot inside the name survives.
platform::Status scrivi_textgrid(const std::string& base, const textgrid::TextGrid& griglia) {
    if (const platform::Status fatto =
            platform::write_file(base + ".TextGrid", textgrid::scrivi_textgrid(griglia));
        !fatto) {
        return rifiuto(base + ".TextGrid", fatto.reason());
    }
    return platform::done();
}

// Expects nome without its extension, since each use appends one. The writes come last: a refusal
// while reading or building the tier leaves nothing new on disk for this utterance.
platform::Status esporta_pronuncia(const platform::Directory& cartella, const std::string& nome,
                                   const OpzioniEsporta& opzioni) {
    const platform::Entry* sig = cartella.resolve_entry(nome + corpus::estensione_segnale);
    pronuncia::Segnale segnale;
    // A missing entry and one that is not a regular file, such as a directory, both count as
    // non_apribile. The null test stands first, so sig is dereferenced only when the entry exists.
    const pronuncia::EsitoSegnale esito =
        sig == nullptr || sig->kind != platform::EntryKind::regular
            ? pronuncia::EsitoSegnale::non_apribile
            : pronuncia::leggi_segnale(cartella, sig->name, sig->size, segnale, nullptr);
    if (esito != pronuncia::EsitoSegnale::caricato) {
        return rifiuto(nome + corpus::estensione_segnale, pronuncia::descrivi(esito));
    }
    // Points into segnale, which lives until the function returns, so the samples are not copied.
    const std::vector<std::int16_t>* campioni = &segnale.signalvett;
    pronuncia::SegmentiMat segmenti{};
    // Only letto goes past the switch; segmenti is not used after either of the other outcomes.
    switch (
        pronuncia::leggi_key(cartella, nome + corpus::estensione_etichette, 0, segmenti, nullptr)) {
        case pronuncia::EsitoKey::letto:
            break;
        case pronuncia::EsitoKey::non_apribile:
            return rifiuto(nome + corpus::estensione_etichette, "file non trovato");
        case pronuncia::EsitoKey::non_valido:
            return rifiuto(nome + corpus::estensione_etichette,
                           "non contiene le 16 coppie di numeri");
    }
    // At 0 the times count from the utterance's first sample. The cut time shifts the segments and
    // xmax alike: 8000 samples cut at 12.5 s give an xmax of 12.5 + 0.8 = 13.3.
    double inizio = 0.0;
    if (opzioni.tempo_originale) {
        const platform::Result<pronuncia::Provenienza> provenienza =
            pronuncia::provenienza_di(cartella, nome + corpus::estensione_etichette);
        if (!provenienza) {
            return platform::Status::failure(provenienza.reason());
        }
        inizio = provenienza->taglio;
    }
    textgrid::TextGrid griglia;
    griglia.xmax = inizio + pronuncia::secondi_di(static_cast<double>(campioni->size()));
    // The tier is added empty first, because livello_vcv fills it in place through a reference.
    griglia.livelli.emplace_back();
    if (const platform::Status fatto =
            livello_vcv(nome + corpus::estensione_etichette, segmenti, campioni->size(), inizio,
                        griglia.livelli.back());
        !fatto) {
        return fatto;
    }
    // Only the last component of the name is kept, so a name given with a directory still lands in
    // the output directory.
    const std::string base = (fs::path(opzioni.uscita) / fs::path(nome).filename()).string();
    // No WAV here: the tier is in the recording's time, while a WAV of the utterance would start
    // at 0.
    if (opzioni.tempo_originale) {
        return scrivi_textgrid(base, griglia);
    }
    // The WAV is built in memory before the group is written, so a failure here leaves no file
    // behind.
    const platform::Result<std::string> wav = suono::wav_corpus(*campioni);
    if (!wav) {
        return rifiuto(base + ".wav", wav.reason());
    }
    // The recording and its TextGrid are written as one group: a run killed
    // half way never leaves a WAV without the TextGrid that goes with it.
    // The TextGrid, first, is the one whose presence says the pair is whole.
    const std::string testo = textgrid::scrivi_textgrid(griglia);
    // write_group is given the directory and the names inside it separately, so the directory is
    // taken off again; base stays whole for the messages.
    const std::string nome_base = fs::path(base).filename().string();
    if (const platform::Status fatto = platform::write_group(
            opzioni.uscita, {{nome_base + ".TextGrid", testo}, {nome_base + ".wav", *wav}});
        !fatto) {
        return rifiuto(base + ".wav", fatto.reason());
    }
    return platform::done();
}

std::vector<std::string> tutte_le_pronunce(const platform::Directory& cartella) {
    std::vector<std::string> nomi;
    for (const platform::Entry* sig : cartella.files_with_extension(corpus::estensione_segnale)) {
        nomi.push_back(senza_sig(sig->name));
    }
    return nomi;
}

}  // namespace

// Names are only collected here; one that does not exist is refused later, by esporta_pronuncia. A
// value in stato means that the line has already settled the run, and it becomes the exit status.
std::variant<OpzioniEsporta, int> leggi_opzioni_esporta(const std::vector<std::string>& argomenti,
                                                        std::FILE* out, std::FILE* err) {
    OpzioniEsporta opzioni;
    const Uso uso{"esporta", aiuto_esporta, out, err};
    if (const std::optional<int> stato =
            leggi_riga_dei_nomi(uso, argomenti, opzioni, [&](const std::string& nome) {
                opzioni.nomi.push_back(nome);
                return true;
            })) {
        return *stato;
    }
    if (const std::optional<int> stato = uso.cartella_di_uscita(opzioni.uscita)) {
        return *stato;
    }
    return opzioni;
}

int esporta(const OpzioniEsporta& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv esporta", out, err);
    if (!crea_cartella_di_uscita(resoconto, opzioni.uscita)) {
        return 1;
    }
    const platform::Result<platform::Directory> cartella = platform::Directory::read(".");
    if (!cartella) {
        resoconto.error(cartella.reason());
        return 1;
    }
    // If this listing fails, only the cleaning is skipped and the export goes on.
    if (const platform::Result<platform::Directory> uscita =
            platform::Directory::read(opzioni.uscita)) {
        platform::clear_stale_temporaries(
            *uscita,
            [](const std::string& nome) {
                // Limits the cleaning to the two extensions this command writes, in upper or lower
                // case.
                const std::string ext = fs::path(nome).extension().string();
                return platform::equal_ignoring_case(ext, ".TextGrid") ||
                       platform::equal_ignoring_case(ext, ".wav");
            },
            "vcv esporta", err);
    }
    const std::vector<std::string> nomi =
        opzioni.nomi.empty() ? tutte_le_pronunce(*cartella) : opzioni.nomi;
    // Reached only when no name was given, because a list from the command line is not empty here.
    if (nomi.empty()) {
        resoconto.error("nessun file .SIG nella cartella corrente");
        return 1;
    }
    std::size_t esportate = 0;
    // From here on a Ctrl-C or SIGTERM stops the export between two utterances.
    platform::watch_interruptions();
    for (const std::string& nome : nomi) {
        // Tested before an utterance is begun, so the one under way is finished first and the
        // count covers whole ones only.
        if (platform::interrupted()) {
            return resoconto.interrupted(std::to_string(esportate) +
                                         " pronunce esportate, nessuna a meta'");
        }
        if (const platform::Status fatto = esporta_pronuncia(*cartella, nome, opzioni); !fatto) {
            // Flushing out before writing to err keeps the lines in order when both go to one
            // terminal.
            std::fflush(out);
            std::fprintf(err, "%s\n", fatto.reason().c_str());
            std::fflush(err);
        } else {
            std::fprintf(out, "%s\n", platform::printable(nome).c_str());
            ++esportate;
        }
    }
    // Each name adds at most one to esportate, so the difference cannot wrap below zero. With five
    // names and two refusals it prints 3 and 2, and the status is 1.
    std::fprintf(out, "Esportate %zu pronunce; %zu non esportate.\n", esportate,
                 nomi.size() - esportate);
    return esportate == nomi.size() ? 0 : 1;
}

}  // namespace vcv
