/*
 * Records where an output came from and writes that record beside it. A command line rebuilt by
 * riga_di_comando while options are parsed comes back later in a Provenienza, with the files read,
 * and scrivi_con_provenienza makes one .info text of them. Every output and its copy of that text
 * then go to a single group write. The text is built first, then interruptions are checked, then
 * the group is written, so a signal seen at the check leaves the directory untouched.
 */
#include "vcv/provenienza.hpp"

#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/ascii.hpp"
#include "platform/group_write.hpp"
#include "platform/impronta.hpp"
#include "platform/interruption.hpp"
#include "platform/lists.hpp"

namespace vcv {

namespace {

// An argument as a shell reads it back: as it is when made of letters,
// digits and ,._+-/=:^ alone, else in single quotes.
std::string per_la_shell(const std::string& argomento) {
    // The empty argument needs its own test: a search in it finds no odd character either, and
    // without quotes it would vanish from the command line.
    const bool semplice =
        !argomento.empty() && argomento.find_first_not_of(
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                  ",._+-/=:^") == std::string::npos;
    if (semplice) {
        return argomento;
    }
    std::string quotato = "'";
    for (const char c : argomento) {
        // A single quote cannot stand inside single quotes, so each one closes them, adds an
        // escaped quote and opens them again: l'eco becomes 'l'\''eco'.
        quotato += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quotato + "'";
}

std::string adesso() {
    const std::time_t ora = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&ora, &utc);
    // A date such as 2024-01-31T08:05:09Z takes 20 characters and the terminator, so 32 are
    // enough.
    char testo[32];
    std::strftime(testo, sizeof testo, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return testo;
}

// A value on one line: a line end in it would start a key of its own.
std::string su_una_riga(std::string valore) {
    // Each line end becomes one space, so a CR LF pair leaves two and the length does not change.
    for (char& c : valore) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return valore;
}

// The text of the .info files of what `provenienza` says was read.
std::string testo_della_provenienza(const platform::Directory& cartella,
                                    const std::string& nome_cartella,
                                    const Provenienza& provenienza) {
    const platform::Impronta impronta = platform::impronta(cartella, provenienza.letti);
    std::error_code errore;
    const std::filesystem::path assoluta = std::filesystem::absolute(nome_cartella, errore);
    // When the absolute path cannot be had, the name as given is recorded and the run goes on.
    // Normalising works on the text alone: /dati/. becomes /dati/.
    const std::string cartella_assoluta =
        errore ? nome_cartella : assoluta.lexically_normal().string();
    std::string testo;
    // The order of this list is the order of the lines in the file. The "file" count is that of
    // the names in `letti`, whether or not the fingerprint could read them.
    for (const auto& [chiave, valore] :
         {std::pair<std::string, std::string>{"versione", std::string("vcv ") + VCV_VERSION},
          {"data", adesso()},
          {"comando", provenienza.comando},
          {"cartella", cartella_assoluta},
          {"pronunce", std::to_string(provenienza.pronunce)},
          {"file", std::to_string(provenienza.letti.size())},
          {"impronta", impronta.valore}}) {
        testo += chiave + ": " + su_una_riga(valore) + "\n";
    }
    if (!impronta.illeggibili.empty()) {
        testo += "non leggibili: " +
                 su_una_riga(platform::printable(platform::join(impronta.illeggibili, ", "))) +
                 "\n";
    }
    return testo;
}

// Says on `err` that an interruption stopped `comando` before it wrote,
// and gives the status of a program the signal ended.
int fermato(const char* comando, std::FILE* err) {
    platform::print_whole_line(err, std::string("vcv ") + comando +
                                        ": Interrotto prima di scrivere: nessun file scritto, "
                                        "quelli di prima restano com'erano.");
    return platform::interrupted_status();
}

}  // namespace

std::string riga_di_comando(const std::string& comando, const std::vector<std::string>& argomenti) {
    std::string riga = "vcv " + comando;
    for (const std::string& a : argomenti) {
        riga += " " + per_la_shell(a);
    }
    return riga;
}

int scrivi_con_provenienza(const char* comando, const std::vector<Scritto>& scritti,
                           const platform::Directory& cartella, const std::string& nome_cartella,
                           const Provenienza& provenienza, std::FILE* err) {
    const std::string info = testo_della_provenienza(cartella, nome_cartella, provenienza);
    // Checked after the fingerprint is taken, so a signal that arrives during that work still
    // stops the run before the write.
    if (platform::interrupted()) {
        return fermato(comando, err);
    }
    // `scritti` must not be empty. The first path alone decides the directory, and the others give
    // only their file names, so all must share it. A bare apa1BK.svg has no parent and goes to the
    // current directory.
    const std::filesystem::path primo(scritti.front().percorso);
    const std::string directory = primo.has_parent_path() ? primo.parent_path().string() : ".";
    std::vector<platform::NamedBytes> gruppo;
    for (const Scritto& s : scritti) {
        const std::string nome = std::filesystem::path(s.percorso).filename().string();
        gruppo.push_back({nome, s.testo});
        gruppo.push_back({nome + ".info", info});
    }
    if (const platform::Status fatto = platform::write_group(directory, gruppo); !fatto) {
        std::fprintf(err, "vcv %s: %s\n", comando, fatto.reason().c_str());
        return 1;
    }
    return 0;
}

}  // namespace vcv
