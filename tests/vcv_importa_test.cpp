// vcv importa: recordings and TextGrids into utterance files, with the
// boundaries, names, cuts and refusals the tools rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "platform/ascii.hpp"
#include "pronuncia/etichette.hpp"
#include "pronuncia/pronuncia.hpp"
#include "pronuncia/segnale.hpp"
#include "pronuncia/spettro_fftw.hpp"
#include "suono/suono.hpp"
#include "support/label_fixture.hpp"
#include "support/sound_fixture.hpp"
#include "support/test_support.hpp"
#include "support/vcv_runner.hpp"

namespace {

using ::testing::HasSubstr;

using test_support::file_exists;
using test_support::read_file;
using test_support::run_vcv;
using test_support::RunResult;
using test_support::TempDir;
using test_support::tier;
using test_support::write_textgrid;

// Gives n samples that climb by 37 and wrap within -10000 to 9999, so neighbours differ and a cut
// displaced by a few samples shows up in a comparison. The values stay far from full scale: the
// test on clipping relies on that for its count.
std::vector<std::int16_t> rampa(std::size_t n) {
    std::vector<std::int16_t> campioni(n);
    for (std::size_t k = 0; k < n; ++k) {
        // The conversion to int comes before the subtraction: k is unsigned, and taking 10000 from
        // a smaller unsigned value would wrap round. For k = 541 the product is 20017, the
        // remainder 17 and the sample -9983.
        campioni[k] = static_cast<std::int16_t>(static_cast<int>(k * 37 % 20000) - 10000);
    }
    return campioni;
}

// The sample block of a label file: pairs 0 to 3.
std::vector<unsigned> blocco_campioni(const std::string& nome) {
    const test_support::LabelFile etichetta = test_support::read_label(nome);
    std::vector<unsigned> valori;
    // The pairs are the stretch before V1, then V1, C and V2, flattened as start, end, start, end.
    for (std::size_t k = 0; k < 4; ++k) {
        valori.push_back(etichetta.samples[k].inizio);
        valori.push_back(etichetta.samples[k].fine);
        // A frame is 128 samples and the division drops the remainder: sample 1234 is in frame 9,
        // which starts at 1152. With the check here, the tests that read a sample block check its
        // frames too.
        EXPECT_EQ(etichetta.frames[k].inizio, etichetta.samples[k].inizio / 128);
        EXPECT_EQ(etichetta.frames[k].fine, etichetta.samples[k].fine / 128);
    }
    return valori;
}

// Writes a 10 kHz WAV of rampa and the TextGrid beside it, with one tier, phones. There must be
// one more time than labels, and the last time should equal secondi unless a mismatch is wanted.
// The name may include a folder, which has to exist already.
void scrivi_registrazione(const std::string& nome, double secondi, const std::vector<double>& tempi,
                          const std::vector<std::string>& etichette) {
    // Rounded rather than truncated, since a product such as seconds times 10000 can fall just
    // under the whole number and lose a sample.
    test_support::write_corpus_wav(nome + ".wav",
                                   rampa(static_cast<std::size_t>(std::lround(secondi * 1e4))));
    write_textgrid(nome + ".TextGrid", secondi, {tier("phones", tempi, etichette)});
}

// 0.12344 s is 1234.4 samples and goes down to 1234; 0.17006 s is 1700.6 and goes up to 1701. Both
// directions are there so that plain truncation would fail.
TEST(Importa, A10kHzRecordingIsCopiedAndABoundaryAtTIsRoundOfTTimes10000) {
    TempDir dir;
    const std::vector<std::int16_t> campioni = rampa(2000);
    test_support::write_corpus_wav("uno.wav", campioni);
    write_textgrid(
        "uno.TextGrid", 0.2,
        {tier("phones", {0, 0.05, 0.12344, 0.15, 0.17006, 0.2}, {"", "a", "p", "a", ""})});
    const RunResult run = run_vcv({"importa", "uno.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Ten samples make a millisecond, so the durations follow from the pairs: V1 is 1234 - 500 =
    // 734 samples, or 73.4 ms, C is 266 and V2 is 201.
    EXPECT_EQ(run.output,
              "uno\tV1 73.4 ms\tC 26.6 ms\tV2 20.1 ms\nImportate 1 pronunce; 0 non importate.\n");
    // The recording is at 10 kHz already, so the signal file must hold its very samples, with no
    // filter or change of rate in between.
    EXPECT_EQ(read_file("uno.SIG"), pronuncia::file_segnale(campioni));
    EXPECT_EQ(blocco_campioni("uno.KEY"),
              (std::vector<unsigned>{0, 500, 500, 1234, 1234, 1500, 1500, 1701}));
    const std::string etichetta = read_file("uno.KEY");
    // The heading keeps the recording, the tier and the cut's start. vcv esporta --tempo-originale
    // depends on this line to find its way back to the recording's time.
    EXPECT_TRUE(etichetta.starts_with("Frame da uno.wav, livello phones, taglio da 0 s\r\n"));
    EXPECT_EQ(read_file("uno.FFT"), pronuncia::file_spettro(campioni));
}

// A time past the recording's end by up to half a sample, as a TextGrid
// a little longer than its sound (within --tolleranza) holds, is the end:
// the boundary is the signal's last sample, not one past it.
TEST(Importa, AClippedRecordingSaysHowManySamplesAreAtFullScaleAsSegmentaAndVerificaDo) {
    TempDir dir;
    std::vector<std::int16_t> campioni = rampa(2000);
    // Ten samples alternate between 32767 and -32768, so both ends of the 16-bit range have to be
    // counted. The rest of rampa stays within 10000 of zero and adds none.
    for (std::size_t k = 600; k < 610; ++k) {
        campioni[k] = k % 2 == 0 ? 32767 : -32768;
    }
    test_support::write_corpus_wav("uno.wav", campioni);
    write_textgrid("uno.TextGrid", 0.2,
                   {tier("phones", {0, 0.05, 0.12, 0.15, 0.17, 0.2}, {"", "a", "p", "a", ""})});
    const RunResult run = run_vcv({"importa", "uno.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("\t10 campioni al fondo scala\n"));
}

// 0.50005 s is sample 5000.5 of a signal of 5000. Rounding up would put V2's end at 5001, outside
// the signal, so the end is held at 5000. The table of refusals has the other side of the rule:
// 0.505 s, 50 samples past the end, is refused.
TEST(Importa, ATimeWithinHalfASamplePastTheEndIsTheLastSample) {
    TempDir dir;
    test_support::write_corpus_wav("fine.wav", rampa(5000));
    write_textgrid("fine.TextGrid", 0.50005,
                   {tier("phones", {0, 0.1, 0.2, 0.3, 0.50005}, {"", "a", "p", "a"})});
    const RunResult run = run_vcv({"importa", "--tolleranza", "0.01", "fine.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(blocco_campioni("fine.KEY"),
              (std::vector<unsigned>{0, 1000, 1000, 2000, 2000, 3000, 3000, 5000}));
}

// The affricate is one word whether --tipi or the word tier writes the
// type (az^a) or the spoken word (azza).
TEST(Importa, TheAffricateIsTakenAsTypeOrSpokenWordEverywhere) {
    // In each pair the first is the --tipi argument and the second the label in the word tier. The
    // last form, zz=az^a, ties a label of the tier to a type that it does not resemble.
    for (const auto& [tipi, parola] : {std::pair{"az^a", "azza"}, std::pair{"azza", "az^a"},
                                       std::pair{"az^a", "AZ^A"}, std::pair{"zz=az^a", "zz"}}) {
        // A new folder for each pair, or the az^a1AN.KEY of the previous one would satisfy the
        // check at the end.
        TempDir dir;
        SCOPED_TRACE(std::string(tipi) + " / " + parola);
        test_support::write_sound("s.wav", test_support::tone(16000, 1, 300.0, 0.3, 0.6));
        write_textgrid("s.TextGrid", 0.6,
                       {tier("words", {0, 0.1, 0.5, 0.6}, {"", parola, ""}),
                        tier("phones", {0, 0.1, 0.2, 0.35, 0.5, 0.6}, {"", "a", "dz", "a", ""})});
        const RunResult run =
            run_vcv({"importa", "--parole", "words", "--parlante", "AN", "--tipi", tipi, "s.wav"});
        EXPECT_EQ(run.status, 0) << run.errors;
        // Whatever the spelling, the file is named with the type, then the repetition and the
        // speaker: az^a, 1, AN.
        EXPECT_TRUE(file_exists("az^a1AN.KEY")) << run.output;
    }
}

// Words are matched without regard to letter case or the full stop, so "Apa" and "apa." are two
// repetitions of one type. Repetitions are counted by type, which is why AZZA starts again from 1.
TEST(Importa, ASessionWithThreeWordsGivesThreeUtterances) {
    TempDir dir;
    // 2 s at 16 kHz in two channels; words apa, casa, apa, azza (the spoken
    // word of the type az^a).
    test_support::write_sound("sessione.wav", test_support::tone(16000, 2, 300.0, 0.3, 2.0));
    // The phones are cut to the word that contains them: the word from 1.0 to 1.4 s takes a, p, a
    // from 1.0, 1.1 and 1.25 s. The word casa has a single interval under it and needs no V1 C V2,
    // since it is refused by name.
    write_textgrid(
        "sessione.TextGrid", 2.0,
        {tier("words", {0, 0.1, 0.5, 0.6, 0.9, 1.0, 1.4, 1.5, 1.9, 2.0},
              {"", "Apa", "", "casa", "", "apa.", "", "AZZA", ""}),
         tier("phones",
              {0, 0.1, 0.2, 0.3, 0.5, 0.6, 0.9, 1.0, 1.1, 1.25, 1.4, 1.5, 1.6, 1.75, 1.9, 2.0},
              {"", "a", "p", "a", "", "kasa", "", "a", "p", "a", "", "a", "dz", "a", ""})});
    const RunResult run = run_vcv({"importa", "--parole", "words", "--parlante", "BK", "--tipi",
                                   "apa,azza", "--margine", "0.05", "sessione.wav"});
    // casa, which --tipi does not list, is named and counted, never skipped
    // without a word.
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors,
              "sessione.wav (casa): la parola 'casa' da 0.6 s non e' in --tipi: non importata "
              "(aggiungila a --tipi per importarla)\n");
    // The design reports 2 repetitions, the highest number reached: apa has two even though az^a
    // has one.
    EXPECT_EQ(run.output,
              "apa1BK\tV1 100.0 ms\tC 100.0 ms\tV2 200.0 ms\ttagliata da 0.05 s\n"
              "apa2BK\tV1 100.0 ms\tC 150.0 ms\tV2 150.0 ms\ttagliata da 0.95 s\n"
              "az^a1BK\tV1 100.0 ms\tC 150.0 ms\tV2 150.0 ms\ttagliata da 1.45 s\n"
              "Importate 3 pronunce; 1 non importate.\n"
              "Disegno in disegno.txt: parlanti BK, 2 ripetizioni.\n");
    // With --margine 0.05 the cut for the word at 0.1 s starts at 0.05 s, so V1 starts at sample
    // 500 of the cut. The end of V2, 0.5 s, becomes 4500, and the margin after it brings the
    // signal to 5000.
    EXPECT_EQ(blocco_campioni("apa1BK.KEY"),
              (std::vector<unsigned>{0, 500, 500, 1500, 1500, 2500, 2500, 4500}));
    EXPECT_EQ(blocco_campioni("az^a1BK.KEY"),
              (std::vector<unsigned>{0, 500, 500, 1500, 1500, 3000, 3000, 4500}));
    EXPECT_EQ(read_file("apa2BK.SIG").size(), 2u * 5000u);  // 0.95 s to 1.45 s
}

// A word of --tipi that the session never says is named, with the words it
// says that no type matches; the words found are imported all the same.
TEST(Importa, AWordOfTipiNeverSpokenIsNamedWithTheWordsLeftUnmatched) {
    TempDir dir;
    test_support::write_sound("sessione.wav", test_support::tone(16000, 1, 300.0, 0.3, 2.0));
    // "assa" and "Assa" count as the same unmatched word, hence the ×2. No phones lie under them,
    // yet the errors must speak of the word missing from --tipi, not of missing segments.
    write_textgrid("sessione.TextGrid", 2.0,
                   {tier("words", {0, 0.1, 0.5, 0.6, 0.9, 1.0, 1.4, 2.0},
                         {"", "apa", "", "assa", "", "Assa", ""}),
                    tier("phones", {0, 0.1, 0.2, 0.3, 0.5, 2.0}, {"", "a", "p", "a", ""})});
    const RunResult run = run_vcv({"importa", "--parole", "words", "--parlante", "BK", "--tipi",
                                   "apa,asssa,atta", "sessione.wav"});
    // The status is 1 although apa is imported: a type never spoken or a word left out makes the
    // run fail, without undoing the rest.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "sessione.wav: asssa, atta: nessuna parola; non abbinate: assa \u00d72\n"
              "sessione.wav (assa): la parola 'assa' da 0.6 s non e' in --tipi: non importata "
              "(aggiungila a --tipi per importarla)\n"
              "sessione.wav (assa): la parola 'assa' da 1 s non e' in --tipi: non importata "
              "(aggiungila a --tipi per importarla)\n");
    EXPECT_TRUE(file_exists("apa1BK.KEY"));
    EXPECT_TRUE(run.output.starts_with("apa1BK\t")) << run.output;
}

// 8 s are 80000 samples, more than the 65535 an utterance may have. Without --margine the cut
// keeps 0.3 s on either side: from 4.0 - 0.3 = 3.7 s to 4.3 + 0.3 = 4.6 s.
TEST(Importa, ALongRecordingIsCutAroundTheUtteranceWithTheMargin) {
    TempDir dir;
    scrivi_registrazione("lunga", 8.0, {0, 4.0, 4.1, 4.2, 4.3, 8.0}, {"", "a", "t", "a", ""});
    const RunResult run = run_vcv({"importa", "lunga.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "lunga\tV1 100.0 ms\tC 100.0 ms\tV2 100.0 ms\ttagliata da 3.7 s\n"
              "Importate 1 pronunce; 0 non importate.\n");
    // Positions count from the cut's start: V1 at 4.0 s is sample 40000 of the recording, less
    // 37000 gives 3000.
    EXPECT_EQ(blocco_campioni("lunga.KEY"),
              (std::vector<unsigned>{0, 3000, 3000, 4000, 4000, 5000, 5000, 6000}));
    const std::vector<std::int16_t> tutta = rampa(80000);
    // The cut must be the exact slice of 9000 samples from 37000; a start off by one would change
    // the values, as rampa differs from sample to sample.
    EXPECT_EQ(read_file("lunga.SIG"),
              pronuncia::file_segnale(std::span(tutta).subspan(37000, 9000)));
    EXPECT_TRUE(read_file("lunga.KEY").find("taglio da 3.7 s") != std::string::npos);
}

TEST(Importa, EveryRefusalNamesTheFileAndWritesNothing) {
    struct Caso {
        const char* nome;
        // A plain function pointer: the lambdas capture nothing and write into the current folder,
        // which is the case's own TempDir by the time they run.
        void (*prepara)();
        std::vector<std::string> argomenti;
        // The start of the expected errors, not their whole text. This leaves room for a tail that
        // the test does not fix, such as the reason after "file sonoro non leggibile: ".
        std::string errore;
    };
    const Caso casi[] = {
        {"tier_missing",
         [] {
             scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
         },
         {"--livello", "segmenti", "r.wav"},
         "r.wav: manca il livello 'segmenti' (livelli del TextGrid: phones)\n"},
        {"a_textgrid_given_for_its_sound",
         [] {
             // Both files are good; the mistake is in the argument, which names the TextGrid
             // instead of the sound. The message therefore says what to pass.
             scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
         },
         {"r.TextGrid"},
         "r.TextGrid: e' un TextGrid: da' il file sonoro che ha accanto (il TextGrid con lo "
         "stesso nome si prende da se') o la loro cartella\n"},
        {"no_vcv",
         [] {
             // A consonant and one vowel: there is no vowel before the consonant, so no V1. The
             // message lists the labels found, to show why none of them fits.
             scrivi_registrazione("r", 0.5, {0, 0.2, 0.5}, {"p", "a"});
         },
         {"r.wav"},
         "r.wav: nessun V1 C V2 nel livello 'phones' (etichette: p, a; V1 e V2 cominciano con "
         "una vocale (--vocali LETTERE le sceglie))\n"},
        {"segment_past_the_textgrid",
         [] {
             // The last interval ends at 0.6 s in a TextGrid that declares 0.5 s. The
             // contradiction is inside the TextGrid, and the message gives that cause instead of a
             // list of labels.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             write_textgrid("r.TextGrid", 0.5,
                            {tier("phones", {0, 0.1, 0.2, 0.3, 0.6}, {"", "a", "p", "a"})});
         },
         {"r.wav"},
         "r.wav: nessun V1 C V2 nel livello 'phones' (l'intervallo 'a' finisce a 0.6 s, oltre la "
         "fine del TextGrid (0.5 s))\n"},
        {"textgrid_is_a_fifo",
         [] {
             // Opening a FIFO to read waits until somebody writes to it, so the kind of file has
             // to be checked before it is opened. Otherwise this case would hang rather than fail.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             mkfifo("r.TextGrid", 0644);
         },
         {"r.wav"},
         "r.wav: il suo TextGrid r.TextGrid non e' un file regolare (una cartella, un "
         "collegamento pendente, una FIFO o altro)\n"},
        {"vcv_on_another_tier",
         [] {
             // The tier phones has the whole word as one interval, while fonemi has the segments.
             // The import does not switch tier by itself: it names the one that would do and
             // leaves the choice to the user.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             write_textgrid("r.TextGrid", 0.5,
                            {tier("phones", {0, 0.2, 0.5}, {"sil", "apa"}),
                             tier("fonemi", {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"})});
         },
         {"r.wav"},
         "r.wav: nessun V1 C V2 nel livello 'phones' (etichette: sil, apa; il livello 'fonemi' "
         "ha V1 C V2: --livello fonemi lo sceglie)\n"},
        {"empty_segment",
         [] {
             // The times do increase, but 0.1 s and 0.10001 s both round to sample 1000, so V1 is
             // empty once it is in samples. The check has to come after the rounding.
             scrivi_registrazione("r", 0.5, {0, 0.1, 0.10001, 0.3, 0.5}, {"", "a", "p", "a"});
         },
         {"r.wav"},
         "r.wav (r): il segmento V1 e' vuoto\n"},
        {"negative_time",
         [] {
             // Written through scrivi_textgrid because the usual helper takes just the end of the
             // TextGrid, and here its start must be -0.1 s as well.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             test_support::write_file(
                 "r.TextGrid",
                 textgrid::scrivi_textgrid(
                     {-0.1,
                      0.5,
                      {tier("phones", {-0.1, 0.1, 0.2, 0.3, 0.5}, {"a", "p", "a", ""})}}));
         },
         {"r.wav"},
         "r.wav (r): il segmento V1 ha un tempo negativo (-0.1 s)\n"},
        {"textgrid_of_another_recording",
         [] {
             // Seconds this large fit a double but no sample number, and converting such a value
             // to an integer is undefined in C++. The durations must be compared before times
             // become samples.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             write_textgrid("r.TextGrid", 1e299,
                            {tier("phones", {0, 0.1, 0.2, 0.3, 1e299}, {"", "a", "p", "a"})});
         },
         {"r.wav"},
         "r.wav: il TextGrid dura 1e+299 s, la registrazione 0.5 s: e' il TextGrid di un'altra "
         "registrazione? (--tolleranza S accetta una differenza fino a S secondi, per un suono "
         "accorciato dopo la segmentazione)\n"},
        {"time_past_the_recording",
         [] {
             // The TextGrid is 5 ms longer than the sound. That difference passes the comparison
             // of durations, so the refusal comes from the segment's own check and names V2.
             test_support::write_corpus_wav("r.wav", rampa(5000));
             write_textgrid("r.TextGrid", 0.505,
                            {tier("phones", {0, 0.1, 0.2, 0.3, 0.505}, {"", "a", "p", "a"})});
         },
         {"r.wav"},
         "r.wav (r): il segmento V2 finisce oltre la fine della registrazione (0.505 s; la "
         "registrazione dura 0.5 s)\n"},
        {"a_session_without_its_options",
         [] {
             // The labels a, p, a, t, a hold two sequences that share the middle vowel: the first
             // starts at 0.1 s, the second at 0.3 s. Overlapping ones must be found too, or the
             // recording would pass as a single utterance.
             scrivi_registrazione("r", 0.8, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8},
                                  {"", "a", "p", "a", "t", "a", ""});
         },
         {"r.wav"},
         "r.wav: il livello 'phones' ha piu' di una sequenza V1 C V2 (la seconda da 0.3 s): una "
         "sessione si importa con --parole LIVELLO --parlante XX --tipi ... (livelli del "
         "TextGrid: phones)\n"},
        // A single recording whose name has no repetition digit 1 to 9.
        {"tenth_repetition",
         [] {
             // The digits are read together, as repetition 10, and not as a 1 followed by an odd
             // speaker code.
             scrivi_registrazione("apa10BK", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
         },
         {"apa10BK.wav"},
         "apa10BK.wav: il nome 'apa10BK' ha la ripetizione 10: un nome ha una sola cifra di "
         "ripetizione, da 1 a 9, e durate non leggerebbe questo; rinomina la registrazione\n"},
        {"repetition_zero",
         [] {
             scrivi_registrazione("apa0BK", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
         },
         {"apa0BK.wav"},
         "apa0BK.wav: il nome 'apa0BK' ha la ripetizione 0: un nome ha una sola cifra di "
         "ripetizione, da 1 a 9, e durate non leggerebbe questo; rinomina la registrazione\n"},
        {"too_long_after_the_cut",
         [] {
             // V1 starts at 1.0 s, so the cut begins at 0.7 s; V2 ends with the recording, at 9.0
             // s, where there is no margin left to add. That gives 8.3 s, the 83000 samples of the
             // message.
             scrivi_registrazione("r", 9.0, {0, 1.0, 8.0, 8.1, 9.0}, {"", "a", "p", "a"});
         },
         {"r.wav"},
         "r.wav (r): piu' di 65535 campioni anche dopo il taglio (83000)\n"},
        {"sound_unreadable",
         [] {
             scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
             // The order counts: the helper writes a good pair first, then this spoils the sound
             // alone.
             test_support::write_file("r.wav", "RIFF rotto");
         },
         {"r.wav"},
         "r.wav: file sonoro non leggibile: "},
        {"textgrid_malformed",
         [] {
             scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
             test_support::write_file("r.TextGrid", "File type = \"ooTextFile\"\n\"Sound\"\n");
         },
         {"r.wav"},
         "r.wav: TextGrid ./r.TextGrid, riga 2: atteso Object class = \"TextGrid\"\n"},
        {"sound_without_textgrid",
         [] { test_support::write_corpus_wav("r.wav", rampa(10)); },
         {"."},
         "./r.wav: nessun TextGrid accanto\n"},
        {"textgrid_without_sound",
         [] {
             // When a folder is given, a TextGrid with no sound beside it is an error of its own.
             // Passing over it in silence would leave a recording out unnoticed.
             write_textgrid("r.TextGrid", 1, {tier("phones", {0, 1}, {""})});
         },
         {"."},
         "./r.TextGrid: nessun file sonoro accanto\n"},
        {"missing_input", [] {}, {"nessuno.wav"}, "nessuno.wav: file non trovato\n"},
        {"a_directory_named_as_a_sound",
         [] {
             // The TextGrid has something named r.wav beside it, but that is a folder. The message
             // has to say so, rather than that no sound is there.
             std::filesystem::create_directory("r.wav");
             write_textgrid("r.TextGrid", 1, {tier("phones", {0, 1}, {""})});
         },
         {"."},
         "./r.wav: non e' un file regolare (una cartella, un collegamento pendente o altro)\n"},
    };
    for (const Caso& caso : casi) {
        // The folder must exist before prepara runs, because prepara writes to the current folder.
        // A new one for each case also keeps the files of one refusal out of the next.
        TempDir dir;
        caso.prepara();
        std::vector<std::string> argomenti = {"importa"};
        argomenti.insert(argomenti.end(), caso.argomenti.begin(), caso.argomenti.end());
        const RunResult run = run_vcv(argomenti);
        EXPECT_EQ(run.status, 1) << caso.nome;
        EXPECT_TRUE(run.errors.starts_with(caso.errore)) << caso.nome << ": " << run.errors;
        // A refusal counts as exactly one utterance not imported, even when no recording could be
        // opened at all.
        EXPECT_TRUE(run.output.ends_with("Importate 0 pronunce; 1 non importate.\n"))
            << caso.nome << ": " << run.output;
        EXPECT_FALSE(file_exists("r.KEY") || file_exists("r.SIG") || file_exists("r.FFT"))
            << caso.nome;
    }
}

// A recording whose name would hide its files from energia and vcv verifica
// (a dot first) or split its table row (a tab) is refused, with the name
// shown on one line.
// A copy cut short: its header promises two seconds, half of the audio is
// there. Against a TextGrid of the whole recording it is refused as cut
// short, not as another recording's; against one of what is left it is
// imported, with a note.
TEST(Importa, ARecordingCutShortIsNamedSo) {
    // WAV and AIFF both state the length of their audio in the header, so the promise and the
    // content can be compared in either.
    for (const auto& [estensione, formato] :
         {std::pair{std::string(".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16},
          std::pair{std::string(".aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16}}) {
        TempDir dir;
        const std::string nome = "rec" + estensione;
        test_support::write_sound(
            nome, {16000, 1, formato, test_support::tone(16000, 1, 200, 0.3, 2.0).frames});
        const std::string intero = read_file(nome);
        // The header is at the start and survives the cut: it goes on promising 2 s while about
        // one is left.
        test_support::write_file(nome, intero.substr(0, intero.size() / 2));
        write_textgrid("rec.TextGrid", 2.0,
                       {tier("phones", {0, 0.3, 0.4, 0.5, 0.6, 2.0}, {"", "a", "p", "a", ""})});
        RunResult run = run_vcv({"importa", nome});
        EXPECT_EQ(run.status, 1) << estensione;
        EXPECT_THAT(run.errors,
                    HasSubstr(nome + ": il file sonoro e' troncato: la sua intestazione "
                                     "promette piu' audio di quello che contiene"))
            << run.errors;
        const auto info = suono::leggi_info(nome, suono::TempoMp3::rifiuta);
        ASSERT_TRUE(info && info->troncato) << estensione;
        // Slightly under 1 s, because the header's bytes are part of the half that was kept. The
        // length is taken from the frames actually there, so the new TextGrid fits the shortened
        // sound.
        const double resta = static_cast<double>(info->frame) / info->frequenza;
        write_textgrid("rec.TextGrid", resta,
                       {tier("phones", {0, 0.3, 0.4, 0.5, 0.6, resta}, {"", "a", "p", "a", ""})});
        run = run_vcv({"importa", nome});
        // Once the TextGrid agrees with what is left, a sound cut short is a warning and not a
        // refusal: the note goes to the errors but the status stays 0.
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(run.errors.starts_with(nome + ": avviso: il file sonoro e' troncato"))
            << run.errors;
        // vcv segmenta says the same, here where it finds no word in the tone.
        run = run_vcv({"segmenta", "--tipo", "apa", "-o", "auto", nome});
        EXPECT_THAT(run.errors,
                    HasSubstr("; il file sonoro e' troncato (la sua intestazione promette "
                              "piu' audio di quello che contiene): si usa l'audio che c'e'"))
            << run.output << run.errors;
    }
}

TEST(Importa, ANameTheOtherToolsWouldHideOrSplitIsRefused) {
    // One name for each reason: nothing but a dot, a tab that would split a table row, and a dot
    // in front that hides the file.
    for (const std::string nome : {".", "a\tb", ".nascosta"}) {
        TempDir dir;
        scrivi_registrazione(nome, 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
        const RunResult run = run_vcv({"importa", nome + ".wav"});
        // The expected text goes through printable as well, since the message shows the tab in a
        // visible form to stay on one line.
        EXPECT_EQ(run.status, 1) << nome;
        EXPECT_EQ(run.errors, platform::printable(nome) + ".wav: il nome '" +
                                  platform::printable(nome) +
                                  "' comincia con un punto o contiene '/' o un carattere di "
                                  "controllo: energia e vcv verifica non ne vedrebbero i file, "
                                  "o la sua riga si spezzerebbe; rinomina la registrazione\n");
        EXPECT_FALSE(file_exists(nome + ".KEY")) << nome;
    }
    // A name whose temporaries no file name could hold says how long a name
    // may be, never "File name too long".
    TempDir dir;
    // With .TextGrid the name takes 249 bytes, under the 255 that common file systems allow, so
    // the recording itself can be created. The fifty or so that a temporary adds would go past
    // that limit, hence the import's own bound of 200.
    const std::string lungo(240, 'a');
    scrivi_registrazione(lungo, 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    const RunResult run = run_vcv({"importa", lungo + ".wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, lungo +
                              ".wav: il nome ha 240 byte, piu' dei 200 che un nome di "
                              "pronuncia puo' avere (i suoi file provvisori ne aggiungono una "
                              "cinquantina); rinomina la registrazione\n");
}

TEST(Importa, AnOutputDirectoryThatIsNotThereIsMadeWithItsParents) {
    TempDir dir;
    scrivi_registrazione("apa1BK", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    const RunResult run = run_vcv({"importa", "-o", "nuova/cartella", "apa1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(file_exists("nuova/cartella/apa1BK.KEY"));
}

// A file that is neither a sound nor a TextGrid is passed over without a word. With nothing found,
// the summary line is left out too, so the output is empty.
TEST(Importa, NothingToImportIsAFailureThatSaysSo) {
    TempDir dir;
    test_support::write_file("note.txt", "");
    for (const std::vector<std::string>& argomenti :
         {std::vector<std::string>{"importa", "."}, {"importa", "-o", ".", "."}}) {
        const RunResult run = run_vcv(argomenti);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors,
                  "vcv importa: nessun file sonoro con il suo TextGrid accanto da importare\n");
        EXPECT_EQ(run.output, "");
    }
    // Recordings one folder down are named, with the way to pass them.
    for (const char* sotto : {"LP", "PC"}) {
        std::filesystem::create_directories(std::string("studio/") + sotto);
        scrivi_registrazione(std::string("studio/") + sotto + "/apa1" + sotto, 0.5,
                             {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    }
    // A folder without recordings: it must not turn up among those the message suggests.
    std::filesystem::create_directories("studio/note");
    // Folders are not searched in depth. The ones directly below are looked at just to build the
    // hint, which ends with a command ready to use.
    const RunResult run = run_vcv({"importa", "studio"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "vcv importa: nessun file sonoro con il suo TextGrid accanto da importare; ne hanno "
              "le sottocartelle studio/LP, studio/PC: dalle come ingressi (vcv importa studio/LP "
              "studio/PC)\n");
}

// A name has one repetition digit: the tenth apa of a session is refused,
// never written under a name durate cannot build.
TEST(Importa, ATenthRepetitionIsRefusedAndTheDesignSaysNine) {
    TempDir dir;
    std::vector<double> confini_parole = {0};
    std::vector<std::string> parole;
    std::vector<double> confini_fonemi = {0};
    std::vector<std::string> fonemi;
    // Each round adds a gap and a word of 0.3 s, starting at 0.1 + 0.5 k; the last, with k = 9,
    // starts at 4.6 s, the time in the error.
    for (int k = 0; k < 10; ++k) {
        const double inizio = 0.1 + 0.5 * k;
        confini_parole.insert(confini_parole.end(), {inizio, inizio + 0.3});
        parole.insert(parole.end(), {"", "apa"});
        confini_fonemi.insert(confini_fonemi.end(),
                              {inizio, inizio + 0.1, inizio + 0.2, inizio + 0.3});
        fonemi.insert(fonemi.end(), {"", "a", "p", "a"});
    }
    // The lists began with the time 0, so this last time and an empty label close them with one
    // more time than labels: 22 and 21 for the words, 42 and 41 for the phones.
    confini_parole.push_back(5.2);
    parole.push_back("");
    confini_fonemi.push_back(5.2);
    fonemi.push_back("");
    test_support::write_sound("s.wav", test_support::tone(16000, 1, 300.0, 0.3, 5.2));
    write_textgrid("s.TextGrid", 5.2,
                   {tier("words", confini_parole, parole), tier("phones", confini_fonemi, fonemi)});
    const RunResult run =
        run_vcv({"importa", "--parole", "words", "--parlante", "LP", "--tipi", "apa", "s.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "s.wav (apa10LP): ripetizione 10 della parola 'apa' da 4.6 s: un nome "
              "ha una sola cifra di ripetizione, da 1 a 9\n");
    // The nine earlier repetitions stay: the tenth is refused alone and does not take the session
    // with it.
    EXPECT_TRUE(file_exists("apa9LP.KEY"));
    EXPECT_FALSE(file_exists("apa10LP.KEY"));
    EXPECT_TRUE(
        run.output.ends_with("Importate 9 pronunce; 1 non importate.\n"
                             "Disegno in disegno.txt: parlanti LP, 9 ripetizioni.\n"))
        << run.output;
}

// The design file keeps the speakers it had, in their order, and a broken
// one is left as it was.
TEST(Importa, TheDesignFileGrowsWithEachImportAndABrokenOneIsKept) {
    TempDir dir;
    // The file already has a speaker and more repetitions than the import brings. The new speaker
    // goes after PC, and the 2 must not fall to 1, the repetition of apa1LP.
    test_support::write_file("disegno.txt", "parlanti PC\nripetizioni 2\n");
    scrivi_registrazione("apa1LP", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    RunResult run = run_vcv({"importa", "apa1LP.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(
        test_support::read_file("disegno.txt").ends_with("parlanti PC,LP\nripetizioni 2\n"));
    // A code of one letter makes the file unreadable as a design. The import then reports it, ends
    // with status 1 and leaves the text alone, because rewriting it would lose what the user
    // meant.
    test_support::write_file("disegno.txt", "parlanti P\n");
    run = run_vcv({"importa", "--sovrascrivi", "apa1LP.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "vcv importa: disegno.txt, riga 1: il codice di parlante 'P' non e' di "
              "due lettere o cifre: il disegno non e' aggiornato\n");
    EXPECT_EQ(test_support::read_file("disegno.txt"), "parlanti P\n");
}

TEST(Importa, ExistingFilesAreReplacedOnlyWhenAskedAndTheSameOnesAreDoneAlready) {
    TempDir dir;
    scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    const std::string diversi =
        "r.wav (r): i file di r esistono gia' e non sono quelli che questa importazione "
        "scriverebbe (--sovrascrivi li sostituisce)\n";
    // The upper-case name is deliberate: a file whose name differs just in letter case counts as
    // one of r's files. One such file of the three is enough to stop the import before r.KEY
    // appears.
    test_support::write_file("R.SIG", "vecchio");
    RunResult run = run_vcv({"importa", "r.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, diversi);
    EXPECT_FALSE(file_exists("r.KEY"));
    test_support::write_file("r.SIG", "vecchio");
    run = run_vcv({"importa", "--sovrascrivi", "r.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file("r.SIG").size(), 2u * 5000u);
    // The same import again: nothing to do, and nothing failed.
    run = run_vcv({"importa", "r.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The middle count, for utterances found already there and identical, appears when there are
    // some; they are neither imported again nor failures.
    EXPECT_EQ(run.output, "Importate 0 pronunce; 1 gia' presenti, uguali; 0 non importate.\n");
    // The same label file over another signal is another utterance's.
    std::string segnale = read_file("r.SIG");
    // One bit of one sample changes. The label file still matches, so a comparison that looked no
    // further would call the utterance the same and hide that the signal is another.
    segnale[100] ^= 1;
    test_support::write_file("r.SIG", segnale);
    run = run_vcv({"importa", "r.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, diversi);
    // The refusal leaves the differing file as it was, changed bit included.
    EXPECT_EQ(read_file("r.SIG"), segnale);
}

// A speaker is one code whatever its letter case, and a name is written as
// durate builds it: no table holds one utterance twice.
TEST(Importa, ASpeakerInTwoCasesIsOneSpeakerAndEveryNameIsDurates) {
    TempDir dir;
    // The names mix letter cases in the word and in the speaker, and AZZA adds the spoken form of
    // az^a. All must come out in the one form durate builds.
    for (const char* nome : {"APPA1MU", "Atta1MU", "apa1MU", "assa1mu", "AZZA1mu"}) {
        scrivi_registrazione(nome, 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    }
    // The extension in capitals must be recognised as a sound, too, and still be matched with
    // apa1MU.TextGrid.
    std::filesystem::rename("apa1MU.wav", "apa1MU.WAV");
    RunResult run = run_vcv({"importa", "-o", "corpus", "."});
    EXPECT_EQ(run.status, 0) << run.errors;
    for (const char* nome : {"appa1MU", "atta1MU", "apa1MU", "assa1MU", "az^a1MU"}) {
        EXPECT_TRUE(file_exists(std::string("corpus/") + nome + ".KEY")) << nome;
    }
    // Two recordings are spelled with mu, but the note about the speaker is given once for the
    // run.
    EXPECT_EQ(test_support::count(run.output, "il parlante mu si scrive MU"), 1u) << run.output;
    EXPECT_TRUE(
        run.output.ends_with("Disegno in corpus/disegno.txt: parlanti MU, 1 ripetizioni.\n"))
        << run.output;
    // The design's spelling holds for a later import too.
    test_support::write_file("corpus/disegno.txt", "parlanti Mu\n");
    scrivi_registrazione("ala1mu", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "l", "a"});
    run = run_vcv({"importa", "-o", "corpus", "ala1mu.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(file_exists("corpus/ala1Mu.KEY"));
    EXPECT_THAT(run.output,
                HasSubstr("il parlante mu si scrive Mu, come nel disegno e nelle pronunce di "
                          "corpus"))
        << run.output;
    std::filesystem::current_path("corpus");
    // durate itself is the last judge: it must find its files under these names and give apa1 a
    // single row, even though the design and the files spell the speaker differently.
    const RunResult tabelle = test_support::run_program(DURATE_BIN, {"--tutti"}, ".", "");
    EXPECT_EQ(tabelle.status, 0) << tabelle.output;
    EXPECT_EQ(test_support::count(read_file("apa.DUR"), "apa1"), 1u) << read_file("apa.DUR");
}

// An utterance there in another letter case, as an older import wrote it,
// is the same utterance: done already, or replaced under its own name, never
// written again beside itself.
TEST(Importa, AnUtteranceThereInAnotherCaseIsTheSameUtterance) {
    TempDir dir;
    scrivi_registrazione("APPA1BK", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    ASSERT_EQ(run_vcv({"importa", "-o", "o", "APPA1BK.wav"}).status, 0);
    // The import wrote appa1BK; renaming the three files leaves the folder as if it had kept the
    // recording's capitals.
    for (const char* ext : {".KEY", ".SIG", ".FFT"}) {
        std::filesystem::rename(std::string("o/appa1BK") + ext, std::string("o/APPA1BK") + ext);
    }
    RunResult run = run_vcv({"importa", "-o", "o", "APPA1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("1 gia' presenti, uguali")) << run.output;
    run = run_vcv({"importa", "--sovrascrivi", "-o", "o", "APPA1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(file_exists("o/APPA1BK.KEY"));
    // Replacing keeps the name found in the folder. A lower-case copy beside it would be the same
    // utterance twice in the tables.
    EXPECT_FALSE(file_exists("o/appa1BK.KEY"));
}

// A name that writes the affricate or sc in a form durate never builds is
// refused with the name it should have.
TEST(Importa, ARecordingsNameThatMeansAnotherUtteranceIsRefusedWithIt) {
    TempDir dir;
    // The labels are a proper V1 C V2, so the name is the one thing that can be refused. Two names
    // are offered because azza and az^a stand for the same type.
    scrivi_registrazione("aza1AN", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "dz", "a"});
    const RunResult run = run_vcv({"importa", "aza1AN.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "aza1AN.wav: il nome 'aza1AN' non e' uno che durate costruisce: la pronuncia e' "
              "az^a1AN; rinomina la registrazione e il suo TextGrid azza1AN o az^a1AN\n");
    EXPECT_FALSE(file_exists("aza1AN.KEY"));
}

// Without a design file, the design holds every utterance of the
// directory, those of a run stopped before it wrote the file too; a file
// there keeps the user's comments and choices; a speaker new to it is named
// with how much of the design it has.
TEST(Importa, TheDesignFileHoldsEveryUtteranceOfTheDirectory) {
    TempDir dir;
    std::filesystem::create_directories("fA");
    std::filesystem::create_directories("fB");
    for (const char* nome : {"fA/apa1LP", "fA/ala1LP", "fB/apa1PC", "fB/ala1PC"}) {
        scrivi_registrazione(nome, 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    }
    // As a run killed before it wrote the design file leaves it.
    ASSERT_EQ(run_vcv({"importa", "-o", "kf2", "fA"}).status, 0);
    // The utterances of LP stay while the design goes. The next run finds them identical and
    // imports nothing for LP, yet has to list LP, so the speakers must come from the folder and
    // not just from what was imported.
    std::filesystem::remove("kf2/disegno.txt");
    RunResult run = run_vcv({"importa", "-o", "kf2", "fA", "fB"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(
        run.output.ends_with("Disegno in kf2/disegno.txt: parlanti LP,PC, 1 ripetizioni.\n"))
        << run.output;
    test_support::write_file("kf2/disegno.txt", "# il mio studio\nparlanti PC\nripetizioni 1\n");
    // PC is in the file already, so there is nothing to add and the text must remain the same byte
    // for byte. LP still has files in the folder, but an existing design is not filled up from
    // there.
    ASSERT_EQ(run_vcv({"importa", "-o", "kf2", "--sovrascrivi", "fB"}).status, 0);
    // The user's design file keeps its comment, and LP, taken out by hand,
    // stays out.
    EXPECT_EQ(read_file("kf2/disegno.txt"), "# il mio studio\nparlanti PC\nripetizioni 1\n");
    scrivi_registrazione("apa1DU", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
    run = run_vcv({"importa", "-o", "kf2", "apa1DU.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The design expects two utterances of a speaker, apa and ala with one repetition each. DU
    // brings apa1DU, hence 1 of 2, and the note warns of what durate does with the gap.
    EXPECT_TRUE(run.output.ends_with(
        "Disegno in kf2/disegno.txt: parlanti PC,DU, 1 ripetizioni. Nuovo parlante DU: ha 1 "
        "delle 2 pronunce del disegno (durate --tutti si ferma alla prima che manca; --continua "
        "lascia vuote le sue righe).\n"))
        << run.output;
}

// A recording under 10 kHz has no 2000-5000 Hz band in full: the import
// says so, its heading keeps the rate, and the checks and the long table
// name it; energia's table is left as it is.
TEST(Importa, ARecordingUnder10kHzIsNotedWhereverItsLevelsAreRead) {
    TempDir dir;
    // A rate of 8000 Hz carries sound up to 4000 Hz, half the rate, so the upper part of the 2000
    // to 5000 Hz band stays empty.
    test_support::write_sound("apa1BK.wav", test_support::tone(8000, 1, 300.0, 0.3, 0.5));
    write_textgrid("apa1BK.TextGrid", 0.5,
                   {tier("phones", {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"})});
    // Kept in one place because the import, vcv verifica and the table must give the note in the
    // same words.
    const std::string nota =
        "registrata a 8000 Hz: sopra 4000 Hz non c'e' segnale; il campo 8 di energia non e' "
        "confrontabile";
    const RunResult run = run_vcv({"importa", "-o", "corpus", "apa1BK.wav"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "apa1BK.wav: avviso: " + nota + "\n");
    // The signal file is at 10 kHz whatever the recording was, so the original rate cannot be told
    // from it. The heading carries it, and the commands below, given just the corpus folder,
    // depend on that.
    EXPECT_TRUE(read_file("corpus/apa1BK.KEY")
                    .starts_with("Frame da apa1BK.wav, livello phones, taglio da 0 s, registrata "
                                 "a 8000 Hz\r\n"));
    const RunResult verifica = run_vcv({"verifica", "corpus"});
    EXPECT_THAT(verifica.output, HasSubstr("apa1BK.KEY:1: avviso: " + nota)) << verifica.output;
    ASSERT_EQ(run_vcv({"tabella", "corpus"}).status, 0);
    EXPECT_THAT(read_file("corpus/pronunce.tsv"), HasSubstr("avviso: " + nota));
}

TEST(Importa, TheSameNameFromTwoRecordingsIsRefusedTheSecondTime) {
    TempDir dir;
    std::filesystem::create_directory("uno");
    std::filesystem::create_directory("due");
    for (const char* cartella : {"uno", "due"}) {
        std::filesystem::current_path(cartella);
        scrivi_registrazione("r", 0.5, {0, 0.1, 0.2, 0.3, 0.5}, {"", "a", "p", "a"});
        std::filesystem::current_path("..");
    }
    const RunResult run = run_vcv({"importa", "uno", "due"});
    EXPECT_EQ(run.status, 1);
    // The inputs are taken in the order given, so uno keeps the name and due is refused, with both
    // recordings named. Writing the second would have replaced the first without notice.
    EXPECT_EQ(run.errors, "due/r.wav (r): il nome r e' gia' dato da uno/r.wav\n");
    EXPECT_TRUE(run.output.starts_with("r\t"));
}

TEST(Importa, OutputIsTheSameWhateverTheNumberOfWorkers) {
    TempDir dir;
    std::filesystem::create_directory("registrazioni");
    std::filesystem::current_path("registrazioni");
    const int frequenze[] = {16000, 22050, 44100, 48000, 10000};
    for (int k = 0; k < 10; ++k) {
        const std::string nome = "r" + std::to_string(k);
        // With k from 0 to 9, k % 5 and k % 2 meet in every combination, so each rate is tried in
        // one channel and in two.
        test_support::write_sound(nome + ".wav", test_support::tone(frequenze[k % 5], 1 + k % 2,
                                                                    200.0 + 50 * k, 0.4, 0.6));
        // The end of V1 moves by 10 ms from file to file, so swapped results would show. For k = 9
        // it is 0.29 s, still before C's end at 0.3 s.
        write_textgrid(
            nome + ".TextGrid", 0.6,
            {tier("phones", {0, 0.1, 0.2 + 0.01 * k, 0.3, 0.4, 0.6}, {"", "a", "p", "a", ""})});
    }
    std::filesystem::current_path("..");
    std::vector<std::string> uscite;
    std::vector<RunResult> rapporti;
    for (const char* lavori : {"1", "3", "8"}) {
        const std::string cartella = std::string("fuori") + lavori;
        std::filesystem::create_directory(cartella);
        rapporti.push_back(
            run_vcv({"importa", "--lavori", lavori, "-o", cartella, "registrazioni"}));
        EXPECT_EQ(rapporti.back().status, 0) << rapporti.back().errors;
        std::string tutto;
        for (int k = 0; k < 10; ++k) {
            for (const char* ext : {".KEY", ".SIG", ".FFT"}) {
                // Read by name in a fixed order, so what is compared is the content of the files
                // and not the order in which the workers finished.
                tutto += read_file(cartella + "/r" + std::to_string(k) + ext);
            }
        }
        uscite.push_back(tutto);
    }
    EXPECT_EQ(uscite[0], uscite[1]);
    EXPECT_EQ(uscite[0], uscite[2]);
    // The report's lines must follow the inputs, not the workers. The texts can be compared whole,
    // though the output folders differ, because names such as r0 have no speaker and so bring no
    // design line naming the folder.
    EXPECT_EQ(rapporti[0].output, rapporti[1].output);
    EXPECT_EQ(rapporti[0].output, rapporti[2].output);
}

TEST(Importa, HelpIsNoError) {
    TempDir dir;
    EXPECT_EQ(run_vcv({"importa", "--help"}).status, 0);
    // Without a command the program is started directly, with --help as its sole argument. Help
    // that was asked for goes to the output with status 0, unlike a usage error.
    const test_support::RunResult run = test_support::run_program(VCV_BIN, {"--help"}, ".", "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with("Uso: vcv COMANDO [opzioni]\n")) << run.output;
}

}  // namespace
