// Folding of the operator's answers and the names built from them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "durate/risposte.hpp"
#include "support/test_support.hpp"

namespace {

using durate::Risposte;
using test_support::PrintTo;

// Follows an operator's three answers from text to file names. risposte_da parses the words into a
// Risposte; the tests then fold it in place, ask nomi_sicuri whether the bytes may go into a name,
// and only then build the label name, the table name and the shift. Folding comes first because
// the builder is checked here on lower-case answers only. The remaining tests take one stage each:
// folding, word length, early end of input, refused bytes and overwriting the digit and speaker.
Risposte risposte_da(const std::string& testo) {
    test_support::Input in(testo);
    Risposte risposte;
    // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value; after a
    // failed read the caller still goes on with this Risposte.
    EXPECT_TRUE(durate::leggi_risposte(in.stream(), risposte));
    return risposte;
}

struct CasoNome {
    const char* nome;  // the answers
    // Letters the name has beyond the shortest form: apa1BK has six characters and shift 0,
    // appa1BK seven and 1, ascia1BK eight and 2.
    std::int16_t shift;
    const char* nomi_f;
    const char* file_out;
};

class Nomi : public ::testing::TestWithParam<CasoNome> {};

TEST_P(Nomi, FoldTheAnswersAndBuildBothNames) {
    const CasoNome& caso = GetParam();
    SCOPED_TRACE(caso.nome);
    Risposte risposte = risposte_da(caso.nome);
    durate::piega_risposte(risposte);
    // Fatal, so that no names are built from answers that were refused.
    ASSERT_TRUE(durate::nomi_sicuri(risposte));
    const durate::NomiTipo nomi = durate::costruisci_nomi(risposte);
    EXPECT_EQ(nomi.shift, caso.shift);
    EXPECT_EQ(nomi.nomi_f, caso.nomi_f);
    EXPECT_EQ(nomi.file_out, caso.file_out);
}

// The third answer doubles a plain consonant when it begins with s in either case; other answers,
// even x or 1, leave it single. The consonant sc ignores that answer and takes an extra i before a
// and u, but not before e, i or o. A z becomes z^, also without doubling. Otherwise only the first
// byte counts, so pp gives the same name as p.
INSTANTIATE_TEST_SUITE_P(Risposte, Nomi,
                         ::testing::Values(CasoNome{"a p n", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"A P N", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"a P n", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"A P S", 1, "appa1BK.KEY", "appa.DUR"},
                                           CasoNome{"a p si", 1, "appa1BK.KEY", "appa.DUR"},
                                           CasoNome{"a p no", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"a p x", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"a\n\np\t n", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"a sc n", 2, "ascia1BK.KEY", "ascia.DUR"},
                                           CasoNome{"U SC s", 2, "usciu1BK.KEY", "usciu.DUR"},
                                           CasoNome{"e sc n", 1, "esce1BK.KEY", "esce.DUR"},
                                           CasoNome{"o sc s", 1, "osco1BK.KEY", "osco.DUR"},
                                           CasoNome{"i sce n", 1, "isci1BK.KEY", "isci.DUR"},
                                           CasoNome{"a Sc n", 2, "ascia1BK.KEY", "ascia.DUR"},
                                           CasoNome{"a Sc s", 2, "ascia1BK.KEY", "ascia.DUR"},
                                           CasoNome{"a sC n", 2, "ascia1BK.KEY", "ascia.DUR"},
                                           CasoNome{"a pp n", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"o z s", 1, "oz^o1BK.KEY", "oz^o.DUR"},
                                           CasoNome{"a Z n", 1, "az^a1BK.KEY", "az^a.DUR"},
                                           CasoNome{"1 p n", 0, "1p11BK.KEY", "1p1.DUR"},
                                           CasoNome{"a 1x n", 0, "a1a1BK.KEY", "a1a.DUR"},
                                           CasoNome{"a p 1", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"averylongvowel p n", 0, "apa1BK.KEY",
                                                    "apa.DUR"}));

TEST(Piegatura, FoldsEachAsciiCapitalOnItsOwnAndNothingElse) {
    struct Caso {
        const char* risposte;
        // Wide enough to hold bytes above 127 as positive numbers, which is how the stored answers
        // must compare.
        std::array<int, 4> byte;  // V, C1, C2, G after folding
    };
    // The punctuation sits at the edges of the letter ranges: @ is just below A, [ just above Z
    // and ` just below a. The bytes 0xc0 and 0xe0 differ by 0x20, as A and a do, yet must not be
    // folded into each other.
    const Caso casi[] = {
        {"A Sc N", {'a', 's', 'c', 'n'}},
        {"a sC s", {'a', 's', 'c', 's'}},
        {"a P n", {'a', 'p', 0, 'n'}},  // the consonant's terminator is kept
        {"1 / @", {'1', '/', 0, '@'}},  // digits and punctuation stay as they are
        {"[ Z` \x7f", {'[', 'z', '`', 127}},
        {"\x80 \xe0\xc0 \xff", {0x80, 0xe0, 0xc0, 0xff}},  // high bytes too
    };
    for (const Caso& caso : casi) {
        Risposte risposte = risposte_da(caso.risposte);
        durate::piega_risposte(risposte);
        EXPECT_EQ(risposte.pvoc[0], caso.byte[0]) << caso.risposte;
        EXPECT_EQ(risposte.pcons[0], caso.byte[1]) << caso.risposte;
        EXPECT_EQ(risposte.pcons[1], caso.byte[2]) << caso.risposte;
        EXPECT_EQ(risposte.pgem[0], caso.byte[3]) << caso.risposte;
    }
}

TEST(Risposte, KeepOnlyTheFirstFourBytesOfAWord) {
    Risposte risposte = risposte_da("abcdefgh sc n");
    // The cast builds a string that ends at the first zero byte, so it relies on the terminator
    // which the next line checks at index 4.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(risposte.pvoc.data())), "abcd");
    EXPECT_EQ(risposte.pvoc[4], 0);
}

TEST(Risposte, EndOfInputBeforeTheThirdWordFails) {
    // The last input ends in white space, which separates words but does not count as a third one.
    for (const char* testo : {"", "a", "a p", "a p \n\t "}) {
        test_support::Input in(testo);
        Risposte risposte;
        EXPECT_FALSE(durate::leggi_risposte(in.stream(), risposte)) << testo;
    }
}

TEST(NomiSicuri, RefuseANulOrASlashInTheNames) {
    struct Caso {
        // A std::string with an explicit length, because a plain C string would end at the NUL
        // under test.
        std::string testo;
        bool sicuro;
    };
    const Caso casi[] = {
        {"/ p n", false},                   // a slash as the vowel
        {"a / n", false},                   // or as the consonant
        {std::string("\0 p n", 5), false},  // a NUL as the vowel
        {std::string("a \0 n", 5), false},  // or as the consonant
        {"\x0f p n", true},                 // other bytes stay as they are, and give names
        {"a \xe0 n", true},
        {"a p /", true},   // the gemination answer is never in a name
        {"a p/ n", true},  // nor is the consonant's second byte
        {"\x7f \xff n", true},
    };
    for (const Caso& caso : casi) {
        Risposte risposte = risposte_da(caso.testo);
        durate::piega_risposte(risposte);
        EXPECT_EQ(durate::nomi_sicuri(risposte), caso.sicuro) << caso.testo;
    }
}

TEST(ImpostaPronuncia, OverwritesDigitAndSpeakerInPlace) {
    Risposte risposte = risposte_da("a sc n");
    durate::NomiTipo nomi = durate::costruisci_nomi(risposte);
    // The place of the digit moves with the length of the name: index 5 in ascia1BK.KEY, index 4
    // in appa1BK.KEY. Both lengths are tried, since an offset that ignored the shift would
    // overwrite a letter of the word.
    durate::imposta_pronuncia(nomi, "JW", 3);
    EXPECT_EQ(nomi.nomi_f, "ascia3JW.KEY");
    risposte = risposte_da("a p s");
    nomi = durate::costruisci_nomi(risposte);
    durate::imposta_pronuncia(nomi, "OW", 3);
    EXPECT_EQ(nomi.nomi_f, "appa3OW.KEY");
}

}  // namespace
