/*
 * Writes an utterance's three files as one group and tests whether the same bytes are already on
 * disk. Both jobs build the names from one base name and the corpus extensions. file_uguale
 * compares a single file, and pronuncia_uguale asks it in turn until one differs.
 */
#include "pronuncia/pronuncia.hpp"

#include "corpus/nomi.hpp"
#include "platform/group_write.hpp"
#include "platform/input_file.hpp"

namespace pronuncia {

platform::Status scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                                  const std::string& etichetta, const std::string& segnale,
                                  const std::string& spettro) {
    return platform::write_group(cartella, {{nome + corpus::estensione_etichette, etichetta},
                                            {nome + corpus::estensione_segnale, segnale},
                                            {nome + corpus::estensione_spettro, spettro}});
}

bool file_uguale(const platform::Directory& cartella, const std::string& nome,
                 const std::string& atteso) {
    const platform::Entry* voce = cartella.resolve_entry(nome);
    // The resolved entry may be spelled differently from `nome`; such a file counts as different.
    if (voce == nullptr || voce->name != nome) {
        return false;
    }
    const platform::InputFile file = platform::open_input(cartella, nome);
    if (!file) {
        return false;
    }
    const platform::Bytes letti = platform::read_bytes(file.get(), atteso.size());
    // The read stops at the expected size, so a longer file that merely begins with `atteso` is
    // told apart by `more`.
    return !letti.failed && !letti.more && letti.bytes == atteso;
}

bool pronuncia_uguale(const platform::Directory& cartella, const std::string& nome,
                      const std::string& etichetta, const std::string& segnale,
                      const std::string& spettro) {
    return file_uguale(cartella, nome + corpus::estensione_etichette, etichetta) &&
           file_uguale(cartella, nome + corpus::estensione_segnale, segnale) &&
           file_uguale(cartella, nome + corpus::estensione_spettro, spettro);
}

}  // namespace pronuncia
