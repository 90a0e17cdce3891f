// The label-file reader on byte strings: text-mode reading, number
// conversion, pair reads and the durations tool's reading.
#include <gtest/gtest.h>

#include <string>

#include "pronuncia/etichette.hpp"
#include "pronuncia/provenienza.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using pronuncia::Coppia;
using pronuncia::LetturaTesto;
using test_support::Input;
using test_support::PrintTo;
using test_support::replace_first;

// A well-formed label file: the frame block, then the sample block, with
// `fine_riga` after every line.
std::string etichetta(const std::string& fine_riga = "\n") {
    return test_support::sample_label(fine_riga);
}

struct CasoLettura {
    const char* nome;
    // The whole file as bytes, in a std::string so that replace_first can alter one spot of the
    // sample.
    std::string byte;
    bool valido;
    // Compared only when valido is true; refused cases leave it empty.
    std::array<Coppia, 3> segmenti;
};

const std::array<Coppia, 3> attesi = {Coppia{1200, 2150}, Coppia{2150, 3450}, Coppia{3450, 4400}};

class LetturaSegmenti : public ::testing::TestWithParam<CasoLettura> {};

TEST_P(LetturaSegmenti, ReadsOrRefusesAsTheLayoutSays) {
    const CasoLettura& caso = GetParam();
    Input file(caso.byte);
    LetturaTesto testo(file.stream());
    std::array<Coppia, 3> letti;
    // Fatal on a mismatch. After an expected refusal the pairs are not looked at, so
    // leggi_segmenti promises nothing about their contents then.
    ASSERT_EQ(pronuncia::leggi_segmenti(testo, letti), caso.valido);
    if (caso.valido) {
        for (std::size_t k = 0; k < letti.size(); ++k) {
            EXPECT_EQ(letti[k].inizio, caso.segmenti[k].inizio) << "pair " << k + 1;
            EXPECT_EQ(letti[k].fine, caso.segmenti[k].fine) << "pair " << k + 1;
        }
    }
}

// Lines are counted only while the first seven are skipped, so an extra blank one there shifts the
// result by a line. After that, white space before a number is skipped, line feeds included, so a
// blank line between pairs does no harm. For the same reason a line holding 1200 alone takes 2150
// from the next line; the rest of that line is dropped, and the following pairs are 3450 4400 and
// 5000 6000. Carriage returns alone leave no line feed to count, so the file is refused.
INSTANTIATE_TEST_SUITE_P(
    FileEtichetta, LetturaSegmenti,
    ::testing::Values(
        CasoLettura{"lf", etichetta(), true, attesi},
        CasoLettura{"crlf", etichetta("\r\n"), true, attesi},
        CasoLettura{"carriage_returns_anywhere",
                    replace_first(etichetta(), "1200 2150", "12\r00 2150\r"), true, attesi},
        CasoLettura{"tabs_blanks_and_a_word",
                    replace_first(etichetta(), "1200 2150", "   1200\t2150 vocale"), true, attesi},
        CasoLettura{"blank_line_between_8_and_9",
                    replace_first(etichetta(), "2150 3450", "\n2150 3450"), true, attesi},
        CasoLettura{"blank_line_between_2_and_3_shifts_one_line",
                    replace_first(etichetta(), "9 16", "\n9 16"),
                    true,
                    {Coppia{0, 1200}, Coppia{1200, 2150}, Coppia{2150, 3450}}},
        CasoLettura{"headings_may_hold_anything",
                    replace_first(etichetta(), "campioni", "12 34 xyz"), true, attesi},
        CasoLettura{"one_number_line_takes_the_next_line",
                    replace_first(etichetta(), "1200 2150", "1200") + "5000 6000\n",
                    true,
                    {Coppia{1200, 2150}, Coppia{3450, 4400}, Coppia{5000, 6000}}},
        CasoLettura{"signs_and_wraps",
                    replace_first(replace_first(etichetta(), "1200 2150", "+1200 -1"), "2150 3450",
                                  "70000 0"),
                    true,
                    {Coppia{1200, 65535}, Coppia{4464, 0}, Coppia{3450, 4400}}},
        CasoLettura{"twelve_lines_read_as_ten", etichetta() + "1 2\nfine\n", true, attesi},
        CasoLettura{"ctrl_z_after_the_tenth_line", etichetta() + "\x1a" + "garbage", true, attesi},
        CasoLettura{"no_line_feed_after_the_last_number",
                    etichetta().substr(0, etichetta().size() - 1), true, attesi},
        CasoLettura{"letter_before_a_pair",
                    replace_first(etichetta(), "2150 3450", "x2150 3450"),
                    false,
                    {}},
        CasoLettura{
            "sign_alone", replace_first(etichetta(), "2150 3450", "- 2150 3450"), false, {}},
        CasoLettura{"carriage_returns_alone", etichetta("\r"), false, {}},
        CasoLettura{
            "only_seven_lines", etichetta().substr(0, etichetta().find("1200 2150")), false, {}},
        CasoLettura{
            "ctrl_z_before_line_8", replace_first(etichetta(), "0 1200", "\x1a"), false, {}},
        CasoLettura{
            "ends_after_five_numbers", etichetta().substr(0, etichetta().rfind(' ')), false, {}},
        CasoLettura{"empty", "", false, {}}),
    test_support::CaseName());

struct CasoNumero {
    const char* nome;
    std::string byte;
    bool convertito;
    std::uint16_t valore;
    // An int, so that it can hold EOF as well as bytes up to 255.
    int successivo;  // the byte the next read delivers
};

class ConversioneNumero : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(ConversioneNumero, ConvertsAsUnsignedScan) {
    const CasoNumero& caso = GetParam();
    Input file(caso.byte);
    LetturaTesto testo(file.stream());
    // A value no case yields, to show that a failed conversion leaves its target untouched.
    std::uint16_t valore = 777;
    EXPECT_EQ(pronuncia::converti_numero(testo, valore), caso.convertito);
    EXPECT_EQ(valore, caso.convertito ? caso.valore : 777);
    // The byte that stopped the conversion must still be there for the next read, whether the
    // conversion worked or not.
    EXPECT_EQ(testo.leggi(), caso.successivo);
}

// Results are kept modulo 65536: 70000 - 65536 = 4464, and -1 becomes 65535. 4294967297 is 2^32 +
// 1 and gives 1. A sign without a digit after it fails and is used up, so after "+x" the next byte
// is x. The byte 0xa0 is neither white space nor negative. Two literals are split because a hex
// escape would otherwise swallow the digits behind it.
INSTANTIATE_TEST_SUITE_P(
    Numeri, ConversioneNumero,
    ::testing::Values(CasoNumero{"plain", "1200 x", true, 1200, ' '},
                      CasoNumero{"leading_white_space", " \t\n\v\f1200\n", true, 1200, '\n'},
                      CasoNumero{"plus", "+1200", true, 1200, EOF},
                      CasoNumero{"minus_one", "-1;", true, 65535, ';'},
                      CasoNumero{"minus_zero", "-0", true, 0, EOF},
                      CasoNumero{"above_16_bits", "70000", true, 4464, EOF},
                      CasoNumero{"above_32_bits_wraps", "4294967297", true, 1, EOF},
                      CasoNumero{"leading_zeros", "007", true, 7, EOF},
                      CasoNumero{"letter_is_pushed_back", "  a1", false, 0, 'a'},
                      CasoNumero{"high_byte_is_no_space",
                                 "\xa0"
                                 "5",
                                 false, 0, 0xa0},
                      CasoNumero{"sign_then_letter", "+x", false, 0, 'x'},
                      CasoNumero{"sign_at_end", "-", false, 0, EOF},
                      CasoNumero{"only_white_space", " \n ", false, 0, EOF},
                      CasoNumero{"ctrl_z_ends_the_digits",
                                 "12\x1a"
                                 "34",
                                 true, 12, EOF}),
    test_support::CaseName());

TEST(LetturaTesto, DropsCarriageReturnsAndStopsForGoodAtCtrlZ) {
    // The literal is split after \x1a because c is a hex digit and would be read as part of the
    // escape.
    Input file(
        std::string("a\r\rb\r\n\x1a"
                    "c\n",
                    8));
    LetturaTesto testo(file.stream());
    EXPECT_EQ(testo.leggi(), 'a');
    EXPECT_EQ(testo.leggi(), 'b');
    EXPECT_EQ(testo.leggi(), '\n');
    EXPECT_EQ(testo.leggi(), EOF);
    // Asked again because the c is still in the stream: Ctrl-Z must end the text for good, not
    // just for one read.
    EXPECT_EQ(testo.leggi(), EOF);
}

TEST(LeggiCoppia, FailedStartLeavesBothValuesAndConsumesTheLine) {
    // The first line holds two good numbers after the word, which must not be picked up: a failed
    // start gives up the whole line.
    Input file("abc 1 2\n3 4\n");
    LetturaTesto testo(file.stream());
    std::uint16_t inizio = 11;
    std::uint16_t fine = 22;
    EXPECT_FALSE(pronuncia::leggi_coppia(testo, inizio, fine));
    EXPECT_EQ(inizio, 11);
    EXPECT_EQ(fine, 22);
    // Succeeds only if the failed call stopped right after the line feed; otherwise it would read
    // 1 and 2 instead of 3 and 4.
    EXPECT_TRUE(pronuncia::leggi_coppia(testo, inizio, fine));
    EXPECT_EQ(inizio, 3);
    EXPECT_EQ(fine, 4);
}

TEST(SaltaRiga, ReportsWhetherALineFeedWasFound) {
    Input file("uno\ndue");
    LetturaTesto testo(file.stream());
    EXPECT_TRUE(pronuncia::salta_riga(testo));
    // The text due is used up, but without a line feed it does not count as a line, and the next
    // call at the end of the file says the same. This is what lets the reader notice a file with
    // too few lines.
    EXPECT_FALSE(pronuncia::salta_riga(testo));
    EXPECT_FALSE(pronuncia::salta_riga(testo));
}

}  // namespace

// The heading that vcv importa writes, read back: names that hold the
// separators themselves, and lines of other corpora that tell nothing.
TEST(Provenienza, TheHeadingReadsBackAndOtherLinesTellNothing) {
    // The second name and level hold ", livello " and ", taglio da " themselves; splitting at the
    // first separator would give "a da b" as the recording. The last one has a rate inside its
    // name besides the real one of 8000, and the third a cut at 0.
    for (const pronuncia::Provenienza& p :
         {pronuncia::Provenienza{"rec.wav", "phones", 0.25, std::nullopt},
          pronuncia::Provenienza{"a da b, livello c.wav", "x, taglio da 1 s", 3723.0001,
                                 std::nullopt},
          pronuncia::Provenienza{"s.flac", "MAU", 0.0, std::nullopt},
          pronuncia::Provenienza{"tel, registrata a 1 Hz.wav", "phones", 2.5, 8000}}) {
        for (const char* blocco : {"Frame", "Campioni"}) {
            // The line is handed over with its CR LF, so the reader has to accept the line end
            // after the last field.
            const std::string riga = pronuncia::intestazione(blocco, p) + "\r\n";
            const std::optional<pronuncia::Provenienza> letta = pronuncia::leggi_provenienza(riga);
            ASSERT_TRUE(letta) << riga;
            EXPECT_EQ(letta->registrazione, p.registrazione);
            EXPECT_EQ(letta->livello, p.livello);
            // An exact comparison of doubles: a cut such as 3723.0001 must be written with enough
            // digits to come back as the same value.
            EXPECT_EQ(letta->taglio, p.taglio);
            // A heading without a rate must come back with none, not with 0.
            EXPECT_EQ(letta->frequenza, p.frequenza);
        }
    }
    EXPECT_EQ(pronuncia::intestazione("Frame", {"t.wav", "phones", 0.5, 8000}),
              "Frame da t.wav, livello phones, taglio da 0.5 s, registrata a 8000 Hz");
    // A tab or line feed in a name would break up the one-line heading, so each becomes a question
    // mark. Such a name does not read back as it was, which is why it is not among the cases
    // above.
    EXPECT_EQ(pronuncia::intestazione("Frame", {"a\tb\n.wav", "phones", 1.5, std::nullopt}),
              "Frame da a?b?.wav, livello phones, taglio da 1.5 s");
    // Each line departs from the heading in one way or a few: no fields at all, no cut, no level,
    // a negative cut, a decimal comma, an infinite cut, a missing unit, a rate that is no number.
    // A bad optional rate refuses the line as a whole instead of being ignored.
    for (const char* riga :
         {"frames", "", "Frame da rec.wav, livello phones", "Frame da rec.wav, taglio da 1 s",
          "Frame da rec.wav, livello phones, taglio da -1 s",
          "Frame da rec.wav, livello phones, taglio da 1,5 s",
          "Frame da rec.wav, livello phones, taglio da inf s",
          "Frame da rec.wav, livello phones, taglio da 1.5",
          "Frame da rec.wav, livello phones, taglio da 1.5 s, registrata a x Hz"}) {
        EXPECT_FALSE(pronuncia::leggi_provenienza(riga)) << riga;
    }
}
