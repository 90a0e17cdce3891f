// Which tier holds the segments, which intervals are V1, C and V2, and
// which words of a session are utterances.
#include <gtest/gtest.h>

#include "support/sound_fixture.hpp"
#include "textgrid/segmenti.hpp"

namespace {

using test_support::tier;
using textgrid::Livello;
using textgrid::TextGrid;

// Each row gives the tiers in file order, the name asked for, if any, and the outcome. An exact
// match beats one that differs in case: asked for "SEG", the pair seg, SEG gives SEG, while seg
// alone is still accepted. A name that matches nothing is an error, with no fall back to the usual
// names.
TEST(LivelloSegmenti, NamedThenUsualNamesThenTheLastIntervalTier) {
    struct Caso {
        std::vector<std::string> nomi;  // "*" before a name makes it a point tier
        std::optional<std::string> scelto;
        const char* atteso;  // the tier found, or why none is
    };
    const Caso casi[] = {
        {{"words", "Phones", "notes"}, std::nullopt, "Phones"},
        {{"words", "MAU", "phoneme"}, std::nullopt, "MAU"},
        {{"words", "notes"}, std::nullopt, "notes"},
        {{"words", "*phones"}, std::nullopt, "words"},
        {{"*points"}, std::nullopt, "nessun livello a intervalli"},
        {{"seg", "SEG"}, std::string("SEG"), "SEG"},
        {{"seg", "words"}, std::string("SEG"), "seg"},
        {{"phones", "*punti"},
         std::string("altro"),
         "manca il livello 'altro' (livelli del TextGrid: phones, punti)"},
    };
    for (const Caso& caso : casi) {
        TextGrid griglia;
        for (const std::string& nome : caso.nomi) {
            // The star is dropped from the stored name, so "*phones" is a point tier called
            // phones; it is passed over for words despite its usual name.
            const bool punti = nome.starts_with('*');
            griglia.livelli.push_back(Livello{punti ? nome.substr(1) : nome, !punti, {}, {}});
        }
        const platform::Result<const Livello*> livello =
            textgrid::livello_segmenti(griglia, caso.scelto);
        // One comparison serves both outcomes: atteso holds a tier name when the search succeeds
        // and the whole reason when it fails.
        EXPECT_EQ(livello ? (*livello)->nome : livello.reason(), caso.atteso);
    }
    TextGrid sessione;
    sessione.livelli.push_back(Livello{"Parole", true, {}, {}});
    const platform::Result<const Livello*> parole =
        textgrid::livello_delle_parole(sessione, "parole");
    ASSERT_TRUE(parole) << parole.reason();
    EXPECT_EQ((*parole)->nome, "Parole");
    // The reason lists the tiers in their own spelling, Parole, though the lookup ignores case.
    EXPECT_EQ(textgrid::livello_delle_parole(sessione, "words").reason(),
              "manca il livello delle parole 'words' (livelli del TextGrid: Parole)");
}

// Seven times bound six labels, label k running from time k to time k + 1. The outer a and e are
// vowels too, but the marked labels decide. The empty interval from 0.2 to 0.3 does not prevent
// the match.
TEST(TrovaVcv, MarkedIntervalsComeFirst) {
    const Livello l =
        tier("phones", {0, 0.1, 0.2, 0.3, 0.35, 0.5, 0.6}, {"a", "V1", "", "C", "V2", "e"});
    const auto vcv = textgrid::trova_vcv(l, textgrid::Vocali(), 0.0, 0.6);
    ASSERT_TRUE(vcv);
    EXPECT_EQ((*vcv)[0].xmin, 0.1);
    EXPECT_EQ((*vcv)[1].xmin, 0.3);
    EXPECT_EQ((*vcv)[2].xmax, 0.5);
}

TEST(TrovaVcv, OtherwiseVowelLettersDelimitTheConsonant) {
    struct Caso {
        std::vector<std::string> etichette;
        bool trovato;
        double c_inizio, c_fine;
    };
    // Labels are matched trimmed and without regard to case, and consecutive consonants form one
    // span: s and k together run from 0.2 to 0.4.
    const Caso casi[] = {
        {{"", "a", "p", "a", ""}, true, 0.2, 0.3},
        {{"sil", " \xc3\xa8 ", "s", "k", "\xc9\x9b", "t"}, true, 0.2, 0.4},  // è, ɛ
        {{"", "A", "tt", "O", ""}, true, 0.2, 0.3},
        {{"a", "e", "p"}, false, 0, 0},  // no consonant between the vowels
        {{"p", "a", "p"}, false, 0, 0},  // no second vowel
        {{"p", "t", "k"}, false, 0, 0},
    };
    for (const Caso& caso : casi) {
        std::vector<double> tempi;
        // One time more than there are labels: five labels need the six times from 0 to 0.5.
        for (std::size_t k = 0; k <= caso.etichette.size(); ++k) {
            tempi.push_back(0.1 * static_cast<double>(k));
        }
        const auto vcv =
            textgrid::trova_vcv(tier("p", tempi, caso.etichette), textgrid::Vocali(), 0, 9);
        ASSERT_EQ(vcv.has_value(), caso.trovato) << caso.etichette[1];
        if (vcv) {
            // Compared with a tolerance, since 0.1 * 3 is not exactly the double 0.3.
            EXPECT_DOUBLE_EQ((*vcv)[1].xmin, caso.c_inizio);
            EXPECT_DOUBLE_EQ((*vcv)[1].xmax, caso.c_fine);
        }
    }
}

TEST(TrovaVcv, OwnVowelLettersAndAWindowOfTime) {
    const Livello l = tier("p", {0, 1, 2, 3, 4, 5, 6}, {"y", "p", "y", "a", "t", "a"});
    // The window holds only y, p, y, and y is not among the default vowels.
    EXPECT_FALSE(textgrid::trova_vcv(l, textgrid::Vocali(), 0, 3));
    // With y as the vowel the first match is y, p, y, its consonant starting at 1.
    const auto propria = textgrid::trova_vcv(l, textgrid::Vocali("y"), 0, 6);
    ASSERT_TRUE(propria);
    EXPECT_EQ((*propria)[1].xmin, 1.0);
    // The a starting at 3.0 begins 1e-7 before the window and must still count.
    const auto finestra = textgrid::trova_vcv(l, textgrid::Vocali(), 3.0000001, 6);
    ASSERT_TRUE(finestra);  // within a rounding of the window's start
    EXPECT_EQ((*finestra)[0].xmin, 3.0);
}

TEST(Parole, AreTrimmedFoldedAndMappedToTypes) {
    EXPECT_EQ(textgrid::piega_parola("  Apa!? "), "apa");
    EXPECT_EQ(textgrid::piega_parola("AZZA."), "azza");
    // A label of nothing but blanks and punctuation folds to an empty word.
    EXPECT_EQ(textgrid::piega_parola(" .,;:!? "), "");
    const Livello parole = tier("words", {0, 1, 2, 3, 4, 5}, {"", "Apa,", "casa", "azza", "APA"});
    const std::vector<textgrid::Parola> trovate =
        textgrid::trova_parole(parole, {{"apa", "apa"}, {"azza", "az^a"}});
    // Five intervals give three words: the empty label and casa, which has no entry in the map,
    // are dropped. "Apa," and "APA" both fold to apa.
    ASSERT_EQ(trovate.size(), 3u);
    EXPECT_EQ(trovate[0].tipo, "apa");
    EXPECT_EQ(trovate[1].tipo, "az^a");
    EXPECT_EQ(trovate[1].xmin, 3.0);
    EXPECT_EQ(trovate[2].tipo, "apa");
}

}  // namespace
