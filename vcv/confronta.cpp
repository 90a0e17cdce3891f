/*
 * Measures how far the boundaries of one segmentation lie from those of another, for two TextGrids
 * or for two directories of them. Reading the options settles that both paths are of the same
 * kind; the run then pairs the files, reads each pair and adds its differences to one Confronti,
 * from which a single table is made at the end. A pair that cannot be compared is named on `err`
 * and counted, and the others go on; the count decides the exit status.
 */
#include "vcv/confronta.hpp"

#include "vcv/comando.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "platform/ascii.hpp"
#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "platform/input_file.hpp"
#include "platform/lists.hpp"
#include "platform/report.hpp"

namespace vcv {

namespace {

// The help text, and the source of the names suggested for a mistyped option. It does not drive
// the parsing: a new option also needs its branch in leggi_opzioni_confronta.
const platform::Help aiuto_confronta = {
    "[--tsv] [--livello NOME] [--livello-automatica NOME]\n"
    "                   [--vocali LETTERE] [--parole LIVELLO] RIFERIMENTO AUTOMATICA",
    "Confronta due segmentazioni delle stesse registrazioni: due TextGrid, o due\n"
    "cartelle i cui TextGrid si accoppiano per nome. V1, C e V2 si leggono come li\n"
    "legge vcv importa. Stampa, per ogni confine (inizio V1, V1/C, C/V2, fine V2 e\n"
    "tutti) e per modo della consonante (dal nome, come lo costruisce durate), il\n"
    "numero dei confini, la mediana e la media dell'errore assoluto in ms e la\n"
    "percentuale entro 5, 10, 20 e 50 ms.\n",
    {{"--tsv", "", "la tabella in valori separati da tabulazioni, per R e pandas", ""},
     {"--livello", "NOME",
      "livello dei segmenti, come in vcv importa (di tutti e due, o del riferimento con "
      "--livello-automatica)",
      ""},
     {"--livello-automatica", "NOME",
      "livello dei segmenti della segmentazione automatica, per confrontare livelli di nome "
      "diverso (phones e VCV)",
      ""},
     {"--vocali", "LETTERE", "lettere che iniziano una vocale, come in vcv importa", ""},
     {"--parole", "LIVELLO",
      "sessioni: il modo di ogni parola dal LIVELLO delle parole del riferimento (tipi o "
      "parole: az^a o azza), non dal nome",
      ""}},
    {"tutto confrontato", "qualche TextGrid senza coppia o non confrontabile", ""}};

namespace fs = std::filesystem;

// A TextGrid of one side: the directory it is read from and its name there.
struct Griglia {
    // Serves the messages only; the bytes are read through `letta`.
    std::string cartella;
    std::string nome;  // the file name
    // The directory as read once, shared by every TextGrid of it; nothing
    // when it could not be read.
    std::shared_ptr<const platform::Directory> letta;
};

// `cartella` read once, to be shared; nothing when it cannot be read.
std::shared_ptr<const platform::Directory> letta_una_volta(const std::string& cartella) {
    // The reason of a failure is dropped here: the null pointer later makes byte_di answer "non
    // leggibile" for the file.
    platform::Result<platform::Directory> letta = platform::Directory::read(cartella);
    return letta ? std::make_shared<const platform::Directory>(std::move(*letta)) : nullptr;
}

// Takes off the last extension only: "a.b.TextGrid" gives "a.b". Both the pairing and the manner
// start from this name.
std::string base(const std::string& nome) {
    return fs::path(nome).stem().string();
}

// The manner of the consonant of the utterance `nome` names, as durate
// builds names; "sconosciuto" for any other name.
std::string modo_di(const std::string& nome) {
    const std::optional<corpus::Tipo> tipo = corpus::tipo_del_nome(nome);
    return tipo ? corpus::nome_modo(tipo->modo) : "sconosciuto";
}

// The TextGrids of a directory by base name in small letters.
platform::Result<std::map<std::string, Griglia>> griglie_di(const std::string& cartella) {
    using Risultato = platform::Result<std::map<std::string, Griglia>>;
    platform::Result<platform::Directory> letta = platform::Directory::read(cartella);
    if (!letta) {
        return Risultato::failure(letta.reason());
    }
    // Moved into shared ownership before the listing, since the loop's entries point into it and
    // each Griglia keeps it alive after this function returns.
    const auto condivisa = std::make_shared<const platform::Directory>(std::move(*letta));
    std::map<std::string, Griglia> griglie;
    for (const platform::Entry* voce : condivisa->files_with_extension(".TextGrid")) {
        // The small letters let "Apa.TextGrid" on one side meet "apa.textgrid" on the other. When
        // two names in one directory give the same key, emplace keeps the first.
        griglie.emplace(platform::to_lower_ascii(base(voce->name)),
                        Griglia{cartella, voce->name, condivisa});
    }
    return griglie;
}

// A TextGrid's bytes; why not.
platform::Result<std::string> byte_di(const Griglia& griglia) {
    using Risultato = platform::Result<std::string>;
    // A directory that could not be read gives an empty InputFile, so both failures end in the
    // check below.
    const platform::InputFile file = griglia.letta != nullptr
                                         ? platform::open_input(*griglia.letta, griglia.nome)
                                         : platform::InputFile();
    if (!file) {
        return Risultato::failure("non leggibile");
    }
    platform::Bytes byte = platform::read_bytes(file.get(), SIZE_MAX);
    if (byte.failed) {
        return Risultato::failure("non leggibile");
    }
    return std::move(byte.bytes);
}

// Passes on the reason of a failed read, so that the caller has one result to check for both
// reading and parsing.
platform::Result<std::vector<textgrid::Vcv>> leggi(const platform::Result<std::string>& byte,
                                                   const confronto::OpzioniDiLettura& lettura) {
    if (!byte) {
        return platform::Result<std::vector<textgrid::Vcv>>::failure(byte.reason());
    }
    return confronto::segmentazioni(*byte, lettura);
}

// What the comparison of the pairs gave.
struct Confronti {
    std::vector<confronto::Scarto> scarti;
    std::size_t confrontate = 0;
    // Counts refused pairs, one each, and TextGrids without a partner.
    std::size_t mancate = 0;
};

// Adds a pair whole or not at all: each refusal returns before the first difference is stored, so
// the table never holds part of a pair. A refusal names the side it is laid to and raises
// `mancate` by one.
void confronta_coppia(const OpzioniConfronta& opzioni, const Griglia& riferimento,
                      const Griglia& automatica, Confronti& raccolta, std::FILE* err) {
    const auto rifiuta = [&](const Griglia& g, const std::string& motivo) {
        std::fprintf(err, "%s: %s\n",
                     platform::printable((fs::path(g.cartella) / g.nome).string()).c_str(),
                     motivo.c_str());
        ++raccolta.mancate;
    };
    // Kept in a variable, unlike the automatic side's bytes, because the word tier is read from
    // them again below.
    const platform::Result<std::string> byte_riferimento = byte_di(riferimento);
    const auto r = leggi(byte_riferimento, opzioni.lettura);
    if (!r) {
        return rifiuta(riferimento, r.reason());
    }
    const auto a = leggi(byte_di(automatica), opzioni.lettura_automatica);
    if (!a) {
        return rifiuta(automatica, a.reason());
    }
    const auto differenze = confronto::scarti(*r, *a);
    if (!differenze) {
        return rifiuta(automatica, differenze.reason());
    }
    // The manners: of each word from the word tier, or of all from the name.
    std::vector<std::string> modi(differenze->size(), modo_di(base(riferimento.nome)));
    if (!opzioni.parole.empty()) {
        // Replaces the single manner taken from the file name, which suits a recording of one
        // utterance, with one for each word of a session.
        const auto delle_parole =
            confronto::modi_delle_parole(*byte_riferimento, opzioni.parole, *r);
        if (!delle_parole) {
            return rifiuta(riferimento, delle_parole.reason());
        }
        modi = *delle_parole;
    }
    // Row k is one word and takes modi[k], so there must be a manner for each row. Each row gives
    // four entries, one per boundary c from 0 to 3: three words add twelve.
    for (std::size_t k = 0; k < differenze->size(); ++k) {
        const std::array<double, 4>& d = (*differenze)[k];
        for (std::size_t c = 0; c < d.size(); ++c) {
            raccolta.scarti.push_back({c, modi[k], d[c]});
        }
    }
    ++raccolta.confrontate;
}

// Pairs the TextGrids of two directories; names those without a pair.
void confronta_cartelle(const OpzioniConfronta& opzioni, const std::map<std::string, Griglia>& r,
                        const std::map<std::string, Griglia>& a, Confronti& raccolta,
                        std::FILE* err) {
    std::vector<std::string> solo_r;
    std::vector<std::string> solo_a;
    // The map is ordered by key, so pairs are compared, and their refusals printed, in the order
    // of the lower-case names whatever order the directory was read in.
    for (const auto& [chiave, griglia] : r) {
        const auto coppia = a.find(chiave);
        if (coppia == a.end()) {
            solo_r.push_back(griglia.nome);
        } else {
            confronta_coppia(opzioni, griglia, coppia->second, raccolta, err);
        }
    }
    for (const auto& [chiave, griglia] : a) {
        if (r.count(chiave) == 0) {
            solo_a.push_back(griglia.nome);
        }
    }
    // Pointers, so the lists are not copied into the pairs; the lists and the option strings
    // outlive the loop.
    for (const auto& [quali, lato] : {std::pair{&solo_r, opzioni.riferimento.c_str()},
                                      std::pair{&solo_a, opzioni.automatica.c_str()}}) {
        if (!quali->empty()) {
            std::fprintf(err, "vcv confronta: senza coppia, solo in %s: %s\n", lato,
                         platform::printable(platform::join(*quali, ", ")).c_str());
            // Each file counts: two found only in the reference and one only in the automatic side
            // add 3.
            raccolta.mancate += quali->size();
        }
    }
}

// A bare "apa.TextGrid" has no parent path and is looked up in ".". The directory is read even for
// one file, because byte_di opens files only through it.
Griglia griglia_del_file(const std::string& percorso) {
    const fs::path p(percorso);
    const std::string cartella = p.has_parent_path() ? p.parent_path().string() : ".";
    return {cartella, p.filename().string(), letta_una_volta(cartella)};
}

}  // namespace

std::variant<OpzioniConfronta, int> leggi_opzioni_confronta(
    const std::vector<std::string>& argomenti, std::FILE* out, std::FILE* err) {
    OpzioniConfronta opzioni;
    const Uso uso{"confronta", aiuto_confronta, out, err};
    std::vector<std::string> percorsi;
    // Held apart until all the words are read, so that --livello and --livello-automatica may come
    // in either order.
    std::optional<std::string> livello_automatica;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& arg = argomenti[i];
        // An empty value counts as none: the option then matches no branch and, as it starts with
        // '-', is refused as an invalid argument.
        const bool con_valore = i + 1 < argomenti.size() && !argomenti[i + 1].empty();
        if (arg == "-h" || arg == "--help") {
            return uso.aiuto();
        }
        if (arg == "--tsv") {
            opzioni.tsv = true;
        } else if (arg == "--livello" && con_valore) {
            opzioni.lettura.livello = argomenti[++i];
        } else if (arg == "--livello-automatica" && con_valore) {
            livello_automatica = argomenti[++i];
        } else if (arg == "--vocali" && con_valore) {
            opzioni.lettura.vocali = textgrid::Vocali(argomenti[++i]);
        } else if (arg == "--parole" && con_valore) {
            opzioni.parole = argomenti[++i];
        } else if (!arg.starts_with('-')) {
            percorsi.push_back(arg);
        } else {
            return uso.errato("argomento non valido: " + arg +
                              platform::suggestion(arg, uso.nomi()));
        }
    }
    if (percorsi.size() != 2) {
        return uso.errato("servono due TextGrid o due cartelle: RIFERIMENTO e AUTOMATICA");
    }
    std::error_code errore;
    // With an error_code these tests give false instead of throwing, so a missing path is neither
    // kind. A directory beside a file fails both tests too and is refused below.
    const bool cartelle =
        fs::is_directory(percorsi[0], errore) && fs::is_directory(percorsi[1], errore);
    const bool file =
        fs::is_regular_file(percorsi[0], errore) && fs::is_regular_file(percorsi[1], errore);
    if (!cartelle && !file) {
        return uso.errato(
            "RIFERIMENTO e AUTOMATICA vanno dati come due TextGrid o due cartelle "
            "esistenti, non '" +
            percorsi[0] + "' e '" + percorsi[1] + "'");
    }
    opzioni.riferimento = percorsi[0];
    opzioni.automatica = percorsi[1];
    // The automatic side is read as the reference is, but for its own tier.
    opzioni.lettura_automatica = opzioni.lettura;
    // With --livello phones and --livello-automatica VCV the reference is read on phones and the
    // automatic side on VCV; with --livello alone both use phones.
    if (livello_automatica) {
        opzioni.lettura_automatica.livello = livello_automatica;
    }
    return opzioni;
}

int confronta(const OpzioniConfronta& opzioni, std::FILE* out, std::FILE* err) {
    const platform::Report resoconto("vcv confronta", out, err);
    Confronti raccolta;
    std::error_code errore;
    // Testing one side is enough, since leggi_opzioni_confronta accepts only two paths of the same
    // kind.
    if (fs::is_directory(opzioni.riferimento, errore)) {
        const auto r = griglie_di(opzioni.riferimento);
        const auto a = griglie_di(opzioni.automatica);
        if (!r || !a) {
            // When neither directory can be read, only the reference's reason is printed.
            resoconto.error((!r ? r : a).reason());
            return 1;
        }
        confronta_cartelle(opzioni, *r, *a, raccolta, err);
    } else {
        confronta_coppia(opzioni, griglia_del_file(opzioni.riferimento),
                         griglia_del_file(opzioni.automatica), raccolta, err);
    }
    if (raccolta.confrontate == 0) {
        resoconto.error("nessuna coppia di TextGrid confrontata");
        return 1;
    }
    std::fputs(confronto::scrivi(confronto::tabella(raccolta.scarti), opzioni.tsv).c_str(), out);
    // The table is printed even when something was missed: of ten pairs with one refused, it
    // covers nine and the status is 1.
    return raccolta.mancate == 0 ? 0 : 1;
}

}  // namespace vcv
