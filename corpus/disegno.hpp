// The design of a study: which speakers, in the order their rows come, and
// how many repetitions of each type. It is stated once: a command's options
// (--parlanti, --ripetizioni), else the corpus directory's design file
// (disegno.txt, which vcv importa writes), else six speakers x 3.
//
// The design file, one setting a line, "#" starting a comment:
//   parlanti LP,PC
//   ripetizioni 3
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli.hpp"
#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace corpus {

// The speakers of the design when no other is given, in the order in which
// their label files are read.
inline constexpr std::array<const char*, 6> parlanti_predefiniti = {"BK", "OW", "RY",
                                                                    "FR", "HT", "JW"};
inline constexpr int ripetizioni_predefinite = 3;
inline constexpr int ripetizioni_massime = 9;  // one digit in the name

inline constexpr const char* nome_file_disegno = "disegno.txt";

// The energy table energia writes into a study's directory.
inline constexpr const char* nome_tabella_energie = "Energie.txt";

struct Disegno {
    std::vector<std::string> parlanti{parlanti_predefiniti.begin(), parlanti_predefiniti.end()};
    int ripetizioni = ripetizioni_predefinite;  // 1 to 9
};

// What a command's options say of the design; what they leave unsaid comes
// from the design file or the default.
struct OpzioniDisegno {
    std::optional<std::vector<std::string>> parlanti;  // --parlanti
    std::optional<int> ripetizioni;                    // --ripetizioni
};

// --parlanti and --ripetizioni as a command declares them, with the
// defaults in their help: the design file, else the built-in design.
std::vector<platform::Option> opzioni_del_disegno();

// True for a speaker code: two letters or digits.
bool codice_parlante(const std::string& codice);

// The code of `parlanti` that is `codice` in any letter case (a speaker is
// one code whatever its case: MU and mu are one speaker); nullptr when none.
const std::string* parlante_tra(const std::vector<std::string>& parlanti,
                                const std::string& codice);

// Why `codice` is no speaker code, as every command says it.
std::string codice_non_valido(const std::string& codice);

// The speakers of a list such as "BK,OW,RY": each a speaker code, none given
// twice in any letter case; otherwise the reason.
platform::Result<std::vector<std::string>> leggi_parlanti(const std::string& elenco);

// The repetitions from "1" to "9"; otherwise the reason.
platform::Result<int> leggi_ripetizioni(const std::string& testo);

// True for the options that set the design: --parlanti and --ripetizioni.
bool opzione_di_disegno(const std::string& opzione);

// Sets the design from one of those options and its value; the reason when
// the value is refused.
platform::Status imposta_disegno(const std::string& opzione, const std::string& valore,
                                 OpzioniDisegno& opzioni);

// The design file's settings, read from `testo`; the reason (with the
// line) when a line is not one.
platform::Result<OpzioniDisegno> leggi_testo_disegno(const std::string& testo);

// The design file's text for `disegno`, written over `prima` (the file's
// text before, when there was one): its comments and other lines stay, its
// settings take the new values, and the settings it lacks follow at its end.
std::string testo_disegno(const Disegno& disegno,
                          const std::optional<std::string>& prima = std::nullopt);

// The bytes of the design file of `cartella` (found case-blind); none when
// there is no such file; the reason when it cannot be read.
platform::Result<std::optional<std::string>> testo_file_disegno(
    const platform::Directory& cartella);

// The settings of the design file of `cartella` (found case-blind); none
// when there is no such file. The reason, with the file and the line, when
// it cannot be read or holds a line that is no setting.
platform::Result<OpzioniDisegno> leggi_file_disegno(const platform::Directory& cartella);

// The study's design in `cartella`: each part from the options, else from
// the design file (found case-blind), else the default. The reason when the
// design file cannot be read or holds a line that is no setting.
platform::Result<Disegno> disegno_dello_studio(const OpzioniDisegno& opzioni,
                                               const platform::Directory& cartella);

// The design after importing utterances of `parlanti` (in the order first
// met) with repetitions up to `ripetizione_massima`: the speakers of `prima`
// (the design file there before) keep their order and spelling, and new ones
// (new in any letter case) follow; the repetitions are the highest of both.
Disegno aggiorna_disegno(const OpzioniDisegno& prima, const std::vector<std::string>& parlanti,
                         int ripetizione_massima);

}  // namespace corpus
