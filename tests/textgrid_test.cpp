// The TextGrid reader on files that Praat wrote and on files edited
// elsewhere, in every layout and encoding, and on malformed files; and the
// writer, whose output reads back the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/test_support.hpp"
#include "textgrid/textgrid.hpp"
#include "textgrid/utf8.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using test_support::PrintTo;
using textgrid::TextGrid;

// FIXTURES_DIR is a macro holding the directory of the fixtures. The bytes come back unconverted,
// as the reader has to detect encodings and line ends itself.
std::string fixture(const std::string& name) {
    return test_support::read_file(std::string(FIXTURES_DIR) + "/textgrid/" + name);
}

// ADD_FAILURE is used because the ASSERT macros cannot appear in a function that returns a value.
// After a failure the caller goes on with an empty grid, so it must check the number of tiers
// before indexing them.
TextGrid read_ok(const std::string& name) {
    const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(fixture(name));
    if (!lettura) {
        ADD_FAILURE() << name << ": " << lettura.reason();
        return {};
    }
    return *lettura;
}

struct CasoLetto {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its suite.
    const char* nome;
    const char* file;
    const char* parola;  // label of the second word interval
    const char* vocale;  // label of the fourth phone interval
};

class LetturaTextGrid : public ::testing::TestWithParam<CasoLetto> {};

// Every fixture holds the same three tiers with the same times; only the two labels in the case
// differ, between plain and accented text. Sizes are asserted before the elements are used, so a
// short reading fails without indexing past the end.
TEST_P(LetturaTextGrid, ReadsTiersIntervalsAndLabels) {
    const CasoLetto& caso = GetParam();
    const TextGrid griglia = read_ok(caso.file);
    EXPECT_EQ(griglia.xmin, 0.0);
    // Exact comparison is meant: the time read must be the very double that the literal 1.2 gives.
    EXPECT_EQ(griglia.xmax, 1.2);
    ASSERT_EQ(griglia.livelli.size(), 3u);
    EXPECT_EQ(griglia.livelli[0].nome, "words");
    EXPECT_EQ(griglia.livelli[1].nome, "phones");
    EXPECT_TRUE(griglia.livelli[1].a_intervalli);
    EXPECT_EQ(griglia.livelli[2].nome, "bursts");
    EXPECT_FALSE(griglia.livelli[2].a_intervalli);  // a point tier, read past
    EXPECT_TRUE(griglia.livelli[2].intervalli.empty());
    ASSERT_EQ(griglia.livelli[0].intervalli.size(), 3u);
    EXPECT_EQ(griglia.livelli[0].intervalli[1].testo, caso.parola);
    const auto& fonemi = griglia.livelli[1].intervalli;
    ASSERT_EQ(fonemi.size(), 5u);
    EXPECT_EQ(fonemi[1].xmin, 0.2);
    EXPECT_EQ(fonemi[1].xmax, 0.35);
    EXPECT_EQ(fonemi[2].testo, "p");
    EXPECT_EQ(fonemi[3].testo, caso.vocale);
    EXPECT_EQ(fonemi[4].xmax, 1.2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formati, LetturaTextGrid, ::testing::Values(
    CasoLetto{"long_ascii", "praat_long.TextGrid", "apa", "a"},
    CasoLetto{"short_ascii", "praat_short.TextGrid", "apa", "a"},
    CasoLetto{"utf16_big_endian", "praat_utf16.TextGrid", "say \"\xc3\xa0pa\"", "\xc3\xa0"},
    CasoLetto{"utf16_little_endian", "utf16le.TextGrid", "say \"\xc3\xa0pa\"", "\xc3\xa0"},
    CasoLetto{"utf8_with_mark_and_crlf", "utf8_bom_crlf.TextGrid", "say \"\xc3\xa0pa\"",
              "\xc3\xa0"},
    CasoLetto{"utf8_without_mark", "utf8_no_mark.TextGrid", "say \"\xc3\xa0pa\"", "\xc3\xa0"}),
    test_support::CaseName());
// clang-format on

struct CasoRifiutato {
    const char* nome;
    const char* file;
    // Counted from 1; the line that the reason must name.
    std::size_t riga;
    const char* atteso;  // what the reason begins with
};

class RifiutoTextGrid : public ::testing::TestWithParam<CasoRifiutato> {};

TEST_P(RifiutoTextGrid, NamesTheLineAndWhatWasExpected) {
    const CasoRifiutato& caso = GetParam();
    const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(fixture(caso.file));
    ASSERT_FALSE(lettura);
    // For missing_xmax the reason must begin "riga 5: atteso un numero (xmax del TextGrid)". What
    // follows that beginning is left unchecked.
    EXPECT_THAT(lettura.reason(),
                StartsWith("riga " + std::to_string(caso.riga) + ": atteso " + caso.atteso));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Difetti, RifiutoTextGrid, ::testing::Values(
    CasoRifiutato{"missing_xmax", "missing_xmax.TextGrid", 5, "un numero (xmax del TextGrid)"},
    CasoRifiutato{"unterminated_label", "unterminated_label.TextGrid", 61,
                  "la virgoletta che chiude il testo"},
    CasoRifiutato{"unknown_tier_class", "unknown_tier_class.TextGrid", 54,
                  "\"IntervalTier\" o \"TextTier\""},
    CasoRifiutato{"interval_ends_before_start", "interval_ends_before_start.TextGrid", 43,
                  "xmax non minore di xmin dell'intervallo"},
    CasoRifiutato{"fewer_intervals_than_size", "fewer_intervals_than_size.TextGrid", 52,
                  "un numero (xmin dell'intervallo), ma il file finisce"},
    // Written by Praat with "Save as binary file" and "Save as chronological
    // text file": the refusal says how to save them instead.
    CasoRifiutato{"praat_binary", "praat_binary.TextGrid", 1,
                  "un TextGrid di testo, ma questo è binario: salvalo da Praat come file di testo"},
    CasoRifiutato{"praat_chronological", "praat_chronological.TextGrid", 1,
                  "un TextGrid lungo o corto, ma questo è cronologico: salvalo da Praat"},
    CasoRifiutato{"decimal_comma", "decimal_comma.TextGrid", 5,
                  "un numero col punto decimale: \"1,25\" va scritto \"1.25\""}),
    test_support::CaseName());
// clang-format on

TEST(LetturaTextGrid, RefusesWhatIsNoTextGrid) {
    struct Caso {
        std::string byte;
        std::size_t riga;
    };
    const Caso casi[] = {
        {"", 1},
        {"File type = \"ooTextFile\"\nObject class = \"Sound\"\n", 2},
        {"File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n0 1 <exists> 1.5\n", 3},
        {"File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n0 1 <exists> -1\n", 3},
        {"File type = \"ooTextFile\"\n\nObject class = \"TextGrid\" xmin = # \n", 3},
        {std::string("\xfe\xff\x00\x0a\xdc\x00", 6), 2},  // a lone low surrogate
        {std::string("\xff\xfe\x41", 3), 1},              // an odd number of bytes
    };
    for (const Caso& caso : casi) {
        const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(caso.byte);
        ASSERT_FALSE(lettura) << caso.byte;
        EXPECT_THAT(lettura.reason(), StartsWith("riga " + std::to_string(caso.riga) + ": atteso "))
            << caso.byte;
    }
}

TEST(LetturaTextGrid, AQuoteInsideALabelAndALabelOverTwoLines) {
    // The short layout, values alone: the grid's times, the flag, one tier, its class, name and
    // times, one interval with its times, then the label. Doubled quotes stand for one quote and
    // the line break belongs to the label, so the text read is a "b", a newline and c.
    const std::string testo =
        "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n0\n1\n<exists>\n1\n"
        "\"IntervalTier\"\n\"x\"\n0\n1\n1\n0\n1\n\"a \"\"b\"\"\nc\"\n";
    const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(testo);
    ASSERT_TRUE(lettura) << lettura.reason();
    EXPECT_EQ(lettura->livelli[0].intervalli[0].testo, "a \"b\"\nc");
}

TEST(ScritturaTextGrid, ReadsBackTheSameWithExactTimes) {
    TextGrid griglia;
    griglia.xmax = 6.5535;
    // The members are name, whether it is an interval tier, intervals and points. Each interval
    // starts where the last ended, and the labels try an empty text, quotes and a two-byte
    // character.
    griglia.livelli.push_back(
        {"VCV",
         true,
         {{0.0, 0.1234, ""}, {0.1234, 0.2, "V1"}, {0.2, 0.3, "\"C\""}, {0.3, 6.5535, "\xc3\xa0"}},
         {}});
    const std::string testo = textgrid::scrivi_textgrid(griglia);
    // The time is written with no more digits than it needs, and the blank before the line end is
    // part of the layout.
    EXPECT_THAT(testo, HasSubstr("            xmax = 0.1234 \n"));
    // Two of the three quotes on each side are the label's own quote doubled; the third delimits
    // the text.
    EXPECT_THAT(testo, HasSubstr("text = \"\"\"C\"\"\" \n"));
    const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(testo);
    ASSERT_TRUE(lettura) << lettura.reason();
    const auto& intervalli = lettura->livelli.at(0).intervalli;
    ASSERT_EQ(intervalli.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // Equality without tolerance: the short decimals written must read back as the same
        // doubles.
        EXPECT_EQ(intervalli[k].xmin, griglia.livelli[0].intervalli[k].xmin);
        EXPECT_EQ(intervalli[k].xmax, griglia.livelli[0].intervalli[k].xmax);
        EXPECT_EQ(intervalli[k].testo, griglia.livelli[0].intervalli[k].testo);
    }
    // 12345 / 10000.0 must print without a tail of rounding digits, and a whole number without a
    // decimal point.
    EXPECT_EQ(textgrid::scrivi_tempo(12345 / 10000.0), "1.2345");
    EXPECT_EQ(textgrid::scrivi_tempo(2.0), "2");
}

// The points of a point tier are written as Praat writes them.
TEST(ScritturaTextGrid, ThePointsOfAPointTierAreWritten) {
    TextGrid griglia;
    griglia.xmax = 1.0;
    // The interval list stays empty and the points go in the last member, each a time and a mark.
    // The tier sets no times of its own; the 0 and 1 expected below are the grid's.
    griglia.livelli.push_back({"dubbi", false, {}, {{0.25, "\u00b114 ms"}, {0.5, "\"x\""}}});
    EXPECT_TRUE(
        textgrid::scrivi_textgrid(griglia).ends_with("        class = \"TextTier\" \n"
                                                     "        name = \"dubbi\" \n"
                                                     "        xmin = 0 \n"
                                                     "        xmax = 1 \n"
                                                     "        points: size = 2 \n"
                                                     "        points [1]:\n"
                                                     "            number = 0.25 \n"
                                                     "            mark = \"\u00b114 ms\" \n"
                                                     "        points [2]:\n"
                                                     "            number = 0.5 \n"
                                                     "            mark = \"\"\"x\"\"\" \n"));
}

// A point tier keeps its kind, its name and its place among the tiers; its
// points, which the reader passes over, are not read back.
TEST(ScritturaTextGrid, APointTierStaysAPointTier) {
    // Starts from a file read in, so the point tier arrives without its points and is written with
    // size 0. The second reading then shows that the tier still comes third and is still a point
    // tier.
    const TextGrid letta = read_ok("praat_long.TextGrid");
    const std::string testo = textgrid::scrivi_textgrid(letta);
    EXPECT_TRUE(
        testo.ends_with("    item [3]:\n"
                        "        class = \"TextTier\" \n"
                        "        name = \"bursts\" \n"
                        "        xmin = 0 \n"
                        "        xmax = 1.2 \n"
                        "        points: size = 0 \n"))
        << testo;
    const platform::Result<TextGrid> lettura = textgrid::leggi_textgrid(testo);
    ASSERT_TRUE(lettura) << lettura.reason();
    const auto& livelli = lettura->livelli;
    // Asserted first, because the loop indexes both lists by the same k.
    ASSERT_EQ(livelli.size(), letta.livelli.size());
    for (std::size_t k = 0; k < livelli.size(); ++k) {
        EXPECT_EQ(livelli[k].nome, letta.livelli[k].nome) << k;
        EXPECT_EQ(livelli[k].a_intervalli, letta.livelli[k].a_intervalli) << k;
        EXPECT_EQ(livelli[k].intervalli.size(), letta.livelli[k].intervalli.size()) << k;
    }
}

// A time in a message has four significant digits, never the seventeen
// that read back exactly.
TEST(TempoBreve, FourSignificantDigits) {
    // 0.32798... rounds to 0.3280 and loses its last zero, 12.345678 rounds up to 12.35, and
    // 3723.0001 keeps one decimal. A huge value turns to exponent form instead of filling the
    // message with digits.
    const std::pair<double, const char*> casi[] = {{0.32798185941043084, "0.328"},
                                                   {12.345678, "12.35"},
                                                   {0.05, "0.05"},
                                                   {3723.0001, "3723.0"},
                                                   {1e299, "1e+299"}};
    for (const auto& [secondi, testo] : casi) {
        EXPECT_EQ(textgrid::tempo_breve(secondi), testo);
    }
}

}  // namespace

namespace {

// Four calls leave five intervals. The first fills 0 to 0.2 with an empty label before adding V1;
// C starts where V1 ends, so nothing is put between them. The last two calls have no length to add
// and only extend the tier with empty intervals, 0.4 to 0.5 and 0.5 to 0.6; their labels x and y
// are dropped.
TEST(AggiungiIntervallo, KeepsATierGaplessAndAnEmptySpanClosesIt) {
    textgrid::Livello livello{"VCV", true, {}, {}};
    textgrid::aggiungi_intervallo(livello, 0.2, 0.3, "V1");  // a gap from 0
    textgrid::aggiungi_intervallo(livello, 0.3, 0.4, "C");   // none after V1
    textgrid::aggiungi_intervallo(livello, 0.5, 0.5, "x");   // only the gap
    textgrid::aggiungi_intervallo(livello, 0.6, 0.55, "y");  // reversed: only the gap
    ASSERT_EQ(livello.intervalli.size(), 5u);
    const std::vector<std::tuple<double, double, std::string>> attesi = {
        {0.0, 0.2, ""}, {0.2, 0.3, "V1"}, {0.3, 0.4, "C"}, {0.4, 0.5, ""}, {0.5, 0.6, ""}};
    for (std::size_t k = 0; k < attesi.size(); ++k) {
        // Compared exactly, since the limits are the times passed in, with no arithmetic on them.
        EXPECT_EQ(livello.intervalli[k].xmin, std::get<0>(attesi[k])) << k;
        EXPECT_EQ(livello.intervalli[k].xmax, std::get<1>(attesi[k])) << k;
        EXPECT_EQ(livello.intervalli[k].testo, std::get<2>(attesi[k])) << k;
    }
}

}  // namespace

namespace {

TEST(Utf8, CodePointsRoundTripAndAStrayByteStandsForItself) {
    // These take one, two, two, three and four bytes, so every length of a UTF-8 sequence is
    // encoded and decoded.
    for (const char32_t punto : {U'a', U'\u00e0', U'\u025b', U'\u20ac', U'\U0001F600'}) {
        std::string testo;
        textgrid::aggiungi_utf8(testo, static_cast<std::uint32_t>(punto));
        EXPECT_EQ(textgrid::punti_codice(testo), std::vector<char32_t>{punto});
    }
    // The byte E0 announces a three-byte sequence, but z cannot continue one. It is returned as
    // the code point 0xE0, and z is still read as a character of its own.
    EXPECT_EQ(textgrid::punti_codice("a\xe0z"), (std::vector<char32_t>{U'a', 0xE0, U'z'}));
    EXPECT_EQ(textgrid::punti_codice("\xc3"), std::vector<char32_t>{0xC3});  // cut short
}

}  // namespace
