// Folding of the operator's answers and the names built from them.
#include <gtest/gtest.h>

#include <string>

#include "durate/risposte.hpp"
#include "support/test_support.hpp"

namespace {

using durate::Risposte;
using test_support::PrintTo;

Risposte risposte_da(const std::string& testo) {
    test_support::Input in(testo);
    Risposte risposte;
    EXPECT_TRUE(durate::leggi_risposte(in.stream(), risposte));
    return risposte;
}

struct CasoNome {
    const char* nome;  // the answers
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
    ASSERT_TRUE(durate::nomi_sicuri(risposte));
    const durate::NomiTipo nomi = durate::costruisci_nomi(risposte);
    EXPECT_EQ(nomi.shift, caso.shift);
    EXPECT_EQ(nomi.nomi_f, caso.nomi_f);
    EXPECT_EQ(nomi.file_out, caso.file_out);
}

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
                                           CasoNome{"a Sc n", 0, "asa1BK.KEY", "asa.DUR"},
                                           CasoNome{"a Sc s", 1, "assa1BK.KEY", "assa.DUR"},
                                           CasoNome{"a sC n", 0, "asa1BK.KEY", "asa.DUR"},
                                           CasoNome{"a pp n", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"o z s", 1, "oz^o1BK.KEY", "oz^o.DUR"},
                                           CasoNome{"a Z n", 1, "az^a1BK.KEY", "az^a.DUR"},
                                           CasoNome{"1 p n", 0, "QpQ1BK.KEY", "QpQ.DUR"},
                                           CasoNome{"a 1x n", 0, "aQa1BK.KEY", "aQa.DUR"},
                                           CasoNome{"a p 1", 0, "apa1BK.KEY", "apa.DUR"},
                                           CasoNome{"averylongvowel p n", 0, "apa1BK.KEY",
                                                    "apa.DUR"}));

TEST(Piegatura, RaisesTheConsonantsSecondByteOnlyWithTheFirst) {
    Risposte risposte = risposte_da("A Sc n");
    durate::piega_risposte(risposte);
    EXPECT_EQ(risposte.pcons[0], 's');
    EXPECT_EQ(risposte.pcons[1], 131);  // 'c' + 32
    Risposte una_lettera = risposte_da("a P n");
    durate::piega_risposte(una_lettera);
    EXPECT_EQ(una_lettera.pcons[1], 0);  // the terminator is kept
}

TEST(Piegatura, HighBytesReadAsNegativeAndWrap) {
    Risposte risposte = risposte_da("\x80 \xe0 \x7f");
    durate::piega_risposte(risposte);
    EXPECT_EQ(risposte.pvoc[0], 160);
    EXPECT_EQ(risposte.pcons[0], 0);
    EXPECT_EQ(risposte.pgem[0], 127);
}

TEST(Risposte, KeepOnlyTheFirstFourBytesOfAWord) {
    Risposte risposte = risposte_da("abcdefgh sc n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(risposte.pvoc.data())), "abcd");
    EXPECT_EQ(risposte.pvoc[4], 0);
}

TEST(Risposte, EndOfInputBeforeTheThirdWordFails) {
    for (const char* testo : {"", "a", "a p", "a p \n\t "}) {
        test_support::Input in(testo);
        Risposte risposte;
        EXPECT_FALSE(durate::leggi_risposte(in.stream(), risposte)) << testo;
    }
}

TEST(NomiSicuri, RefuseANulOrASlashInTheNames) {
    struct Caso {
        std::string testo;
        bool sicuro;
    };
    const Caso casi[] = {
        {"\x0f p n", false},               // the vowel folds to '/'
        {"a \x0f n", false},               // the consonant folds to '/'
        {"\xe0 p n", false},               // the vowel folds to NUL
        {"a \xe0 n", false},               // the consonant folds to NUL
        {std::string("a \0 n", 5), true},  // NUL folds to a blank
        {"a p \x0f", true},                // the gemination answer is never in a name
        {"a p\x0f n", true},               // nor is the consonant's second byte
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
    durate::imposta_pronuncia(nomi, 5, 3);
    EXPECT_EQ(nomi.nomi_f, "ascia3JW.KEY");
    risposte = risposte_da("a p s");
    nomi = durate::costruisci_nomi(risposte);
    durate::imposta_pronuncia(nomi, 1, 3);
    EXPECT_EQ(nomi.nomi_f, "appa3OW.KEY");
}

}  // namespace
