/*
 * Turns the paths of a command line into a list of recordings, or of sound files alone, and tells
 * a callback why a path cannot be taken. A file passed by name is checked by itself, while a
 * directory is scanned entry by entry and filtered by sound extension. When recordings are sought,
 * both routes look up the TextGrid and judge it with the same two helpers, so the reasons read
 * alike. The listings are kept in a Cartelle that lives for one call and is shared by that call's
 * inputs.
 */
#include "importazione/registrazioni.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/ascii.hpp"
#include "platform/directory.hpp"
#include "suono/suono.hpp"

namespace importazione {

namespace {

namespace fs = std::filesystem;

// The directories the recordings are in, each read once, so that finding a
// sound file's TextGrid is a lookup in memory however the recordings are
// passed.
class Cartelle {
  public:
    // try_emplace puts an empty optional under a path not seen before, and the directory is read
    // just in that case; a failed read leaves the optional empty, so later calls return null
    // without trying again. The pointer stays good while this object lives, because a std::map
    // does not move its elements when others are added.
    const platform::Directory* di(const std::string& percorso) {
        auto [letta, nuova] = lette_.try_emplace(percorso);
        if (nuova) {
            platform::Result<platform::Directory> cartella = platform::Directory::read(percorso);
            if (cartella) {
                letta->second = std::move(*cartella);
            }
        }
        return letta->second ? &*letta->second : nullptr;
    }

  private:
    // The key is the path as it was spelled by the caller. An empty value means that the directory
    // was tried and could not be read.
    std::map<std::string, std::optional<platform::Directory>> lette_;
};

// The TextGrid of the sound file `nome` in `cartella`: the same base name and
// the extension .TextGrid, matched case-blind, the exact spelling first.
const platform::Entry* textgrid_di(const std::string& nome, const platform::Directory& cartella) {
    return cartella.resolve_entry(platform::stem_of(nome) + ".TextGrid");
}

// Why a sound file cannot be paired with `tg`, its TextGrid's entry: there
// is none, or it is no regular file; nothing when it can.
std::optional<std::string> senza_textgrid(const platform::Entry* tg) {
    // Null has to be tested first, as the next check reads the entry. A caller that gets nothing
    // back may therefore dereference `tg`.
    if (tg == nullptr) {
        return "nessun TextGrid accanto";
    }
    if (tg->kind != platform::EntryKind::regular) {
        return "il suo TextGrid " + platform::printable(tg->name) +
               " non e' un file regolare (una cartella, un collegamento pendente, una FIFO o "
               "altro)";
    }
    return std::nullopt;
}

// Why the directory entry `voce`, named as a sound, cannot be read as one;
// nothing when it can.
std::optional<std::string> non_un_suono(const platform::Entry& voce) {
    if (voce.kind == platform::EntryKind::regular) {
        return std::nullopt;
    }
    return "non e' un file regolare (una cartella, un collegamento pendente o altro)";
}

// Why `ingresso`, a file named on the command line, is no recording: a
// TextGrid, which would be read as sound, or nothing there; nothing when
// it is a file to read.
std::optional<std::string> non_una_registrazione(const std::string& ingresso) {
    std::error_code errore;
    // With an error code the test does not throw: a path that cannot be examined counts as not
    // found. The extension is not required to be a sound's, so a file named outright is taken
    // whatever it is called, unless it is a TextGrid.
    if (!fs::is_regular_file(ingresso, errore)) {
        return "file non trovato";
    }
    if (platform::equal_ignoring_case(platform::extension_of(ingresso), "TextGrid")) {
        return "e' un TextGrid: da' il file sonoro che ha accanto (il TextGrid con lo stesso nome "
               "si prende da se') o la loro cartella";
    }
    return std::nullopt;
}

// Works in two passes over the same entries: the first pairs the sounds and notes which TextGrids
// belong to one, the second reports the TextGrids left over. The second must wait for the whole
// first pass, since a TextGrid may be listed before its sound.
void trova_in_cartella(const std::string& ingresso, const platform::Directory& cartella,
                       std::vector<Registrazione>& trovate, const Rifiuto& rifiutata) {
    // Names as the directory spells them, not as built from the sound's name, so that the second
    // pass can compare them exactly. Two sounds with one base name share a TextGrid, and the set
    // holds it once.
    std::set<std::string> usati;
    for (const platform::Entry& voce : cartella.entries()) {
        if (!suono::estensione_suono(platform::extension_of(voce.name))) {
            continue;
        }
        if (const std::optional<std::string> perche = non_un_suono(voce)) {
            // Named as a sound, it is no file: its TextGrid is not alone.
            if (const platform::Entry* tg = textgrid_di(voce.name, cartella)) {
                usati.insert(tg->name);
            }
            rifiutata((fs::path(ingresso) / voce.name).string(), *perche);
            continue;
        }
        const platform::Entry* tg = textgrid_di(voce.name, cartella);
        if (const std::optional<std::string> perche = senza_textgrid(tg)) {
            if (tg != nullptr) {
                usati.insert(tg->name);
            }
            rifiutata((fs::path(ingresso) / voce.name).string(), *perche);
            continue;
        }
        // Here `tg` cannot be null: senza_textgrid has just found nothing against it.
        usati.insert(tg->name);
        trovate.push_back(
            {(fs::path(ingresso) / voce.name).string(), (fs::path(ingresso) / tg->name).string()});
    }
    // If a.wav lies beside both a.TextGrid and a.textgrid, the exact spelling is paired and the
    // other one is reported here as having no sound.
    for (const platform::Entry& voce : cartella.entries()) {
        if (voce.kind == platform::EntryKind::regular &&
            platform::equal_ignoring_case(platform::extension_of(voce.name), "TextGrid") &&
            usati.count(voce.name) == 0) {
            rifiutata((fs::path(ingresso) / voce.name).string(), "nessun file sonoro accanto");
        }
    }
}

}  // namespace

// The result follows the order of the inputs, and nothing is removed as a duplicate: a file passed
// by name and again through its directory is listed twice.
std::vector<Registrazione> trova_registrazioni(const std::vector<std::string>& ingressi,
                                               const Rifiuto& rifiutata) {
    std::vector<Registrazione> trovate;
    Cartelle cartelle;
    for (const std::string& ingresso : ingressi) {
        std::error_code errore;
        // An error while examining the path gives false, so an input that does not exist falls to
        // the next branch and is refused there.
        if (fs::is_directory(ingresso, errore)) {
            if (const platform::Directory* cartella = cartelle.di(ingresso)) {
                trova_in_cartella(ingresso, *cartella, trovate, rifiutata);
            } else {
                rifiutata(ingresso, "cartella non leggibile");
            }
        } else if (const std::optional<std::string> perche = non_una_registrazione(ingresso)) {
            rifiutata(ingresso, *perche);
        } else {
            const fs::path percorso(ingresso);
            // A bare name such as a.wav has an empty parent path, so the current directory stands
            // in for it. The sound then keeps the path a.wav as given, while its TextGrid becomes
            // ./a.TextGrid.
            const fs::path sopra =
                percorso.has_parent_path() ? percorso.parent_path() : fs::path(".");
            const platform::Directory* cartella = cartelle.di(sopra.string());
            // A parent directory that cannot be read gives a null entry too, and the file is then
            // refused as one with no TextGrid beside it.
            const platform::Entry* tg = cartella != nullptr
                                            ? textgrid_di(percorso.filename().string(), *cartella)
                                            : nullptr;
            if (const std::optional<std::string> senza = senza_textgrid(tg)) {
                rifiutata(ingresso, *senza);
            } else {
                trovate.push_back({ingresso, (sopra / tg->name).string()});
            }
        }
    }
    return trovate;
}

// Looks one level down and no further. A subdirectory counts when trova_registrazioni finds at
// least one pair in it; the refusals met on the way are dropped, because this is a search for a
// hint and not an import.
std::vector<std::string> sottocartelle_con_registrazioni(const std::vector<std::string>& ingressi) {
    std::vector<std::string> sottocartelle;
    for (const std::string& ingresso : ingressi) {
        const platform::Result<platform::Directory> cartella = platform::Directory::read(ingresso);
        // An input that cannot be read as a directory is passed over without a report.
        if (!cartella) {
            continue;
        }
        for (const platform::Entry& voce : cartella->entries()) {
            const std::string sotto = (fs::path(ingresso) / voce.name).string();
            // The cheap tests on kind and name come first, as the last one reads the whole
            // subdirectory. Names that begin with a dot are left out.
            if (voce.kind == platform::EntryKind::directory && !voce.name.starts_with('.') &&
                !trova_registrazioni({sotto}, [](const std::string&, const std::string&) {
                 }).empty()) {
                sottocartelle.push_back(sotto);
            }
        }
    }
    return sottocartelle;
}

// Unlike trova_registrazioni, this never looks for a TextGrid, so a sound without one is accepted
// and a TextGrid without a sound goes unmentioned. Inputs keep their order and repeats are kept.
std::vector<std::string> trova_suoni(const std::vector<std::string>& ingressi,
                                     const Rifiuto& rifiutato) {
    std::vector<std::string> suoni;
    Cartelle cartelle;
    for (const std::string& ingresso : ingressi) {
        std::error_code errore;
        if (!fs::is_directory(ingresso, errore)) {
            if (const std::optional<std::string> perche = non_una_registrazione(ingresso)) {
                rifiutato(ingresso, *perche);
            } else {
                suoni.push_back(ingresso);
            }
            continue;
        }
        const platform::Directory* cartella = cartelle.di(ingresso);
        if (cartella == nullptr) {
            rifiutato(ingresso, "cartella non leggibile");
            continue;
        }
        for (const platform::Entry& voce : cartella->entries()) {
            // Other files are ordinary in a directory and are skipped in silence; a refusal is for
            // entries that claim by their extension to be sounds.
            if (!suono::estensione_suono(platform::extension_of(voce.name))) {
                continue;
            }
            const std::string percorso = (fs::path(ingresso) / voce.name).string();
            if (const std::optional<std::string> perche = non_un_suono(voce)) {
                rifiutato(percorso, *perche);
            } else {
                suoni.push_back(percorso);
            }
        }
    }
    return suoni;
}

}  // namespace importazione
