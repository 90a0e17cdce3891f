/*
 * Reads a text TextGrid from bytes and writes one back as text. Reading runs in stages: the bytes
 * become UTF-8, Flusso cuts the text into strings, numbers and marks, and Lettore checks each
 * against the type expected next while the grid is built. Names, brackets and signs such as = are
 * skipped, so the long and the short layout take the same path and only the order of the values
 * matters. The first error stops the reading and reaches the caller as a message with its line.
 * Writing produces the long layout.
 */
#include "textgrid/textgrid.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <variant>

#include "platform/decimal.hpp"
#include "textgrid/utf8.hpp"

namespace textgrid {

namespace {

// Why a file was refused: the line (counted from 1) and what was expected
// there, in Italian ("un numero (xmax)").
struct Errore {
    std::size_t riga = 0;
    // cppcheck-suppress unusedStructMember ; read through the variant
    std::string atteso;
};

using Lettura = std::variant<TextGrid, Errore>;

// ---- Bytes to UTF-8 text -------------------------------------------------

// UTF-16 after its mark to UTF-8; an error names the line it stands on.
std::variant<std::string, Errore> da_utf16(std::string_view byte, bool big_endian) {
    std::string testo;
    std::size_t riga = 1;
    // Reads bytes i and i + 1 as one 16-bit unit, high byte first or last according to the byte
    // order. Both must exist.
    auto unita = [&](std::size_t i) {
        const auto alto = static_cast<unsigned char>(byte[big_endian ? i : i + 1]);
        const auto basso = static_cast<unsigned char>(byte[big_endian ? i + 1 : i]);
        return static_cast<std::uint32_t>(alto << 8 | basso);
    };
    // Checked before the loop because unita reads the byte after i: with an odd size the last unit
    // would run past the end.
    if (byte.size() % 2 != 0) {
        return Errore{riga, "un numero pari di byte (UTF-16)"};
    }
    for (std::size_t i = 0; i < byte.size(); i += 2) {
        std::uint32_t punto = unita(i);
        // The second half of a surrogate pair is consumed together with its first half below, so
        // one met here stands alone and is refused.
        if (punto >= 0xDC00 && punto <= 0xDFFF) {
            return Errore{riga, "un carattere UTF-16 valido"};
        }
        if (punto >= 0xD800 && punto <= 0xDBFF) {
            // At the end of the text 0 stands in for the missing unit. It lies outside the range
            // of second halves, so a pair cut short is refused by the same test.
            const std::uint32_t seguente = i + 2 < byte.size() ? unita(i + 2) : 0;
            if (seguente < 0xDC00 || seguente > 0xDFFF) {
                return Errore{riga, "un carattere UTF-16 valido"};
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            punto = 0x10000 + ((punto - 0xD800) << 10) + (seguente - 0xDC00);
            // Steps over the second half; the loop itself adds the other 2.
            i += 2;
        }
        riga += punto == '\n' ? 1 : 0;
        aggiungi_utf8(testo, punto);
    }
    return testo;
}

// The text of the file as UTF-8. UTF-8 bytes are read where they lie; only
// UTF-16 is converted, into `convertito`, so that a large file is never held
// twice.
std::variant<std::string_view, Errore> decodifica(std::string_view byte, std::string& convertito) {
    const bool big_endian = byte.starts_with("\xFE\xFF");
    if (big_endian || byte.starts_with("\xFF\xFE")) {
        std::variant<std::string, Errore> testo = da_utf16(byte.substr(2), big_endian);
        if (auto* errore = std::get_if<Errore>(&testo)) {
            return *errore;
        }
        // The view returned next points into `convertito`, so the caller must keep that string
        // alive and unchanged while it reads the text.
        convertito = std::move(std::get<std::string>(testo));
        return std::string_view(convertito);
    }
    // The mark has to go before the text is cut into values, since Flusso refuses bytes it does
    // not know outside quotes.
    if (byte.starts_with("\xEF\xBB\xBF")) {
        byte.remove_prefix(3);
    }
    return byte;
}

// ---- Text to a stream of values ------------------------------------------

struct Valore {
    // cppcheck-suppress unusedStructMember ; compared in Lettore::atteso
    enum class Tipo { testo, numero, marca } tipo;
    std::string testo;  // a string, or the mark without its brackets
    double numero = 0.0;
    // The line where the value begins, which for a string or a mark over several lines is not the
    // line where it ends.
    std::size_t riga = 0;
};

// ASCII letters only: an accented letter is accepted inside quotes but is an error outside them.
bool lettera(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool cifra(char c) {
    return c >= '0' && c <= '9';
}

// A sign or a point can open a number, so "-0.5" and ".5" are read as well as "12".
bool inizio_numero(char c) {
    return cifra(c) || c == '-' || c == '+' || c == '.';
}

// Cuts the text into values in one forward pass. It keeps a view, not a copy, so the text must
// outlive it. riga_ grows with each newline passed, and so whatever moves pos_ over a newline must
// count it too.
class Flusso {
  public:
    explicit Flusso(std::string_view testo) : testo_(testo) {}

    // The next value; nothing at the end of the text; an error when the text
    // holds something that is neither a value nor a name.
    std::variant<std::optional<Valore>, Errore> prossimo() {
        while (pos_ < testo_.size()) {
            const char c = testo_[pos_];
            if (c == '\n') {
                ++riga_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '=' ||
                       c == ':') {
                ++pos_;
            } else if (c == '!') {  // a comment, to the end of the line
                // Stops on the newline without consuming it, so that the outer loop counts the
                // line.
                while (pos_ < testo_.size() && testo_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == '[') {
                // Bracketed indexes are dropped whole: the 2 of "intervals [2]:" must not be taken
                // for a value.
                if (!salta_fino(']')) {
                    return Errore{riga_, "\"]\" dopo \"[\""};
                }
            } else if (lettera(c) || c == '?') {
                // Digits within a name belong to it and are skipped with it, otherwise the 1 of
                // "x1" would come out as a number. The question mark covers "tiers?".
                while (pos_ < testo_.size() && (lettera(testo_[pos_]) || testo_[pos_] == '?' ||
                                                (testo_[pos_] >= '0' && testo_[pos_] <= '9'))) {
                    ++pos_;
                }
            } else if (c == '"') {
                return stringa();
            } else if (c == '<') {
                return marca();
            } else if (inizio_numero(c)) {
                return numero();
            } else {
                return Errore{riga_, "un valore (testo tra virgolette, numero o <exists>)"};
            }
        }
        // An empty optional means the text ended cleanly between values. Whether that is an error
        // depends on what was expected, so Lettore decides.
        return std::optional<Valore>{};
    }

    std::size_t riga() const { return riga_; }

    // The last line of the text: where a value that is missing at its end
    // was expected.
    std::size_t ultima_riga() const {
        // A final newline leaves riga_ on a line that holds nothing: after two lines that both end
        // in a newline it is 3, and 2 is returned.
        return riga_ > 1 && testo_.ends_with('\n') && pos_ >= testo_.size() ? riga_ - 1 : riga_;
    }

  private:
    // Moves just past the next `fine`, counting the lines crossed. False means the text ended
    // first, with pos_ at its end.
    bool salta_fino(char fine) {
        while (pos_ < testo_.size() && testo_[pos_] != fine) {
            riga_ += testo_[pos_] == '\n' ? 1 : 0;
            ++pos_;
        }
        if (pos_ == testo_.size()) {
            return false;
        }
        ++pos_;
        return true;
    }

    std::variant<std::optional<Valore>, Errore> stringa() {
        // Takes the line of the opening quote, so that a string never closed is reported where it
        // starts and not at the end of the file.
        Valore valore{Valore::Tipo::testo, "", 0.0, riga_};
        ++pos_;
        while (true) {
            if (pos_ >= testo_.size()) {
                return Errore{valore.riga, "la virgoletta che chiude il testo"};
            }
            const char c = testo_[pos_++];
            if (c == '"') {
                // Two quotes in a row stand for one quote inside the string: "a""b" is read as
                // a"b. A single one closes it.
                if (pos_ < testo_.size() && testo_[pos_] == '"') {
                    valore.testo += '"';
                    ++pos_;
                    continue;
                }
                return std::optional<Valore>{std::move(valore)};
            }
            if (c == '\n') {
                ++riga_;
            }
            // Carriage returns are dropped, so a label broken over two lines holds a plain newline
            // whichever line ending the file uses.
            if (c != '\r') {
                valore.testo += c;
            }
        }
    }

    std::variant<std::optional<Valore>, Errore> marca() {
        const std::size_t inizio = pos_ + 1;
        const std::size_t dove = riga_;
        if (!salta_fino('>')) {
            return Errore{dove, "\">\" dopo \"<\""};
        }
        // pos_ is already past the closing bracket, hence the 1 taken off. With "<" at 10, inizio
        // is 11 and pos_ ends at 18, which leaves the 6 characters of "exists".
        return std::optional<Valore>{Valore{
            Valore::Tipo::marca, std::string(testo_.substr(inizio, pos_ - 1 - inizio)), 0.0, dove}};
    }

    std::variant<std::optional<Valore>, Errore> numero() {
        std::size_t inizio = pos_;
        // Collects generously and leaves the judging to from_chars, which must use up the whole
        // run: "1e-3" passes, while "1-2" is collected whole and then refused.
        while (pos_ < testo_.size() &&
               (inizio_numero(testo_[pos_]) || testo_[pos_] == 'e' || testo_[pos_] == 'E')) {
            ++pos_;
        }
        std::string_view cifre = testo_.substr(inizio, pos_ - inizio);
        // Tested before the conversion, because the digits ahead of the comma are a valid number
        // by themselves: "0,5" would give 0 and then fail on the comma with a less helpful
        // message.
        if (pos_ + 1 < testo_.size() && testo_[pos_] == ',' && cifra(testo_[pos_ + 1])) {
            return virgola_decimale(cifre);
        }
        // from_chars accepts a leading minus but not a leading plus.
        if (cifre.starts_with('+')) {
            cifre.remove_prefix(1);
        }
        double valore = 0.0;
        const auto [fine, errore] =
            std::from_chars(cifre.data(), cifre.data() + cifre.size(), valore);
        // Refuses a run that is no number, one with characters left over, and one out of range for
        // a double, such as 1e999.
        if (errore != std::errc() || fine != cifre.data() + cifre.size() ||
            !std::isfinite(valore)) {
            return Errore{riga_, "un numero"};
        }
        return std::optional<Valore>{Valore{Valore::Tipo::numero, "", valore, riga_}};
    }

    // A number written with a decimal comma, as a spreadsheet in an Italian
    // locale writes it: the refusal shows the number both ways.
    Errore virgola_decimale(std::string_view intera) {
        // pos_ is still on the comma here. For "0,25" the scan takes "25" as the decimals, and the
        // message shows "0,25" beside "0.25".
        std::size_t fine = pos_ + 1;
        while (fine < testo_.size() && cifra(testo_[fine])) {
            ++fine;
        }
        const std::string decimali(testo_.substr(pos_ + 1, fine - pos_ - 1));
        const std::string scritto = std::string(intera) + "," + decimali;
        const std::string giusto = std::string(intera) + "." + decimali;
        return Errore{riga_, "un numero col punto decimale: \"" + scritto + "\" va scritto \"" +
                                 giusto + "\""};
    }

    std::string_view testo_;
    std::size_t pos_ = 0;
    std::size_t riga_ = 1;
};

// ---- Values to a TextGrid --------------------------------------------------

class Lettore {
  public:
    explicit Lettore(std::string_view testo) : flusso_(testo) {}

    // Once set, it makes every later read return nothing without touching the stream. Callers can
    // therefore ask for several values in a row and check afterwards, and the first error is the
    // one that is kept.
    std::optional<Errore> errore;

    // The next value, which must be of `tipo`; on anything else `errore` is
    // set, naming `cosa`.
    std::optional<Valore> atteso(Valore::Tipo tipo, const std::string& cosa) {
        if (errore) {
            return std::nullopt;
        }
        auto prossimo = flusso_.prossimo();
        if (auto* sbagliato = std::get_if<Errore>(&prossimo)) {
            errore = *sbagliato;
            return std::nullopt;
        }
        std::optional<Valore>& valore = std::get<std::optional<Valore>>(prossimo);
        if (!valore) {
            // There is no value to take a line from, so the last line of the text is named.
            errore = Errore{flusso_.ultima_riga(), cosa + ", ma il file finisce"};
            return std::nullopt;
        }
        // The stream has already moved past a value of the wrong type, but nothing is read after
        // the error, so it need not be put back.
        if (valore->tipo != tipo) {
            errore = Errore{valore->riga, cosa};
            return std::nullopt;
        }
        return valore;
    }

    std::optional<std::string> testo(const std::string& cosa) {
        auto valore = atteso(Valore::Tipo::testo, "un testo tra virgolette (" + cosa + ")");
        return valore ? std::optional<std::string>(valore->testo) : std::nullopt;
    }

    std::optional<double> numero(const std::string& cosa) {
        auto valore = atteso(Valore::Tipo::numero, "un numero (" + cosa + ")");
        return valore ? std::optional<double>(valore->numero) : std::nullopt;
    }

    // A count: a whole number from 0 up.
    std::optional<std::size_t> conteggio(const std::string& cosa) {
        const std::size_t dove = flusso_.riga();
        const std::optional<double> valore = numero(cosa);
        if (!valore) {
            return std::nullopt;
        }
        // 3 and 3.0 are both accepted, 2.5 and -1 are not. The upper bound also keeps the cast to
        // an integer in range.
        if (*valore < 0.0 || *valore != std::floor(*valore) || *valore > 1e9) {
            errore = Errore{dove, "un numero intero non negativo (" + cosa + ")"};
            return std::nullopt;
        }
        return static_cast<std::size_t>(*valore);
    }

    // Two times, the second not before the first.
    bool intervallo_di_tempo(double& xmin, double& xmax, const char* cosa) {
        // Both reads are made before either is checked: if the first fails, the second returns at
        // once and leaves the error as it was.
        const auto inizio = numero(std::string("xmin ") + cosa);
        const auto fine = numero(std::string("xmax ") + cosa);
        const std::size_t dove = flusso_.riga();
        if (!inizio || !fine) {
            return false;
        }
        // Equal times pass, so an interval of no length is accepted. The two outputs are written
        // only on success.
        if (*fine < *inizio) {
            errore = Errore{dove, std::string("xmax non minore di xmin ") + cosa};
            return false;
        }
        xmin = *inizio;
        xmax = *fine;
        return true;
    }

    std::size_t riga() const { return flusso_.riga(); }

  private:
    Flusso flusso_;
};

// Reads one tier in the fixed order class, name, times, count, items. False means that
// lettore.errore is set and that `livello` may be half filled, so the caller must discard it.
bool leggi_livello(Lettore& lettore, Livello& livello) {
    const std::optional<std::string> classe = lettore.testo("la classe del livello");
    if (!classe) {
        return false;
    }
    if (*classe != "IntervalTier" && *classe != "TextTier") {
        lettore.errore = Errore{lettore.riga(), "\"IntervalTier\" o \"TextTier\""};
        return false;
    }
    livello.a_intervalli = *classe == "IntervalTier";
    const std::optional<std::string> nome = lettore.testo("il nome del livello");
    // The tier's own times are read to check them and to move on to the count; they are not stored
    // in `livello`.
    double xmin = 0.0;
    double xmax = 0.0;
    if (!nome || !lettore.intervallo_di_tempo(xmin, xmax, "del livello")) {
        return false;
    }
    livello.nome = *nome;
    const std::optional<std::size_t> quanti =
        lettore.conteggio(livello.a_intervalli ? "numero di intervalli" : "numero di punti");
    if (!quanti) {
        return false;
    }
    // The list grows as intervals are read and nothing is reserved from the count, so a huge count
    // in a short file ends in an error at the first missing value, not in a huge allocation.
    for (std::size_t k = 0; k < *quanti; ++k) {
        if (livello.a_intervalli) {
            Intervallo intervallo;
            if (!lettore.intervallo_di_tempo(intervallo.xmin, intervallo.xmax, "dell'intervallo")) {
                return false;
            }
            const std::optional<std::string> testo = lettore.testo("il testo dell'intervallo");
            if (!testo) {
                return false;
            }
            intervallo.testo = *testo;
            livello.intervalli.push_back(std::move(intervallo));
        } else if (!lettore.numero("il tempo del punto") || !lettore.testo("il testo del punto")) {
            return false;
        }
    }
    return true;
}

// The way on for the layouts Praat writes but this reader does not take.
constexpr std::string_view salvalo_come_testo =
    "salvalo da Praat come file di testo (Save as text file)";

Lettura leggi_valori(std::string_view testo) {
    Lettore lettore(testo);
    TextGrid griglia;
    // A failed read here does not return at once: the following reads give nothing either, and the
    // error comes out where the times of the grid are checked.
    const std::optional<std::string> tipo = lettore.testo("File type");
    // Tested apart from the other wrong types so that the message can tell the user how to save
    // the file again.
    if (tipo && *tipo == "Praat chronological TextGrid text file") {
        return Errore{lettore.riga(), "un TextGrid lungo o corto, ma questo è cronologico: " +
                                          std::string(salvalo_come_testo)};
    }
    if (tipo && *tipo != "ooTextFile" && *tipo != "ooTextFile short") {
        return Errore{lettore.riga(), "File type = \"ooTextFile\""};
    }
    const std::optional<std::string> classe = lettore.testo("Object class");
    if (classe && *classe != "TextGrid") {
        return Errore{lettore.riga(), "Object class = \"TextGrid\""};
    }
    if (!lettore.intervallo_di_tempo(griglia.xmin, griglia.xmax, "del TextGrid")) {
        return *lettore.errore;
    }
    const std::optional<Valore> livelli = lettore.atteso(Valore::Tipo::marca, "<exists>");
    if (!livelli) {
        return *lettore.errore;
    }
    // A grid without tiers is valid and has no count after the mark, so reading stops here with
    // success.
    if (livelli->testo == "absent") {
        return griglia;
    }
    if (livelli->testo != "exists") {
        return Errore{livelli->riga, "<exists> o <absent>"};
    }
    const std::optional<std::size_t> quanti = lettore.conteggio("numero di livelli");
    // With no valid count the loop does not run. That case and a tier that fails both end at the
    // check of lettore.errore below, so a partly filled grid is never returned.
    for (std::size_t k = 0; quanti && k < *quanti; ++k) {
        Livello livello;
        if (!leggi_livello(lettore, livello)) {
            break;
        }
        griglia.livelli.push_back(std::move(livello));
    }
    if (lettore.errore) {
        return *lettore.errore;
    }
    return griglia;
}

// The inverse of Flusso::stringa: a"b is written "a""b". A quote left single would end the string
// early when the file is read again.
std::string tra_virgolette(const std::string& testo) {
    std::string scritto = "\"";
    for (char c : testo) {
        scritto += c == '"' ? "\"\"" : std::string(1, c);
    }
    return scritto + "\"";
}

// The intervals of an interval tier, after their count.
std::string scrivi_intervalli(const std::vector<Intervallo>& intervalli) {
    // The count has to come before the items, because the reader takes it first and then reads
    // exactly that many.
    std::string testo = "        intervals: size = " + std::to_string(intervalli.size()) + " \n";
    for (std::size_t i = 0; i < intervalli.size(); ++i) {
        testo += "        intervals [" + std::to_string(i + 1) + "]:\n";
        testo += "            xmin = " + scrivi_tempo(intervalli[i].xmin) + " \n";
        testo += "            xmax = " + scrivi_tempo(intervalli[i].xmax) + " \n";
        testo += "            text = " + tra_virgolette(intervalli[i].testo) + " \n";
    }
    return testo;
}

// The points of a point tier, after their count.
std::string scrivi_punti(const std::vector<Punto>& punti) {
    std::string testo = "        points: size = " + std::to_string(punti.size()) + " \n";
    for (std::size_t i = 0; i < punti.size(); ++i) {
        testo += "        points [" + std::to_string(i + 1) + "]:\n";
        testo += "            number = " + scrivi_tempo(punti[i].tempo) + " \n";
        testo += "            mark = " + tra_virgolette(punti[i].testo) + " \n";
    }
    return testo;
}

// One tier, spanning the whole grid.
std::string scrivi_livello(const Livello& livello, const TextGrid& griglia) {
    std::string testo = livello.a_intervalli ? "        class = \"IntervalTier\" \n"
                                             : "        class = \"TextTier\" \n";
    testo += "        name = " + tra_virgolette(livello.nome) + " \n";
    // A tier has no times of its own to write, since the reader keeps none, and so it takes those
    // of the grid.
    testo += "        xmin = " + scrivi_tempo(griglia.xmin) + " \n";
    testo += "        xmax = " + scrivi_tempo(griglia.xmax) + " \n";
    return testo + (livello.a_intervalli ? scrivi_intervalli(livello.intervalli)
                                         : scrivi_punti(livello.punti));
}

Lettura leggi_byte(std::string_view byte) {
    // Must come before the text is read: Flusso would skip this word as a name and then fail on
    // the bytes after it, with a message that says nothing of the binary format.
    if (byte.starts_with("ooBinaryFile")) {
        return Errore{
            1, "un TextGrid di testo, ma questo è binario: " + std::string(salvalo_come_testo)};
    }
    // Lives here because `testo` may point into it until leggi_valori returns. The grid does not
    // depend on it afterwards, as Flusso copies each string out of the text.
    std::string convertito;
    const std::variant<std::string_view, Errore> testo = decodifica(byte, convertito);
    if (const auto* errore = std::get_if<Errore>(&testo)) {
        return *errore;
    }
    return leggi_valori(std::get<std::string_view>(testo));
}

}  // namespace

// Turns an error into one line for the user, such as "riga 4: atteso un numero (xmin del
// TextGrid)".
platform::Result<TextGrid> leggi_textgrid(std::string_view byte) {
    Lettura letta = leggi_byte(byte);
    if (const auto* errore = std::get_if<Errore>(&letta)) {
        return platform::Result<TextGrid>::failure("riga " + std::to_string(errore->riga) +
                                                   ": atteso " + errore->atteso);
    }
    // Moves the grid out of the variant, so that a long list of intervals is not copied.
    return std::get<TextGrid>(std::move(letta));
}

std::string scrivi_tempo(double secondi) {
    return platform::shortest_decimal(secondi);
}

// Appends an interval and first fills any gap before it, so that the tier has no holes. Only the
// last interval is looked at, so calls must come in order of time.
void aggiungi_intervallo(Livello& livello, double da, double a, std::string testo) {
    const double dopo = livello.intervalli.empty() ? 0.0 : livello.intervalli.back().xmax;
    // If the last interval ends at 1.2 and the new one starts at 1.5, a blank interval 1.2 to 1.5
    // goes in first. In an empty tier the gap is counted from 0.
    if (da > dopo) {
        livello.intervalli.push_back({dopo, da, ""});
    }
    // When `a` is not after `da` no labelled interval is added, but the gap above is still filled:
    // da and a both at 10 extend the tier to 10 with a blank.
    if (a > da) {
        livello.intervalli.push_back({da, a, std::move(testo)});
    }
}

std::string scrivi_textgrid(const TextGrid& griglia) {
    std::string testo = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n";
    testo += "xmin = " + scrivi_tempo(griglia.xmin) + " \n";
    testo += "xmax = " + scrivi_tempo(griglia.xmax) + " \n";
    // Written even when there are no tiers: the size that follows is then 0, which reads back as
    // an empty grid.
    testo += "tiers? <exists> \n";
    testo += "size = " + std::to_string(griglia.livelli.size()) + " \n";
    testo += "item []: \n";
    for (std::size_t k = 0; k < griglia.livelli.size(); ++k) {
        testo += "    item [" + std::to_string(k + 1) + "]:\n";
        testo += scrivi_livello(griglia.livelli[k], griglia);
    }
    return testo;
}

std::string tempo_breve(double secondi) {
    char testo[64];
    const double quanto = std::fabs(secondi);
    // Four significant digits are enough for small values: 0.123456 gives 0.1235. From 1000 up
    // they would lose the decimals, and from 10000 turn to an exponent, 12345.6 becoming
    // 1.235e+04, so one decimal is used there and gives 12345.6. From 1e7 the exponent form
    // returns and keeps the text short. The absolute value makes negative times follow the same
    // rule.
    std::snprintf(testo, sizeof testo, quanto >= 1000.0 && quanto < 1e7 ? "%.1f" : "%.4g", secondi);
    return testo;
}

}  // namespace textgrid
