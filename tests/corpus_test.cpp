// The study's vocabulary: the type grammar, utterance names, the design and
// its file, and one reading of a corpus directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "corpus/disegno.hpp"
#include "corpus/lettura.hpp"
#include "corpus/nomi.hpp"
#include "corpus/tipi.hpp"
#include "support/test_support.hpp"

namespace {

using test_support::TempDir;
using test_support::write_file;

// Two separate questions about one spelling: whether tipo_costruibile accepts it, and what
// analizza_tipo makes of it. They can disagree, as for "aja", which can be built but not analysed;
// geminata counts only when modo is set.
struct CasoTipo {
    const char* nome;
    bool costruibile;
    std::optional<corpus::Modo> modo;  // nothing: analizza_tipo refuses it
    bool geminata;
};

// Gemination is not simply a doubled letter: "ascia" and "esce" count as geminates although sc is
// written once, while "az^a" does not.
TEST(Tipi, TheGrammarOfTheTypesDurateBuilds) {
    const CasoTipo casi[] = {
        {"apa", true, corpus::Modo::occlusiva, false},
        {"appa", true, corpus::Modo::occlusiva, true},
        {"assa", true, corpus::Modo::fricativa, true},
        {"ascia", true, corpus::Modo::fricativa, true},
        {"esce", true, corpus::Modo::fricativa, true},
        {"az^a", true, corpus::Modo::affricata, false},
        {"ama", true, corpus::Modo::nasale, false},
        {"alla", true, corpus::Modo::laterale, true},
        {"ara", true, corpus::Modo::vibrante, false},
        {"asca", false, std::nullopt, false},   // sc after a is written sci
        {"escie", false, std::nullopt, false},  // and sc after e
        {"aza", false, std::nullopt, false},    // z is always z^
        {"apo", false, std::nullopt, false},    // two vowels
        {"apta", false, std::nullopt, false},   // two consonants
        {"1p1", true, std::nullopt, false},     // durate builds it, but it is no VCV
        {"aja", true, std::nullopt, false},     // a consonant the study does not know
    };
    for (const CasoTipo& caso : casi) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(corpus::tipo_costruibile(caso.nome), caso.costruibile);
        const std::optional<corpus::Tipo> tipo = corpus::analizza_tipo(caso.nome);
        // Stops the test when only one side has a value, so the dereference of caso.modo below
        // never meets an empty optional.
        ASSERT_EQ(tipo.has_value(), caso.modo.has_value());
        if (tipo) {
            EXPECT_EQ(tipo->modo, *caso.modo);
            EXPECT_EQ(tipo->geminata, caso.geminata);
            // The three parts must join back into the exact spelling, with nothing dropped:
            // "ascia" is a + sci + a, so the i belongs to the consonant.
            EXPECT_EQ(tipo->vocale1 + tipo->consonante + tipo->vocale2, caso.nome);
        }
    }
}

// The arguments are the first vowel, the consonant, its second letter (0 when there is none) and
// the geminate flag. The flag turns p into pp but leaves z^ as it is, and sc takes its i even with
// the flag off.
TEST(Tipi, TheAnswersGiveTheConsonantPart) {
    EXPECT_EQ(corpus::parte_consonantica('a', 'p', 0, false), "p");
    EXPECT_EQ(corpus::parte_consonantica('a', 'p', 0, true), "pp");
    EXPECT_EQ(corpus::parte_consonantica('u', 's', 'c', false), "sci");
    EXPECT_EQ(corpus::parte_consonantica('e', 's', 'c', true), "sc");
    EXPECT_EQ(corpus::parte_consonantica('a', 'z', 0, true), "z^");
}

// Only a doubled letter is reduced. "ascia" comes back unchanged although it is a geminate, since
// its spelling has no single form, and a type that is already single maps to itself.
TEST(Tipi, AGeminateHasItsSingletonForm) {
    EXPECT_EQ(corpus::forma_scempia("appa"), "apa");
    EXPECT_EQ(corpus::forma_scempia("apa"), "apa");
    EXPECT_EQ(corpus::forma_scempia("ascia"), "ascia");
    EXPECT_EQ(corpus::forma_scempia("az^a"), "az^a");
}

// The two functions undo each other: az^a becomes azza and azza becomes az^a. A type without z^
// passes through both unchanged.
TEST(Tipi, SpokenWordsWriteTheAffricateDoubled) {
    EXPECT_EQ(corpus::parola_di("az^a"), "azza");
    EXPECT_EQ(corpus::tipo_di_parola("azza"), "az^a");
    EXPECT_EQ(corpus::parola_di("appa"), "appa");
    EXPECT_EQ(corpus::tipo_di_parola("appa"), "appa");
}

// Taking a name apart lower-cases the type but keeps the speaker as written, so APPA9pc gives appa
// and pc. The refused names cover a repetition of 0, a letter in its place, an unknown type, a
// speaker with an underscore, a missing consonant and the empty string.
TEST(Nomi, BuiltAndTakenApartInOnePlace) {
    EXPECT_EQ(corpus::nome_pronuncia({"az^a", 2, "LP"}), "az^a2LP");
    const auto parti = corpus::scomponi_nome("APPA9pc");
    ASSERT_TRUE(parti);
    EXPECT_EQ(parti->tipo, "appa");
    EXPECT_EQ(parti->ripetizione, 9);
    EXPECT_EQ(parti->parlante, "pc");
    for (const char* nome : {"appa0PC", "appaxPC", "apo1PC", "appa1P_", "a1PC", ""}) {
        EXPECT_FALSE(corpus::scomponi_nome(nome)) << nome;
    }
}

// A name of a type, a number and a speaker whose number is no repetition
// digit; every name durate builds, and every other name, is not one.
TEST(Nomi, ARepetitionOfTwoDigitsOrZeroIsToldApart) {
    // The digits come back as text, not as a number, so "00" keeps both zeros and a message can
    // quote what the name holds.
    const std::pair<const char*, const char*> fuori[] = {
        {"apa10BK", "10"}, {"apa0BK", "0"}, {"AZ^A12lp", "12"}, {"appa00PC", "00"}};
    for (const auto& [nome, cifre] : fuori) {
        EXPECT_EQ(corpus::ripetizione_fuori_misura(nome), std::optional<std::string>(cifre))
            << nome;
    }
    // "apa103" and "apa110" also hold several digits in a row, but they can be read as repetition
    // 1 followed by a two-character speaker, so they must not be reported.
    for (const char* nome :
         {"apa1BK", "apa103", "apa110", "apaBK", "canto", "sessione_BK", "apo10BK", "10BK", ""}) {
        EXPECT_FALSE(corpus::ripetizione_fuori_misura(nome)) << nome;
    }
}

// A recording's name gives the utterance durate reads, whichever form of
// the type it writes; a misspelt consonant gives the name it should have.
TEST(Nomi, ARecordingsNameGivesTheNameDurateBuilds) {
    // The doubled z of a spoken word and the z^ of a type lead to the same utterance name. The
    // type is lower-cased, while the speaker keeps its case: ascia2bk stays bk.
    const std::pair<const char*, const char*> nomi[] = {
        {"azza1AN", "az^a1AN"}, {"AZZA1AN", "az^a1AN"},   {"az^a1AN", "az^a1AN"},
        {"APPA1MU", "appa1MU"}, {"ascia2bk", "ascia2bk"}, {"esce3PC", "esce3PC"}};
    for (const auto& [registrazione, pronuncia] : nomi) {
        const auto parti = corpus::nome_di_registrazione(registrazione);
        ASSERT_TRUE(parti) << registrazione;
        EXPECT_EQ(corpus::nome_pronuncia(*parti), pronuncia);
        // A name that is already understood gets no suggestion; nome_inteso answers only for names
        // that nome_di_registrazione refuses.
        EXPECT_FALSE(corpus::nome_inteso(registrazione)) << registrazione;
    }
    // An empty second member means that no suggestion is expected. A suggestion is made where the
    // spelling rule gives one answer: z becomes z^, sc gains an i after a and loses it after e.
    const std::pair<const char*, const char*> intesi[] = {{"aza1AN", "az^a1AN"},
                                                          {"AZ1A1AN", ""},
                                                          {"asca2BK", "ascia2BK"},
                                                          {"escie1PC", "esce1PC"},
                                                          {"esca1PC", ""}};
    for (const auto& [registrazione, inteso] : intesi) {
        EXPECT_FALSE(corpus::nome_di_registrazione(registrazione)) << registrazione;
        EXPECT_EQ(corpus::nome_inteso(registrazione).value_or(""), inteso) << registrazione;
    }
    // Names that are neither understood nor corrected: plain words, repetitions out of range and a
    // name without vowels. A suggestion here would be a guess.
    for (const char* nome : {"prova", "apa10BK", "sessione", "apa0BK", "xpx1BK"}) {
        EXPECT_FALSE(corpus::nome_di_registrazione(nome)) << nome;
        EXPECT_FALSE(corpus::nome_inteso(nome)) << nome;
    }
}

// The overload with a design compares speakers without regard to case and returns the design's
// spelling, so lp comes back as LP. It also refuses names the plain overload would take, when the
// speaker or the repetition is outside the design.
TEST(Nomi, WithinADesignTheSpeakerIsWrittenAsTheDesignWritesIt) {
    corpus::Disegno disegno;
    disegno.parlanti = {"LP", "PC"};
    disegno.ripetizioni = 2;
    const auto parti = corpus::scomponi_nome("apa2lp", disegno);
    ASSERT_TRUE(parti);
    EXPECT_EQ(parti->parlante, "LP");
    EXPECT_FALSE(corpus::scomponi_nome("apa3LP", disegno));  // past the repetitions
    EXPECT_FALSE(corpus::scomponi_nome("apa1BK", disegno));  // not a speaker of it
}

TEST(Disegno, TheFileReadsBackTheDesignItWasWrittenFrom) {
    corpus::Disegno disegno;
    disegno.parlanti = {"LP", "PC"};
    // 4 differs from the default of 3, so a reader that lost this line could not pass by falling
    // back on the default.
    disegno.ripetizioni = 4;
    const auto letto = corpus::leggi_testo_disegno(corpus::testo_disegno(disegno));
    ASSERT_TRUE(letto);
    EXPECT_EQ(*letto->parlanti, disegno.parlanti);
    EXPECT_EQ(*letto->ripetizioni, 4);
}

TEST(Disegno, ALineThatIsNoSettingIsRefusedWithItsNumber) {
    const struct {
        const char* testo;
        const char* motivo;
    } casi[] = {
        {"# commento\n\nparlanti LP,,PC\n", "riga 3: il codice di parlante '' non e' di due"},
        {"ripetizioni 10\n", "riga 1: le ripetizioni vanno da 1 a 9, non '10'"},
        {"parlanti LP\r\nspeakers LP\r\n",
         "riga 2: atteso 'parlanti' o 'ripetizioni', non 'speakers'"},
        {"parlanti LP,LP\n", "riga 1: il parlante LP e' dato due volte"},
        // What a line holds is quoted short and printable, never whole.
        {"root:$6$SECRETHASHSECRETHASHSECRETHASH:19000:0:99999:7:::\n",
         "riga 1: atteso 'parlanti' o 'ripetizioni', non 'root:$6$SECRETHASHSECRET...'"},
        {"parlanti \x1b[2J\n", "riga 1: il codice di parlante '\\x1B[2J' non e' di due"},
        {"parlanti MU,LP,mu\n",
         "riga 1: il parlante mu e' dato due volte (anche come MU): un codice e' lo stesso in "
         "maiuscole e minuscole"},
    };
    // Only the start of each reason is compared, so the advice that follows may be reworded. The
    // long entry shows the cut: the quote keeps the first 24 characters and then adds three dots,
    // while an escape byte is shown as \x1B.
    for (const auto& caso : casi) {
        const auto letto = corpus::leggi_testo_disegno(caso.testo);
        ASSERT_FALSE(letto) << caso.testo;
        EXPECT_TRUE(letto.reason().starts_with(caso.motivo)) << letto.reason();
    }
}

TEST(Disegno, OptionsThenTheFileThenTheDefault) {
    TempDir dir;
    // Reads the directory afresh on each call, so a design file written between two calls is seen.
    // It dereferences the result, so use it only where a design is expected; the refused file
    // further down calls disegno_dello_studio itself.
    const auto disegno = [](const corpus::OpzioniDisegno& opzioni) {
        return *corpus::disegno_dello_studio(opzioni, *platform::Directory::read("."));
    };
    EXPECT_EQ(disegno({}).parlanti.size(), 6u);
    EXPECT_EQ(disegno({}).ripetizioni, 3);
    // Precedence is settled setting by setting: this file names only the speakers, so the
    // repetitions stay at the default 3. The upper-case name is found too, and messages quote it
    // as it is on disk.
    write_file("DISEGNO.TXT", "parlanti LP,PC\n");
    EXPECT_EQ(disegno({}).parlanti, (std::vector<std::string>{"LP", "PC"}));
    EXPECT_EQ(disegno({}).ripetizioni, 3);
    const corpus::Disegno scelto = disegno({std::vector<std::string>{"BK"}, 2});
    EXPECT_EQ(scelto.parlanti, (std::vector<std::string>{"BK"}));
    EXPECT_EQ(scelto.ripetizioni, 2);
    write_file("DISEGNO.TXT", "parlanti LP\nripetizioni 0\n");
    const auto rotto = corpus::disegno_dello_studio({}, *platform::Directory::read("."));
    ASSERT_FALSE(rotto);
    EXPECT_EQ(rotto.reason(), "DISEGNO.TXT, riga 2: le ripetizioni vanno da 1 a 9, non '0'");
}

// A design file planted as a link (to a file of someone else's) is refused,
// never read through.
TEST(Disegno, ALinkInTheDesignFilesNameIsRefused) {
    TempDir dir;
    // The target holds a valid design, so the refusal below can only be due to the link and not to
    // the content.
    write_file("segreto", "parlanti LP\n");
    ASSERT_EQ(symlink("segreto", "disegno.txt"), 0);
    const auto letto = corpus::disegno_dello_studio({}, *platform::Directory::read("."));
    ASSERT_FALSE(letto);
    EXPECT_EQ(letto.reason(),
              "il file del disegno disegno.txt non si legge (deve essere un file regolare della "
              "cartella, non un collegamento)");
}

// Speakers already there keep their place and new ones follow in order of arrival, each once: PC
// with LP, PC, LP gives PC, LP. With no earlier design the repetitions are those of the import, 1,
// and not the default 3.
TEST(Disegno, AnImportAddsItsSpeakersAfterThoseThereBefore) {
    corpus::OpzioniDisegno prima;
    prima.parlanti = std::vector<std::string>{"PC"};
    prima.ripetizioni = 2;
    const corpus::Disegno dopo = corpus::aggiorna_disegno(prima, {"LP", "PC", "LP"}, 3);
    EXPECT_EQ(dopo.parlanti, (std::vector<std::string>{"PC", "LP"}));
    EXPECT_EQ(dopo.ripetizioni, 3);
    EXPECT_EQ(corpus::aggiorna_disegno({}, {"LP"}, 1).ripetizioni, 1);
    // A speaker is one code whatever its case: the file's spelling stays.
    prima.parlanti = std::vector<std::string>{"Mu"};
    // The case rule holds among the new codes too: LP is added first, so the later lp is dropped.
    EXPECT_EQ(corpus::aggiorna_disegno(prima, {"MU", "mu", "LP", "lp"}, 1).parlanti,
              (std::vector<std::string>{"Mu", "LP"}));
}

// Rewritten, the design file keeps what the user wrote in it.
TEST(Disegno, ARewriteKeepsTheCommentsAndOtherLines) {
    corpus::Disegno disegno;
    disegno.parlanti = {"PC", "LP"};
    disegno.ripetizioni = 2;
    // A setting line is replaced where it stands and a missing one is added at the end, so the
    // closing comment keeps its place above the new ripetizioni line.
    EXPECT_EQ(corpus::testo_disegno(disegno, "# studio di Anna\nparlanti PC\n\n# fine\n"),
              "# studio di Anna\nparlanti PC,LP\n\n# fine\nripetizioni 2\n");
    // "#parlanti XX" is a comment, not a setting, so it is kept and a real parlanti line is added.
    // The rewrite also drops the indent, turns CRLF into a line feed and ends the last line before
    // adding to it.
    EXPECT_EQ(corpus::testo_disegno(disegno, "  ripetizioni 1\r\n#parlanti XX"),
              "ripetizioni 2\n#parlanti XX\nparlanti PC,LP\n");
    const auto letto = corpus::leggi_testo_disegno(corpus::testo_disegno(disegno, "# c\n"));
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->parlanti, disegno.parlanti);
}

// An utterance exists through its .SIG file; label and spectrum files are attached to it. A label
// file without a signal goes to senza_segnale, and note.txt, whose name is no utterance, appears
// nowhere.
TEST(LetturaCorpus, OneReadingAnswersWhatTheToolsAsk) {
    TempDir dir;
    for (const char* nome : {"apa1LP.SIG", "apa1LP.KEY", "APA1LP.FFT", "apa2LP.SIG", "apa2lp.sig",
                             "apa3LP.KEY", "apa1BK.KEY", "apa1BK.SIG", "note.txt"}) {
        write_file(nome, "");
    }
    // A directory with a signal's name: it must not be listed among the utterances below.
    ASSERT_EQ(mkdir("ata1LP.SIG", 0755), 0);
    const auto lettura = corpus::LetturaCorpus::leggi(".");
    ASSERT_TRUE(lettura);
    std::vector<std::string> pronunce;
    for (const corpus::FilePronuncia& p : lettura->pronunce()) {
        pronunce.push_back(p.nome);
    }
    // The order is by character code, so upper case comes first and apa2LP precedes apa2lp. The
    // indices used below depend on it.
    EXPECT_EQ(pronunce, (std::vector<std::string>{"apa1BK", "apa1LP", "apa2LP", "apa2lp"}));
    // Files are matched without regard to case, yet keep their own names: APA1LP.FFT belongs to
    // apa1LP. A file that is absent is a null pointer, as the key of apa2LP shows.
    EXPECT_EQ(lettura->pronunce()[1].fft->name, "APA1LP.FFT");
    EXPECT_EQ(lettura->pronunce()[2].key, nullptr);
    // Two signals whose names differ only in case form one group of variants, although both are
    // listed as utterances.
    ASSERT_EQ(lettura->varianti().size(), 1u);
    EXPECT_EQ(lettura->varianti()[0][0]->name, "apa2LP.SIG");
    ASSERT_EQ(lettura->senza_segnale().size(), 1u);
    EXPECT_EQ(lettura->senza_segnale()[0]->name, "apa3LP.KEY");

    const corpus::Disegno predefinito;
    EXPECT_EQ(lettura->tipi(predefinito), (std::set<std::string>{"apa"}));
    const corpus::FuoriDisegno fuori = lettura->fuori_dal_disegno(predefinito);
    ASSERT_EQ(fuori.parlanti.size(), 1u);
    EXPECT_EQ(fuori.parlanti.at("LP"), 3u);  // apa1LP, apa2LP (in either case), apa3LP
    // The suggested list is not the whole design plus LP: it names BK, the one design speaker with
    // files here, and the speaker to add.
    EXPECT_EQ(corpus::nota_fuori_disegno(fuori, predefinito).value_or(""),
              "Fuori dal disegno (parlanti BK,OW,RY,FR,HT,JW, 3 ripetizioni): 3 pronunce del "
              "parlante LP; per includerle: --parlanti BK,LP o la riga 'parlanti' di "
              "disegno.txt.");
    corpus::Disegno lp;
    lp.parlanti = {"LP", "BK"};
    lp.ripetizioni = 2;
    // Now LP is in the design, so the only thing outside is apa3LP, counted as past the 2
    // repetitions and not under its speaker. The highest repetition found, 3, is what the design
    // would need.
    const corpus::FuoriDisegno oltre = lettura->fuori_dal_disegno(lp);
    EXPECT_TRUE(oltre.parlanti.empty());
    EXPECT_EQ(oltre.oltre_ripetizioni, 1u);
    EXPECT_EQ(oltre.ripetizione_massima, 3);
    // The second argument narrows the question to one type, so apa3LP no longer counts.
    EXPECT_TRUE(lettura->fuori_dal_disegno(lp, "ata").vuoto());
}

}  // namespace
