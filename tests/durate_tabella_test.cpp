// Rows of the duration table, written by calcoladurate_e_appendi in a
// temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "durate/tabella_durate.hpp"
#include "misure/durata.hpp"
#include "support/label_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using test_support::Capture;
using test_support::label_file;
using test_support::Pair;
using test_support::PrintTo;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

using durate::EsitoRiga;
using platform::TextFile;

// Runs calcoladurate_e_appendi on small label files and compares the table's bytes, the console
// text and the returned outcome. Each table test makes its TempDir first, writes a label file from
// three sample pairs, then calls the function in create or append mode. The parameterised cases
// cover the arithmetic and layout of one row; the later tests cover what each mode does to an
// existing or missing table, and what happens when the label file or the table fails.
struct CasoRiga {
    const char* nome;
    const char* etichetta;
    // Follows the length of the name: 0 for apa1BK, 1 for appa1BK, 2 for ascia1BK. It has to match
    // etichetta, whose stem becomes the first column.
    std::int16_t shift;
    // Start and end sample of the three segments; an end below its start is allowed and wraps at
    // 16 bits.
    std::array<Pair, 3> coppie;
    // Name, three durations, their sum, and the second duration over the first, each followed by a
    // tab. For 1200-2150, 2150-3450 and 3450-4400 that is 95.0, 130.0, 95.0, 320.0 and 130/95 =
    // 1.368. Durations are padded to four characters, as in " 8.7". When the first duration is
    // zero the ratio is left blank but keeps its tab.
    const char* riga;  // without its CR LF
};

class RigaDurate : public ::testing::TestWithParam<CasoRiga> {};

TEST_P(RigaDurate, AppendsTheExpectedRow) {
    const CasoRiga& caso = GetParam();
    TempDir dir;
    write_file(caso.etichetta, label_file(caso.coppie));
    Capture out;
    // Append mode on a table that does not exist yet, so the file holds the row alone, without the
    // empty lines that create mode puts first.
    ASSERT_EQ(
        durate::calcoladurate_e_appendi(test_support::here(), caso.etichetta, "t.DUR", caso.shift,
                                        TextFile::Mode::append, false, out.stream()),
        EsitoRiga::scritta);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(read_file("t.DUR"), std::string(caso.riga) + "\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Durate, RigaDurate, ::testing::Values(
    CasoRiga{"six_letter_name", "apa1BK.KEY", 0, {Pair{1200, 2150}, {2150, 3450}, {3450, 4400}},
             "apa1BK\t95.0\t130.0\t95.0\t320.0\t1.368\t"},
    CasoRiga{"seven_letters_and_a_short_vowel", "appa1BK.KEY", 1,
             {Pair{1913, 2000}, {2000, 3871}, {3871, 4519}},
             "appa1BK\t 8.7\t187.1\t64.8\t260.6\t21.506\t"},
    CasoRiga{"eight_letters_and_a_tie_to_even", "ascia1BK.KEY", 2,
             {Pair{800, 960}, {960, 1090}, {1090, 1200}},
             "ascia1BK\t16.0\t13.0\t11.0\t40.0\t0.812\t"},
    CasoRiga{"end_below_start_wraps", "az^a2OW.KEY", 1,
             {Pair{500, 400}, {400, 1000}, {1000, 1001}},
             "az^a2OW\t6543.6\t60.0\t 0.1\t6603.7\t0.009\t"},
    CasoRiga{"empty_third_segment", "apa2BK.KEY", 0, {Pair{100, 200}, {200, 300}, {300, 300}},
             "apa2BK\t10.0\t10.0\t 0.0\t20.0\t1.000\t"},
    CasoRiga{"largest_durations", "apa3BK.KEY", 0, {Pair{0, 65535}, {0, 65535}, {0, 65535}},
             "apa3BK\t6553.5\t6553.5\t6553.5\t19660.5\t1.000\t"},
    CasoRiga{"empty_first_vowel_leaves_no_ratio", "apa1OW.KEY", 0,
             {Pair{700, 700}, {700, 900}, {900, 1000}},
             "apa1OW\t 0.0\t20.0\t10.0\t30.0\t\t"},
    CasoRiga{"all_empty", "apa2OW.KEY", 0, {Pair{700, 700}, {700, 700}, {700, 700}},
             "apa2OW\t 0.0\t 0.0\t 0.0\t 0.0\t\t"}),
    test_support::CaseName());
// clang-format on

TEST(DurataSegmento, IsTheWrappedSampleDifferenceTimesATenthAsAFloat) {
    // The product is formed in double and then narrowed, and the comparison is exact; multiplying
    // in float could differ in the last bit.
    EXPECT_EQ(misure::durata_segmento(1913, 2000), static_cast<float>(87 * 0.1));
    // 400 - 500 is -100, which wraps to 65536 - 100 = 65436 samples.
    EXPECT_EQ(misure::durata_segmento(500, 400), static_cast<float>(65436 * 0.1));
    EXPECT_EQ(misure::durata_segmento(5, 5), 0.0f);
}

TEST(TabellaDurate, FirstCallEmptiesAnExistingTableAndWritesFourEmptyLines) {
    TempDir dir;
    write_file("apa.DUR", "old contents\r\n");
    write_file("apa1BK.KEY", label_file({Pair{1200, 2150}, {2150, 3450}, {3450, 4400}}));
    Capture out;
    ASSERT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                              TextFile::Mode::create, false, out.stream()),
              EsitoRiga::scritta);
    // The same label file again, now appending: the second row must follow the first and the four
    // empty lines must not be repeated.
    ASSERT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                              TextFile::Mode::append, false, out.stream()),
              EsitoRiga::scritta);
    const std::string riga = "apa1BK\t95.0\t130.0\t95.0\t320.0\t1.368\t\r\n";
    EXPECT_EQ(read_file("apa.DUR"), "\r\n\r\n\r\n\r\n" + riga + riga);
}

TEST(TabellaDurate, AppendingCallCreatesAMissingTableWithoutEmptyLines) {
    TempDir dir;
    // The label file has CR LF line ends here and must give the same figures as one with plain
    // line feeds.
    write_file("apa1BK.KEY", label_file({Pair{1200, 2150}, {2150, 3450}, {3450, 4400}}, "\r\n"));
    Capture out;
    ASSERT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                              TextFile::Mode::append, false, out.stream()),
              EsitoRiga::scritta);
    EXPECT_EQ(read_file("apa.DUR"), "apa1BK\t95.0\t130.0\t95.0\t320.0\t1.368\t\r\n");
}

TEST(TabellaDurate, ALabelFileThatFailsIsNamedAndGetsARowOnlyWhenAsked) {
    struct Caso {
        const char* etichetta;  // label-file contents, or nullptr for none
        TextFile::Mode modo;
        const char* messaggio;
        EsitoRiga esito;
    };
    // The first refused file is too short. The second has seven lines to skip and a readable pair,
    // 8 9, before the x, so it shows that a failure at a later pair leaves no partial row.
    const Caso casi[] = {
        {nullptr, TextFile::Mode::create, "\nFile apa1BK.KEY non trovato\n",
         EsitoRiga::etichetta_mancante},
        {nullptr, TextFile::Mode::append, "\nFile apa1BK.KEY non trovato\n",
         EsitoRiga::etichetta_mancante},
        {"frames\n1 2\n", TextFile::Mode::create, "\nFile apa1BK.KEY non valido\n",
         EsitoRiga::etichetta_non_valida},
        {"1\n2\n3\n4\n5\n6\n7\n8 9\nx\n10 11\n", TextFile::Mode::append,
         "\nFile apa1BK.KEY non valido\n", EsitoRiga::etichetta_non_valida},
    };
    for (const Caso& caso : casi) {
        // Both settings run on each case: the message and the outcome must be the same, and only
        // the table may differ.
        for (const bool riga_vuota : {false, true}) {
            TempDir dir;
            write_file("apa.DUR", "kept\r\n");
            if (caso.etichetta != nullptr) {
                write_file("apa1BK.KEY", caso.etichetta);
            }
            Capture out;
            EXPECT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR",
                                                      0, caso.modo, riga_vuota, out.stream()),
                      caso.esito);
            EXPECT_EQ(out.text(), caso.messaggio);
            // What stands before the empty row when one is asked for: create mode has replaced the
            // old contents with four empty lines, append mode has kept them.
            const std::string prima =
                caso.modo == TextFile::Mode::create ? "\r\n\r\n\r\n\r\n" : "kept\r\n";
            // Without the empty row even create mode leaves "kept" in place, so the label file has
            // to be judged before the table is opened and emptied. The empty row has the name and
            // six tabs, as many as a full row, which keeps the columns aligned.
            EXPECT_EQ(read_file("apa.DUR"),
                      riga_vuota ? prima + "apa1BK\t\t\t\t\t\t\r\n" : "kept\r\n")
                << caso.messaggio << riga_vuota;
        }
    }
}

TEST(TabellaDurate, ATableThatCannotBeOpenedIsReportedByItsMode) {
    TempDir dir;
    write_file("apa1BK.KEY", label_file({Pair{1200, 2150}, {2150, 3450}, {3450, 4400}}));
    // A directory under the table's name makes opening it for writing fail for every user, root
    // included, which file permissions would not.
    ASSERT_EQ(mkdir("apa.DUR", 0755), 0);
    Capture crea;
    EXPECT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                              TextFile::Mode::create, false, crea.stream()),
              EsitoRiga::tabella_fallita);
    EXPECT_EQ(crea.text(), "\nErrore nella apertura del file .DUR");
    Capture accoda;
    EXPECT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                              TextFile::Mode::append, false, accoda.stream()),
              EsitoRiga::tabella_fallita);
    // The message speaks of reading in append mode and of opening in create mode, though the
    // outcome is the same.
    EXPECT_EQ(accoda.text(), "\nErrore nella lettura del file .DUR");
}

TEST(TabellaDurate, ARowThatCannotBeWrittenIsReported) {
    TempDir dir;
    write_file("apa1BK.KEY", label_file({Pair{1200, 2150}, {2150, 3450}, {3450, 4400}}));
    // Made after the label file, which has to reach the disk whole; it then stays in force for
    // both modes.
    const test_support::FullDisk pieno;
    for (TextFile::Mode modo : {TextFile::Mode::create, TextFile::Mode::append}) {
        Capture out;
        EXPECT_EQ(durate::calcoladurate_e_appendi(test_support::here(), "apa1BK.KEY", "apa.DUR", 0,
                                                  modo, false, out.stream()),
                  EsitoRiga::tabella_fallita);
        // A failed write gives one message for both modes, unlike a failed opening.
        EXPECT_EQ(out.text(), "\nErrore nella scrittura del file .DUR");
    }
}

}  // namespace
