/*
 * Judges a recording's channels by their energies and puts what it finds into words. canali_da
 * records the digitally silent channels, the strongest one and the weakest of those far below it;
 * canali_presi turns that into the flags of the channels to average, and nota_canali into a note.
 * Channel numbers count from 1, vector positions from 0.
 */
#include "suono/suono.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace suono {

Canali canali_da(const std::vector<double>& energie) {
    Canali canali;
    canali.canali = static_cast<int>(energie.size());
    const auto forte = std::max_element(energie.begin(), energie.end());
    canali.forte = static_cast<int>(forte - energie.begin()) + 1;
    for (std::size_t c = 0; c < energie.size(); ++c) {
        // A silent channel is listed and skipped, since its energy would be the divisor below.
        if (energie[c] == 0.0) {
            canali.muti.push_back(static_cast<int>(c) + 1);
            continue;
        }
        // Energies are sums of squares, so the factor is 10: 100 against 1 gives 20 dB.
        const double sotto = 10.0 * std::log10(*forte / energie[c]);
        if (sotto > canale_debole_db && sotto > canali.sotto_db) {
            canali.debole = static_cast<int>(c) + 1;
            canali.sotto_db = sotto;
        }
    }
    return canali;
}

std::vector<bool> canali_presi(const Canali& canali) {
    std::vector<bool> presi(static_cast<std::size_t>(canali.canali), true);
    // When every channel is silent all stay in, so that canale_unico has no division by 0.
    if (canali.muti.size() < presi.size()) {
        for (int c : canali.muti) {
            presi[static_cast<std::size_t>(c - 1)] = false;
        }
    }
    return presi;
}

std::optional<std::string> nota_canali(const Canali& canali) {
    const auto elenco = [](const std::vector<int>& numeri) {
        std::string testo;
        for (int n : numeri) {
            testo += (testo.empty() ? "" : ", ") + std::to_string(n);
        }
        return testo;
    };
    std::string nota;
    // With channels 1 to 3 and only 2 silent this gives "canali 1, 3 (il canale 2 e' silenzio
    // digitale)".
    if (!canali.muti.empty() && canali.muti.size() < static_cast<std::size_t>(canali.canali)) {
        std::vector<int> presi;
        for (int c = 1; c <= canali.canali; ++c) {
            if (std::find(canali.muti.begin(), canali.muti.end(), c) == canali.muti.end()) {
                presi.push_back(c);
            }
        }
        nota = (presi.size() == 1 ? "canale " : "canali ") + elenco(presi) +
               (canali.muti.size() == 1 ? " (il canale " : " (i canali ") + elenco(canali.muti) +
               (canali.muti.size() == 1 ? " e' silenzio digitale)" : " sono silenzio digitale)");
    }
    if (canali.debole > 0) {
        char db[32];
        std::snprintf(db, sizeof db, "%.0f", canali.sotto_db);
        nota += (nota.empty() ? "" : "; ") + std::string("il canale ") +
                std::to_string(canali.debole) + " e' " + db + " dB sotto il canale " +
                std::to_string(canali.forte) + ": la media lo mescola (--canale " +
                std::to_string(canali.forte) + " prende solo quello)";
    }
    if (nota.empty()) {
        return std::nullopt;
    }
    return nota;
}

}  // namespace suono
