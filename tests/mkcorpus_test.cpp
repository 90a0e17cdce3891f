// The synthetic corpus: deterministic, readable by the tools' own reader,
// with spectra that put a tone's energy in its bin, and fully measurable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "pronuncia/etichette.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "support/test_support.hpp"
#include "tools/sintesi.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_support::Capture;
using test_support::Input;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

// The order in which a directory is iterated is unspecified, so the names are sorted before two
// directories are compared. A relative dir is taken from the current directory, which the tests
// share with the programs they run in dir.path().
std::vector<std::string> sorted_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Mkcorpus, SameArgumentsGiveTheSameBytes) {
    TempDir dir;
    // The options come in pairs, so the seed's value stands at index 5. The output directory is
    // added last by with_dir.
    const std::vector<std::string> args = {"--tipi", "apa,az^a,esce", "--quante",
                                           "60",     "--seme",        "7"};
    // Takes the arguments by value, so that each run appends its directory to a copy and args
    // stays ready for the next run.
    auto with_dir = [&](std::vector<std::string> a, const std::string& d) {
        a.push_back(d);
        return a;
    };
    ASSERT_EQ(run_program(MKCORPUS_BIN, with_dir(args, "one"), dir.path(), "").status, 0);
    ASSERT_EQ(run_program(MKCORPUS_BIN, with_dir(args, "two"), dir.path(), "").status, 0);
    std::vector<std::string> other = args;
    // Changes the seed alone. If the list above is reordered, this index must follow it.
    other[5] = "8";
    ASSERT_EQ(run_program(MKCORPUS_BIN, with_dir(other, "three"), dir.path(), "").status, 0);

    const std::vector<std::string> names = sorted_names("one");
    ASSERT_EQ(names.size(), 3u * 60u);
    // The lists of names are compared first, so the loop over the names of \"one\" leaves out no
    // file of \"two\".
    ASSERT_EQ(names, sorted_names("two"));
    EXPECT_NE(std::find(names.begin(), names.end(), "az^a2OW.KEY"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "p1apa1BK.SIG"), names.end());
    for (const std::string& name : names) {
        EXPECT_EQ(read_file("one/" + name), read_file("two/" + name)) << name;
    }
    // Without this check a generator that ignored the seed would pass the test.
    EXPECT_NE(read_file("one/apa1BK.SIG"), read_file("three/apa1BK.SIG"));
}

TEST(Mkcorpus, HelpIsNoError) {
    TempDir dir;
    EXPECT_EQ(run_program(MKCORPUS_BIN, {"--help"}, dir.path(), "").status, 0);
}

// The same label text is read in two ways, from a stream by leggi_segmenti and from a file by
// carica_key, and both must give back the boundaries the synthesis chose.
TEST(Corpus, LabelFilesReadBackThroughTheToolsReader) {
    for (const std::string& nome : sintesi::tipi_predefiniti()) {
        const sintesi::PronunciaSintetica p =
            sintesi::sintetizza(*sintesi::tipo_da_nome(nome), 3, 2, 1);
        Input file(sintesi::file_etichetta(p));
        // The reader works on file's stream, so file has to stay open until the segments are read.
        pronuncia::LetturaTesto testo(file.stream());
        std::array<pronuncia::Coppia, 3> segmenti;
        ASSERT_TRUE(pronuncia::leggi_segmenti(testo, segmenti)) << nome;
        for (std::size_t k = 0; k < 3; ++k) {
            // leggi_segmenti skips the pair before the first vowel: segment 0 runs from boundary 1
            // to boundary 2, and segment 2 ends at boundary 4.
            EXPECT_EQ(segmenti[k].inizio, p.confini[k + 1]) << nome;
            EXPECT_EQ(segmenti[k].fine, p.confini[k + 2]) << nome;
        }

        TempDir dir;
        test_support::write_file(p.nome + ".KEY", sintesi::file_etichetta(p));
        pronuncia::SegmentiMat mat{};
        Capture out;
        ASSERT_EQ(pronuncia::carica_key(test_support::here(), p.nome + ".KEY", 1, mat, out.stream(),
                                        out.stream()),
                  pronuncia::EsitoKey::letto)
            << nome;
        // The matrix keeps that leading pair, so its row k starts at boundary k and row k + 1
        // matches segmenti[k]. Frames are samples over 128 with the remainder dropped: sample 1000
        // is in frame 7.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mat[pronuncia::campioni][k].inizio, p.confini[k]);
            EXPECT_EQ(mat[pronuncia::frames][k].inizio, p.confini[k] / 128);
            EXPECT_EQ(mat[pronuncia::frames][k].fine, p.confini[k + 1] / 128);
        }
        EXPECT_EQ(p.nome, nome + "2FR");
        // More than one frame of signal has to follow the end of the second vowel.
        EXPECT_LT(p.confini[4] + 128, p.segnale.size());
    }
}

TEST(Corpus, SpectrumPutsAPureToneInItsBin) {
    for (std::size_t bin : {5u, 20u, 51u, 100u}) {
        std::vector<std::int16_t> tono(512);
        // The tone sits exactly on a bin's frequency, 10000 / 256 = 39.0625 Hz apart. For bin 51
        // that is 1992.1875 Hz, which makes 51 whole cycles in 256 samples, so little energy leaks
        // into other bins.
        const double f = 39.0625 * static_cast<double>(bin);
        for (std::size_t n = 0; n < tono.size(); ++n) {
            // Rounding to the nearest integer keeps the error within half a unit; a plain cast
            // would pull every sample towards zero.
            tono[n] = static_cast<std::int16_t>(std::lround(
                1000.0 * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(n) / 10000.0)));
        }
        const std::array<std::uint8_t, 128> fetta = pronuncia::fetta_spettro(tono, 128);
        ASSERT_EQ(fetta.size(), 128u);
        const auto picco = std::max_element(fetta.begin(), fetta.end());
        EXPECT_EQ(static_cast<std::size_t>(picco - fetta.begin()), bin);
        // A byte step is worth 0.375 dB, so the 40 dB of this tone make about 106.7, and the
        // stored whole number may be one away.
        EXPECT_NEAR(*picco, 40.0 / 0.375, 1.0);  // 20·log10(1000 / 10) dB
        // Ten bins from the peak the value must be over 40 steps lower, that is 15 dB. The
        // remainder keeps the index inside the slice if a bin near 127 is added to the list.
        EXPECT_LT(fetta[(bin + 10) % 128], *picco - 40);
    }
}

TEST(Corpus, SpectrumFileHasARecordForEveryFrameButTheLast) {
    const sintesi::PronunciaSintetica p =
        sintesi::sintetizza(*sintesi::tipo_da_nome("asa"), 0, 1, 1);
    const std::string fft = pronuncia::file_spettro(p.segnale);
    // Whole frames only: samples after the last multiple of 128 count for nothing. A signal of
    // 1300 samples has 10 frames, hence 9 records and 3456 bytes.
    const std::size_t frame = p.segnale.size() / 128;
    ASSERT_EQ(fft.size(), (frame - 1) * 384);
    // A record is three blocks of 128 bytes, and the first and third must be zero; the spectrum
    // can lie only in the middle one. Writing r + 1 < frame avoids an unsigned subtraction that
    // would wrap at zero frames.
    for (std::size_t r = 0; r + 1 < frame; ++r) {
        EXPECT_EQ(fft.substr(r * 384, 128), std::string(128, '\0'));
        EXPECT_EQ(fft.substr(r * 384 + 256, 128), std::string(128, '\0'));
    }
}

TEST(Corpus, EnergiaMeasuresEveryGeneratedUtterance) {
    TempDir dir;
    // The corpus goes into the current directory because energia is run there without arguments
    // and has to find the files by itself.
    ASSERT_EQ(run_program(MKCORPUS_BIN, {"."}, dir.path(), "").status, 0);
    const auto run = run_program(ENERGIA_BIN, {}, dir.path(), "");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.output, Not(HasSubstr("Errore")));
    const std::string table = read_file("Energie.txt");
    std::size_t rows = 0;
    // Skips the heading line and its CR LF, so that the loop counts rows of measures only.
    std::size_t start = table.find("\r\n") + 2;
    // Each turn takes the text up to the next CR LF and then moves start past it, so after the
    // last row start stands at whatever follows the final line end.
    for (std::size_t end = table.find("\r\n", start); end != std::string::npos;
         start = end + 2, end = table.find("\r\n", start)) {
        const std::string row = table.substr(start, end - start);
        // Nine tabs separate ten columns. Two tabs in a row would mean a measure left empty inside
        // the row.
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 9) << row;
        EXPECT_THAT(row, Not(HasSubstr("\t\t"))) << row;
        ++rows;
    }
    EXPECT_EQ(rows, 11u * 18u);
    // Nothing may follow the last line end: a row cut short would have no CR LF and would escape
    // the loop, but not this check.
    EXPECT_EQ(start, table.size());
}

// The boundaries of pairs 1 to 3 of a label file's sample block, counted
// from the first vowel's start.
std::vector<int> segments(const std::string& label) {
    // Returns seven numbers: start and end of the three segments relative to the first vowel, then
    // that vowel's absolute start. Keeping the absolute start last lets the caller replace it
    // alone when a recording was cut.
    Input file(label);
    pronuncia::LetturaTesto testo(file.stream());
    pronuncia::SegmentiMat mat{};
    // EXPECT and not ASSERT, since an ASSERT can stand only in a function that returns void.
    EXPECT_TRUE(pronuncia::leggi_blocchi(testo, mat, nullptr));
    std::vector<int> bounds;
    for (std::size_t k = 1; k <= 3; ++k) {
        bounds.push_back(mat[pronuncia::campioni][k].inizio - mat[pronuncia::campioni][1].inizio);
        bounds.push_back(mat[pronuncia::campioni][k].fine - mat[pronuncia::campioni][1].inizio);
    }
    bounds.push_back(mat[pronuncia::campioni][1].inizio);
    return bounds;
}

TEST(Mkcorpus, RecordingsImportBackToTheCorpusBoundaries) {
    struct Case {
        const char* mode;
        std::vector<std::string> import;  // the options of vcv importa
        std::vector<std::string> sources;
    };
    // The first case imports a directory of separate recordings. The second imports one long
    // session, which needs the word list, the speaker and the word behind each type: azza in the
    // list stands for the type az^a.
    const Case cases[] = {
        {"pronunce", {}, {"registrazioni"}},
        {"sessioni",
         {"--parole", "parole", "--parlante", "OW", "--tipi", "apa,azza=az^a"},
         {"registrazioni/sessione_OW.wav"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Corpus and recordings come from two runs with the same types and default seed. The
        // comparison below rests on the generator giving the same utterances in both.
        ASSERT_EQ(
            run_program(MKCORPUS_BIN, {"--tipi", "apa,az^a", "corpus"}, dir.path(), "").status, 0);
        ASSERT_EQ(run_program(MKCORPUS_BIN,
                              {"--tipi", "apa,az^a", "--registrazioni", c.mode, "registrazioni"},
                              dir.path(), "")
                      .status,
                  0);
        std::filesystem::create_directory("importati");
        std::vector<std::string> args = {"importa", "-o", "importati"};
        args.insert(args.end(), c.import.begin(), c.import.end());
        args.insert(args.end(), c.sources.begin(), c.sources.end());
        const auto run = run_program(VCV_BIN, args, dir.path(), "");
        ASSERT_EQ(run.status, 0) << c.mode << ": " << run.errors;
        for (const char* name : {"apa1OW", "apa3OW", "az^a2OW"}) {
            // A recording of its own keeps the corpus's boundaries; a
            // session's utterance is cut 0.3 s (3000 samples) before V1,
            // except the session's first, apa1OW, which starts at 0.
            std::vector<int> direct = segments(read_file("corpus/" + std::string(name) + ".KEY"));
            if (std::string(c.mode) == "sessioni" && std::string(name) != "apa1OW") {
                // Only the absolute start changes with the cut. The six relative boundaries must
                // survive the session unchanged.
                direct.back() = 3000;
            }
            EXPECT_EQ(segments(read_file("importati/" + std::string(name) + ".KEY")), direct)
                << name;
        }
    }
}

}  // namespace
