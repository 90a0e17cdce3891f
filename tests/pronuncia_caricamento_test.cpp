// Loading signal and spectrum files: sizes, console text and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "misure/banda.hpp"
#include "misure/tempo.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro.hpp"
#include "support/energy_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using pronuncia::EsitoSegnale;
using pronuncia::EsitoSpettro;
using test_support::Capture;
using test_support::PrintTo;
using test_support::TempDir;
using test_support::write_file;

// One size serves twice, as the bytes written to disk and as the size handed to the loader. The
// expected counts follow from it by whole division: two bytes a sample, 128 samples a frame, so
// 1000 bytes give 500 samples and 500 / 128 = 3 frames.
struct CasoSegnale {
    const char* nome;
    std::size_t byte;
    int num_campioni, num_frame;
};

// googletest puts the instantiation's name before a parameterised suite's, so these run as
// Dimensioni/CaricaSegnale and do not clash with the plain tests of the same suite name below.
class CaricaSegnale : public ::testing::TestWithParam<CasoSegnale> {};

TEST_P(CaricaSegnale, LoadsTheWholeFile) {
    const CasoSegnale& caso = GetParam();
    TempDir dir;
    std::string byte(caso.byte, '\0');
    // Writing k + 1 < size leaves the odd last byte of a 1001-byte file at zero, and needs no
    // subtraction from an unsigned size. The high bytes stay zero too, so the samples run from 0
    // to 255.
    for (std::size_t k = 0; k + 1 < byte.size(); k += 2) {
        byte[k] = static_cast<char>(k / 2 & 0xFF);  // sample k/2 holds k/2 modulo 256
    }
    write_file("APA1BK.SIG", byte);
    Capture out;
    pronuncia::Segnale segnale;
    // Both stream arguments are the same capture, so the text compared below also fixes the order
    // of what goes to either.
    ASSERT_EQ(pronuncia::carica_segnale(test_support::here(), "APA1BK.SIG", caso.byte, segnale,
                                        out.stream(), out.stream()),
              EsitoSegnale::caricato);
    EXPECT_EQ(segnale.num_campioni, caso.num_campioni);
    EXPECT_EQ(segnale.num_frame, caso.num_frame);
    // Fatal on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(segnale.signalvett.size(), static_cast<std::size_t>(caso.num_campioni));
    // The last sample shows that the read reached the end: with 500 samples it is number 499, and
    // 499 % 256 = 243.
    EXPECT_EQ(segnale.signalvett.back(), (caso.num_campioni - 1) % 256);
    EXPECT_EQ(out.text(),
              "Lettura del file APA1BK.SIG \nNum. di frame: " + std::to_string(caso.num_frame) +
                  "\tNum. di campioni: " + std::to_string(caso.num_campioni) + "\t\nFatto.\n\n");
}

// The edges of the accepted range: 2 bytes make one sample and no full frame, yet load; an odd
// last byte is dropped, so 131071 bytes give the same 65535 samples as 131070. One byte more is
// refused in the failures test below.
INSTANTIATE_TEST_SUITE_P(Dimensioni, CaricaSegnale,
                         ::testing::Values(CasoSegnale{"bytes_1000", 1000, 500, 3},
                                           CasoSegnale{"bytes_1001", 1001, 500, 3},
                                           CasoSegnale{"bytes_2", 2, 1, 0},
                                           CasoSegnale{"bytes_70000", 70000, 35000, 273},
                                           CasoSegnale{"bytes_131070", 131070, 65535, 511},
                                           CasoSegnale{"bytes_131071", 131071, 65535, 511}),
                         test_support::CaseName());

TEST(CaricaSegnale, SamplesAreSignedLittleEndian) {
    TempDir dir;
    // Five samples make the 10 bytes reported in the call. With its bytes swapped 300 (0x012C)
    // would read 11265, and read as unsigned -1 would be 65535.
    write_file("x.SIG", test_support::signal_file({1, -1, 300, -32768, 32767}));
    Capture out;
    pronuncia::Segnale segnale;
    ASSERT_EQ(pronuncia::carica_segnale(test_support::here(), "x.SIG", 10, segnale, out.stream(),
                                        out.stream()),
              EsitoSegnale::caricato);
    EXPECT_EQ(segnale.signalvett, (std::vector<std::int16_t>{1, -1, 300, -32768, 32767}));
}

TEST(CaricaSegnale, FailuresPrintTheirMessages) {
    struct Caso {
        const char* nome;
        std::size_t su_disco;     // bytes on disk, or npos for no file
        std::uint64_t riportati;  // size the directory search reported
        EsitoSegnale esito;
        std::string messaggio;
    };
    const std::size_t nessuno = std::string::npos;
    // The size refusals print no "Lettura" line: the reported size is judged before the file is
    // opened. One byte is 1 / 2 = 0 samples, hence empty; 131072 is 65536 samples, one too many. 1
    // << 33 cut to 32 bits would be 0 and pass for empty, and its 10 bytes on disk show that the
    // reported size decides.
    const Caso casi[] = {
        {"empty", 0, 0, EsitoSegnale::vuoto, "Spazio esaurito in memoria per il segnale."},
        {"one_byte", 1, 1, EsitoSegnale::vuoto, "Spazio esaurito in memoria per il segnale."},
        {"too_large", 131072, 131072, EsitoSegnale::troppo_lungo,
         "Spazio esaurito in memoria per il segnale."},
        {"far_too_large", 10, 1ull << 33, EsitoSegnale::troppo_lungo,
         "Spazio esaurito in memoria per il segnale."},
        {"missing", nessuno, 1000, EsitoSegnale::non_apribile,
         "Lettura del file a.SIG \nErrore nella apertura del file .sig\n"},
        {"shorter_than_reported", 999, 1000, EsitoSegnale::corto,
         "Lettura del file a.SIG \nErrore nella lettura del file .sig\n"},
    };
    for (const Caso& caso : casi) {
        // A fresh directory for each case, or the "missing" one would find the file the case
        // before it wrote.
        TempDir dir;
        if (caso.su_disco != nessuno) {
            write_file("a.SIG", std::string(caso.su_disco, '\1'));
        }
        Capture out;
        pronuncia::Segnale segnale;
        EXPECT_EQ(pronuncia::carica_segnale(test_support::here(), "a.SIG", caso.riportati, segnale,
                                            out.stream(), out.stream()),
                  caso.esito)
            << caso.nome;
        EXPECT_EQ(out.text(), caso.messaggio) << caso.nome;
    }
}

TEST(CaricaSegnale, ADirectoryIsRefusedAsMissing) {
    TempDir dir;
    // Must succeed: with no directory there the loader would report the same failure, and the test
    // would pass without trying what it is for.
    ASSERT_EQ(mkdir("a.SIG", 0755), 0);
    Capture out;
    pronuncia::Segnale segnale;
    // 4096 is within the accepted sizes, so the refusal comes from the opening. POSIX lets a
    // directory be opened for reading and fails at the read, which would otherwise give the
    // short-file message.
    EXPECT_EQ(pronuncia::carica_segnale(test_support::here(), "a.SIG", 4096, segnale, out.stream(),
                                        out.stream()),
              EsitoSegnale::non_apribile);
    EXPECT_EQ(out.text(), "Lettura del file a.SIG \nErrore nella apertura del file .sig\n");
}

TEST(CaricaFft, ReadsTheSliceOfEveryRecordButTheLast) {
    TempDir dir;
    // Three frames: records 0 and 1 are read, record 2 is not.
    std::vector<std::vector<std::uint8_t>> slices = {std::vector<std::uint8_t>(128, 10),
                                                     std::vector<std::uint8_t>(128, 20),
                                                     std::vector<std::uint8_t>(128, 30)};
    // Marks the last byte that should be loaded, so that a slice taken one byte off shows.
    slices[1][127] = 99;
    write_file("a.FFT", test_support::spectrum_file(slices, '\xff'));
    Capture out;
    std::vector<std::uint8_t> fftvett;
    ASSERT_EQ(pronuncia::carica_fft(test_support::here(), "a.FFT", 3, fftvett, out.stream(),
                                    out.stream()),
              EsitoSpettro::caricato);
    EXPECT_EQ(out.text(), "Lettura del file a.FFT \nFatto.\n\n");
    // Two records of 128 bytes each, end to end: index 128 is the first byte of record 1, and 255
    // = 128 + 127 is the marked one.
    ASSERT_EQ(fftvett.size(), 256u);
    EXPECT_EQ(fftvett[0], 10);
    EXPECT_EQ(fftvett[127], 10);
    EXPECT_EQ(fftvett[128], 20);
    EXPECT_EQ(fftvett[255], 99);
}

TEST(CaricaFft, ExactlyTheRecordsNeededIsEnough) {
    TempDir dir;
    // A record takes 384 bytes, of which 128 are kept; two frames need 2 - 1 = 1 record.
    write_file("a.FFT", std::string(384, '\0'));
    Capture out;
    std::vector<std::uint8_t> fftvett;
    EXPECT_EQ(pronuncia::carica_fft(test_support::here(), "a.FFT", 2, fftvett, out.stream(),
                                    out.stream()),
              EsitoSpettro::caricato);
    EXPECT_EQ(fftvett.size(), 128u);
}

TEST(CaricaFft, FailuresPrintTheirMessages) {
    struct Caso {
        const char* nome;
        std::size_t su_disco;  // bytes on disk, or npos for no file
        std::uint16_t num_frame;
        EsitoSpettro esito;
        std::string messaggio;
    };
    const std::size_t nessuno = std::string::npos;
    // Opening comes before the frame count is judged, so a missing file with one frame is still
    // reported as missing, and without the "Lettura" line. One frame leaves no record to read;
    // zero must be refused alike, not wrap round to 65535 records. Three frames need 2 * 384 = 768
    // bytes, so 767 is short by one.
    const Caso casi[] = {
        {"missing", nessuno, 3, EsitoSpettro::non_apribile,
         "Errore nell'apertura del file NAME.FFT \n"},
        {"missing_and_too_few_frames", nessuno, 1, EsitoSpettro::non_apribile,
         "Errore nell'apertura del file NAME.FFT \n"},
        {"one_frame", 384, 1, EsitoSpettro::senza_record,
         "Lettura del file NAME.FFT \nSpazio insufficente in memoria."},
        {"no_frame", 384, 0, EsitoSpettro::senza_record,
         "Lettura del file NAME.FFT \nSpazio insufficente in memoria."},
        {"one_byte_short", 767, 3, EsitoSpettro::corto,
         "Lettura del file NAME.FFT \nErrore nella lettura del file NAME.FFT \n"},
        {"empty", 0, 3, EsitoSpettro::corto,
         "Lettura del file NAME.FFT \nErrore nella lettura del file NAME.FFT \n"},
    };
    for (const Caso& caso : casi) {
        TempDir dir;
        if (caso.su_disco != nessuno) {
            write_file("NAME.FFT", std::string(caso.su_disco, '\0'));
        }
        Capture out;
        std::vector<std::uint8_t> fftvett;
        // Not fatal, so one wrong case does not hide those after it; the case's name tells them
        // apart in the output.
        EXPECT_EQ(pronuncia::carica_fft(test_support::here(), "NAME.FFT", caso.num_frame, fftvett,
                                        out.stream(), out.stream()),
                  caso.esito)
            << caso.nome;
        EXPECT_EQ(out.text(), caso.messaggio) << caso.nome;
    }
}

}  // namespace
