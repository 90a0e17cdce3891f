#include "tabella/tabella.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "controlli/controlli.hpp"
#include "platform/ascii.hpp"

namespace tabella {

namespace {

// What vcv verifica says, by utterance name in small letters.
std::map<std::string, std::vector<std::string>> problemi_per_nome(
    const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno) {
    std::map<std::string, std::vector<std::string>> per_nome;
    for (const controlli::Problema& p : controlli::controlla(lettura, disegno).problemi) {
        per_nome[platform::to_lower_ascii(corpus::base_di(p.file))].push_back(
            std::string(p.errore ? "errore" : "avviso") + ": " + p.messaggio);
    }
    return per_nome;
}

// The row of the utterance `nome`, whose files are `sig` (may be null) and
// its label and spectrum files as the tools resolve them.
RigaDelloStudio riga_di(const corpus::LetturaCorpus& lettura, const corpus::FilePronuncia& file,
                        const corpus::NomePronuncia& parti) {
    RigaDelloStudio riga{file.nome, parti,        *corpus::analizza_tipo(parti.tipo),
                         {},        std::nullopt, {}};
    const platform::Directory& cartella = lettura.cartella();
    const std::string key = file.key != nullptr ? file.key->name : file.nome + ".KEY";
    riga.durate = misure::durate_limitate(cartella, key);
    if (file.sig != nullptr) {
        const misure::PronunciaMisurata p = misure::misura_pronuncia(
            cartella, {key, file.sig->name, file.sig->size,
                       file.fft != nullptr ? file.fft->name : file.nome + ".FFT"});
        if (p.misurata()) {
            riga.misure = p.misure;
        }
    }
    return riga;
}

// The utterances: every .SIG file, and every .KEY file without one.
std::vector<corpus::FilePronuncia> pronunce_di(const corpus::LetturaCorpus& lettura) {
    std::vector<corpus::FilePronuncia> pronunce = lettura.pronunce();
    for (const platform::Entry* voce : lettura.senza_segnale()) {
        if (platform::to_lower_ascii(voce->name).ends_with(".key")) {
            pronunce.push_back({corpus::base_di(voce->name), nullptr, voce, nullptr});
        }
    }
    std::sort(pronunce.begin(), pronunce.end(),
              [](const auto& x, const auto& y) { return x.nome < y.nome; });
    return pronunce;
}

constexpr const char* na = "NA";

std::string numero(const char* formato, double valore) {
    char scritto[64];
    std::snprintf(scritto, sizeof scritto, formato, valore);
    return scritto;
}

// The type's gemination, 1 or 0; NA for the affricate, which the study has
// only in one form: no singleton stands against it.
std::string geminata(const corpus::Tipo& tipo) {
    if (tipo.modo == corpus::Modo::affricata) {
        return na;
    }
    return tipo.geminata ? "1" : "0";
}

// The fields of a row, in the order of the header.
std::vector<std::string> campi(const RigaDelloStudio& r) {
    std::vector<std::string> c = {r.nome,
                                  r.tipo.nome,
                                  r.parti.parlante,
                                  std::to_string(r.parti.ripetizione),
                                  std::string(1, r.tipo.vocale1),
                                  corpus::consonante_di(r.tipo),
                                  corpus::nome_modo(r.tipo.modo),
                                  geminata(r.tipo),
                                  std::string(1, r.tipo.vocale2)};
    const bool lette = r.durate.esito == misure::EsitoDurate::lette;
    for (float ms : r.durate.segmenti) {
        c.push_back(lette ? numero("%.1f", static_cast<double>(ms)) : na);
    }
    c.push_back(lette ? numero("%.1f", static_cast<double>(r.durate.totale)) : na);
    const std::optional<double> rapporto =
        lette ? misure::rapporto_c_v1(r.durate.segmenti) : std::nullopt;
    c.push_back(rapporto ? numero("%.3f", *rapporto) : na);
    // A measure's levels, one or two; NA for a measure not taken.
    const auto livelli = [&](const misure::Misura* m, int quanti) {
        for (int k = 0; k < quanti; ++k) {
            c.push_back(m != nullptr && m->riuscita() ? std::to_string(misure::livello_con_segno(
                                                            k == 0 ? m->primo : m->secondo))
                                                      : na);
        }
    };
    const misure::Misure* m = r.misure ? &*r.misure : nullptr;
    livelli(m != nullptr ? &m->consonante : nullptr, 2);
    for (const misure::Misura& finestra :
         m != nullptr ? m->finestre : std::array<misure::Misura, 3>{}) {
        livelli(m != nullptr ? &finestra : nullptr, 1);
    }
    const std::optional<double> relativa = m != nullptr ? misure::relativa(*m) : std::nullopt;
    c.push_back(relativa ? numero("%.0f", *relativa) : na);
    livelli(m != nullptr ? &m->spettro : nullptr, 2);
    std::string problemi;
    for (const std::string& p : r.problemi) {
        problemi += (problemi.empty() ? "" : "; ") + p;
    }
    c.push_back(problemi);
    return c;
}

// Fields 2 to 9 of the energy table: the consonant's energy and mean
// power, the windows at its start, its middle and V1's middle, their
// ratio, and the 2000-5000 Hz band and the whole spectrum at its middle.
const std::array<const char*, 23> intestazione = {"nome",
                                                  "tipo",
                                                  "parlante",
                                                  "ripetizione",
                                                  "vocale1",
                                                  "consonante",
                                                  "modo",
                                                  "geminata",
                                                  "vocale2",
                                                  "v1_ms",
                                                  "c_ms",
                                                  "v2_ms",
                                                  "totale_ms",
                                                  "c_v1",
                                                  misure::campo(2).colonna,
                                                  misure::campo(3).colonna,
                                                  misure::campo(4).colonna,
                                                  misure::campo(5).colonna,
                                                  misure::campo(6).colonna,
                                                  misure::campo(7).colonna,
                                                  misure::campo(8).colonna,
                                                  misure::campo(9).colonna,
                                                  "problemi"};

// A field as the format wants it: in TSV a tab or line end inside becomes a
// space; in CSV a field with a comma, a quote or a line end is quoted, its
// quotes doubled.
std::string campo(const std::string& valore, Formato formato) {
    if (formato == Formato::tsv) {
        std::string pulito = valore;
        for (char& c : pulito) {
            if (c == '\t' || c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        return pulito;
    }
    if (valore.find_first_of(",\"\r\n") == std::string::npos) {
        return valore;
    }
    std::string quotato = "\"";
    for (char c : valore) {
        quotato += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quotato + "\"";
}

}  // namespace

Studio studio(const corpus::LetturaCorpus& lettura, const corpus::Disegno& disegno) {
    Studio s;
    std::map<std::string, std::vector<std::string>> problemi = problemi_per_nome(lettura, disegno);
    std::vector<std::string> fuori;
    for (const corpus::FilePronuncia& file : pronunce_di(lettura)) {
        const std::optional<corpus::NomePronuncia> parti =
            corpus::scomponi_nome(file.nome, disegno);
        if (parti && corpus::analizza_tipo(parti->tipo)) {
            s.righe.push_back(riga_di(lettura, file, *parti));
            for (const platform::Entry* voce : {file.key, file.sig, file.fft}) {
                if (voce != nullptr) {
                    s.letti.push_back(voce->name);
                }
            }
            s.righe.back().problemi = std::move(problemi[platform::to_lower_ascii(file.nome)]);
        } else if (corpus::scomponi_nome(file.nome)) {
            fuori.push_back(file.nome);
        } else {
            s.escluse.push_back(file.nome);
        }
    }
    s.fuori = corpus::fuori_dal_disegno(fuori, disegno);
    return s;
}

std::string testo(const std::vector<RigaDelloStudio>& righe, Formato formato) {
    std::string t = linea({intestazione.begin(), intestazione.end()}, formato);
    for (const RigaDelloStudio& r : righe) {
        t += linea(campi(r), formato);
    }
    return t;
}

std::string linea(const std::vector<std::string>& valori, Formato formato) {
    std::string riga;
    for (std::size_t k = 0; k < valori.size(); ++k) {
        riga += (k == 0 ? "" : formato == Formato::tsv ? "\t" : ",") + campo(valori[k], formato);
    }
    return riga + "\n";
}

}  // namespace tabella
