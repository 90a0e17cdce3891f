// Arbitrary bytes as the tables vcv riepilogo reads: up to the first NUL a
// duration table, after it the energy table (the first byte of that part
// chooses one panel per speaker or not). The summary table and the picture
// must be made whatever the cells hold, and no coordinate of the picture may
// be NaN or infinite.
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus/disegno.hpp"
#include "fuzz_support.hpp"
#include "riepilogo/riepilogo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view byte(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = byte.find('\0');
    riepilogo::TestiTabelle testi;
    testi.durate.emplace_back("apa.DUR", std::string(byte.substr(0, nul)));
    bool per_parlante = false;
    if (nul != std::string_view::npos) {
        const std::string_view resto = byte.substr(nul + 1);
        per_parlante = !resto.empty() && (resto.front() & 1) != 0;
        testi.energie = std::string(resto);
    }
    const corpus::Disegno disegno{};
    const riepilogo::Tabelle tabelle = riepilogo::leggi_testi(testi, disegno);
    const std::string tsv = riepilogo::tabella_riepilogo(tabelle.righe);
    if (!tsv.starts_with("tipo\tparlante\t")) {
        fuzz::fail("the summary table has no header");
    }
    const std::string svg = riepilogo::disegna_riepilogo(tabelle.righe, disegno, per_parlante);
    for (const char* rotto : {"=\"nan", "=\"-nan", "=\"inf", "=\"-inf", ",nan", ",inf", ",-inf"}) {
        if (svg.find(rotto) != std::string::npos) {
            fuzz::fail("a coordinate of the picture is not a finite number");
        }
    }
    if (!svg.ends_with("</svg>\n")) {
        fuzz::fail("the picture is not whole");
    }
    return 0;
}
