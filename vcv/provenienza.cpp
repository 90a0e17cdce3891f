#include "vcv/provenienza.hpp"

#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/group_write.hpp"
#include "platform/impronta.hpp"

namespace vcv {

namespace {

// An argument as a shell reads it back: as it is when made of letters,
// digits and ,._+-/=:^ alone, else in single quotes.
std::string per_la_shell(const std::string& argomento) {
    const bool semplice =
        !argomento.empty() && argomento.find_first_not_of(
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                  ",._+-/=:^") == std::string::npos;
    if (semplice) {
        return argomento;
    }
    std::string quotato = "'";
    for (const char c : argomento) {
        quotato += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quotato + "'";
}

std::string adesso() {
    const std::time_t ora = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&ora, &utc);
    char testo[32];
    std::strftime(testo, sizeof testo, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return testo;
}

// A value on one line: a line end in it would start a key of its own.
std::string su_una_riga(std::string valore) {
    for (char& c : valore) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return valore;
}

}  // namespace

std::string riga_di_comando(const std::string& comando, const std::vector<std::string>& argomenti) {
    std::string riga = "vcv " + comando;
    for (const std::string& a : argomenti) {
        riga += " " + per_la_shell(a);
    }
    return riga;
}

platform::Status scrivi_provenienza(const std::string& percorso,
                                    const platform::Directory& cartella,
                                    const std::string& nome_cartella,
                                    const Provenienza& provenienza) {
    const platform::Result<std::string> impronta = platform::impronta(cartella, provenienza.letti);
    if (!impronta) {
        return platform::Status::failure(impronta.reason());
    }
    std::error_code errore;
    const std::filesystem::path assoluta = std::filesystem::absolute(nome_cartella, errore);
    const std::string cartella_assoluta =
        errore ? nome_cartella : assoluta.lexically_normal().string();
    std::string testo;
    for (const auto& [chiave, valore] :
         {std::pair<std::string, std::string>{"versione", std::string("vcv ") + VCV_VERSION},
          {"data", adesso()},
          {"comando", provenienza.comando},
          {"cartella", cartella_assoluta},
          {"pronunce", std::to_string(provenienza.pronunce)},
          {"file", std::to_string(provenienza.letti.size())},
          {"impronta", *impronta}}) {
        testo += chiave + ": " + su_una_riga(valore) + "\n";
    }
    return platform::write_file(percorso + ".info", testo);
}

}  // namespace vcv
