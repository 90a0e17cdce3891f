#include "pronuncia/pronuncia.hpp"

#include "platform/group_write.hpp"

namespace pronuncia {

platform::Status scrivi_pronuncia(const std::string& cartella, const std::string& nome,
                                  const std::string& etichetta, const std::string& segnale,
                                  const std::string& spettro) {
    return platform::write_group(
        cartella, {{nome + ".KEY", etichetta}, {nome + ".SIG", segnale}, {nome + ".FFT", spettro}});
}

}  // namespace pronuncia
