// Bad usage of the built programs, one table per program (and per vcv
// subcommand): the arguments, the exit status and the first line of
// standard error, which names the reason. A refused call prints nothing on
// standard output, writes no file, and follows its reason with the usage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/lists.hpp"
#include "support/test_support.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_support::run_program;
using test_support::RunResult;
using test_support::TempDir;

// Runs the built command-line programs with arguments they must refuse, and compares exit status,
// standard error and side effects with tables of expected rows. Each UsoErrato test hands a list
// of Riga to controlla, which starts the program once per row in a TempDir of its own, so no row
// sees what another left. The Aiuto test goes the other way: comandi_di_vcv and opzioni_mostrate
// read names out of the help texts, and those names are passed back to vcv, whose parser must know
// them. Reasons are compared as exact text, so rewording a program's message means changing its
// rows here.
struct Riga {
    // An empty list runs the program bare; an empty string inside the list is an argument in its
    // own right, as in the "-o", "" rows.
    std::vector<std::string> argomenti;
    // 2 marks bad usage and makes controlla look for the usage text too; 1 is for a call whose
    // arguments are accepted but which finds nothing to work on.
    int stato;
    std::string prima_riga;  // of standard error
};

// Quotes each argument so that a failure message shows empty ones and those with spaces: {"-o",
// "", "a"} becomes " '-o' '' 'a'". The leading space separates the list from the program name put
// before it in the trace.
std::string unite(const std::vector<std::string>& argomenti) {
    std::string testo;
    for (const std::string& argomento : argomenti) {
        testo += " '" + argomento + "'";
    }
    return testo;
}

// Runs `programma` with each row's arguments in an empty directory, its
// answers "a p n" on standard input (never read by a refused call). `uso`,
// when not empty, is what stderr must hold in every row with status 2: the
// blank line after the reason and the usage heading.
void controlla(const std::string& programma, const std::string& uso,
               const std::vector<Riga>& righe) {
    for (const Riga& riga : righe) {
        // Names the program and its arguments in any failure below. The checks are EXPECT, not
        // ASSERT, so one wrong row does not hide the rows after it.
        SCOPED_TRACE(std::filesystem::path(programma).filename().string() + unite(riga.argomenti));
        TempDir dir;
        const RunResult run = run_program(programma, riga.argomenti, dir.path(), "a p n\n");
        EXPECT_EQ(run.status, riga.stato);
        // With no newline in the text, find gives npos and substr keeps it whole, so a one-line
        // message without a line end, or an empty stderr, is still compared.
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), riga.prima_riga);
        EXPECT_EQ(run.output, "");
        // A row with status 1 is not a usage error, so the usage is not asked of it.
        if (riga.stato == 2 && !uso.empty()) {
            EXPECT_THAT(run.errors, HasSubstr(uso)) << run.errors;
        }
        // Checked after the run, on the directory the program was started in: an output file or
        // folder created before the arguments were fully checked would fail the row here.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// Codes given to --parlanti are checked one by one after splitting at commas, and the reason
// quotes the code at fault: "BK,B!" names 'B!', and "BK,,OW" names the empty piece between the
// commas. Repetitions are tried just outside both ends of 1 to 9, with 0 and 10. An option missing
// its value gets the same reason as an unknown one.
TEST(UsoErrato, Durate) {
    const std::string opzione = "durate: opzione sconosciuta o senza valore: ";
    const std::string parlante = "durate: il codice di parlante ";
    const std::string tre = "durate: servono tre risposte: vocale, consonante e geminazione";
    controlla(DURATE_BIN, "\nUsa durate --help\n",
              {
                  {{"apa"}, 2, tre},
                  {{"a", "p"}, 2, tre},
                  {{"a", "p", "n", "x"}, 2, tre},
                  {{"-x"}, 2, opzione + "-x"},
                  {{"--help", "extra"}, 2, opzione + "--help"},
                  {{"--tutti", "a", "p", "n"}, 2, "durate: --tutti non vuole risposte"},
                  {{"--parlanti", "B"}, 2, parlante + "'B' non e' di due lettere o cifre"},
                  {{"--parlanti", "BK,B!"}, 2, parlante + "'B!' non e' di due lettere o cifre"},
                  {{"--parlanti", "BK,,OW"}, 2, parlante + "'' non e' di due lettere o cifre"},
                  {{"--parlanti", "BK,BK"}, 2, "durate: il parlante BK e' dato due volte"},
                  {{"--parlanti"}, 2, opzione + "--parlanti"},
                  {{"--ripetizioni", "0"}, 2, "durate: le ripetizioni vanno da 1 a 9, non '0'"},
                  {{"--ripetizioni", "10"}, 2, "durate: le ripetizioni vanno da 1 a 9, non '10'"},
                  {{"--ripetizioni", "x"}, 2, "durate: le ripetizioni vanno da 1 a 9, non 'x'"},
                  {{"--ripetizioni"}, 2, opzione + "--ripetizioni"},
                  {{"--senza-pausa"}, 2, opzione + "--senza-pausa"},  // energia's, not durate's
                  {{"-q"}, 2, opzione + "-q"},
              });
}

// In the --continua row the reason names "q", not the option, so --continua itself is accepted and
// takes no such value. The --parlanti and --ripetizioni rows carry values durate would accept,
// which shows that energia refuses the options themselves.
TEST(UsoErrato, Energia) {
    const std::string argomento = "energia: argomento non valido: ";
    controlla(ENERGIA_BIN, "\nUsa energia --help\n",
              {
                  {{"apa"}, 2, argomento + "apa"},
                  {{"-x"}, 2, argomento + "-x"},
                  {{"--help", "extra"}, 2, argomento + "--help"},
                  {{"--tutti"}, 2, argomento + "--tutti"},  // durate's, not energia's
                  {{"--continua", "q"}, 2, argomento + "q"},
                  {{"--parlanti", "BK"}, 2, argomento + "--parlanti"},
                  {{"--ripetizioni", "2"}, 2, argomento + "--ripetizioni"},
              });
}

#ifdef VCV_BIN

// The tests from here to the end of the conditional block, Mkcorpus included, are built only when
// VCV_BIN is defined. A near miss gets a suggestion, whether a letter is missing (verifca) or two
// are swapped (segmetna); a word close to no command gets none. help checks its COMANDO with the
// same reason as a direct call.
TEST(UsoErrato, Vcv) {
    controlla(VCV_BIN, "\nUsa vcv --help\n",
              {
                  {{}, 2, "vcv: manca il COMANDO"},
                  {{"sconosciuto"}, 2, "vcv: comando sconosciuto: sconosciuto"},
                  {{"verifca"}, 2, "vcv: comando sconosciuto: verifca (forse verifica?)"},
                  {{"segmetna"}, 2, "vcv: comando sconosciuto: segmetna (forse segmenta?)"},
                  {{"help", "importa", "x"}, 2, "vcv: help vuole un solo COMANDO"},
                  {{"help", "sconosciuto"}, 2, "vcv: comando sconosciuto: sconosciuto"},
              });
}

// No a.wav exists in the row's directory, yet the expected reasons are about the options, so these
// must be checked before the sound file is looked for. "-1" and "-0.5" after an option count as
// its value, not as another option, and "1e15" is read as a number and then refused by the range.
// An unknown name is reported before a missing value: "--parola" at the end gets a suggestion,
// while the known "--livello" is told its value is missing.
TEST(UsoErrato, VcvImporta) {
    const std::string valore = "vcv importa: valore non valido per ";
    controlla(
        VCV_BIN, "\nUsa vcv importa --help\n",
        {
            {{"importa"}, 2, "vcv importa: manca il file sonoro o la cartella da importare"},
            {{"importa", "--margine", "-1", "a.wav"},
             2,
             "vcv importa: il margine va da 0 a 60 secondi, non '-1'"},
            {{"importa", "--margine", "x", "a.wav"},
             2,
             "vcv importa: il margine va da 0 a 60 secondi, non 'x'"},
            {{"importa", "--margine", "1e15", "a.wav"},
             2,
             "vcv importa: il margine va da 0 a 60 secondi, non '1e15'"},
            {{"importa", "--tolleranza", "-0.5", "a.wav"},
             2,
             "vcv importa: la tolleranza va da 0 a 60 secondi, non '-0.5'"},
            {{"importa", "--canale", "0", "a.wav"},
             2,
             valore + "--canale: '0' (un numero intero da 1 a 1024)"},
            {{"importa", "--lavori", "100000", "a.wav"},
             2,
             valore + "--lavori: '100000' (un numero intero da 1 a 1024)"},
            {{"importa", "--mp3", "wav", "a.wav"}, 2, valore + "--mp3: 'wav' (praat o sorgente)"},
            {{"importa", "--parlante", "Carla", "--parole", "w", "--tipi", "apa", "a.wav"},
             2,
             "vcv importa: il codice di parlante 'Carla' non e' di due lettere o cifre"},
            {{"importa", "--parole", "w", "a.wav"},
             2,
             "vcv importa: una sessione vuole insieme --parole, --parlante e --tipi"},
            {{"importa", "--tipi", "a/b", "--parole", "w", "--parlante", "BK", "a.wav"},
             2,
             valore + "--tipi: 'a/b'"},
            {{"importa", "-o", "/dev/null", "a.wav"},
             2,
             "vcv importa: la cartella di uscita /dev/null non e' una cartella"},
            {{"importa", "--sconosciuta", "x", "a.wav"},
             2,
             "vcv importa: opzione sconosciuta --sconosciuta"},
            {{"importa", "--livelo", "phones", "a.wav"},
             2,
             "vcv importa: opzione sconosciuta --livelo (forse --livello?)"},
            {{"importa", "--parola"},
             2,
             "vcv importa: opzione sconosciuta --parola (forse --parole?)"},
            {{"importa", "--livello"}, 2, "vcv importa: manca il valore di --livello"},
            {{"importa", "--sovrascirvi", "a.wav"},
             2,
             "vcv importa: opzione sconosciuta --sovrascirvi (forse --sovrascrivi?)"},
        });
}

// /dev/null exists but is not a directory, so it tests an output path that cannot be used as a
// folder, without the test having to create one. An -o with nothing after it is refused by its own
// name.
TEST(UsoErrato, VcvEsporta) {
    controlla(VCV_BIN, "\nUsa vcv esporta --help\n",
              {
                  {{"esporta", "-x"}, 2, "vcv esporta: argomento non valido: -x"},
                  {{"esporta", "-o"}, 2, "vcv esporta: argomento non valido: -o"},
                  {{"esporta", "-o", "/dev/null", "a"},
                   2,
                   "vcv esporta: la cartella di uscita /dev/null non e' una cartella"},
              });
}

// The first "." is a valid folder, so the row with two of them is refused for the second alone:
// verifica takes one folder at most. nessuna_cartella is missing because each row starts in an
// empty directory.
TEST(UsoErrato, VcvVerifica) {
    const std::string argomento = "vcv verifica: argomento non valido: ";
    controlla(VCV_BIN, "\nUsa vcv verifica --help\n",
              {
                  {{"verifica", "--parlanti", "B"},
                   2,
                   "vcv verifica: il codice di parlante 'B' non e' di due lettere o cifre"},
                  {{"verifica", "--parlanti", "BK,BK"},
                   2,
                   "vcv verifica: il parlante BK e' dato due volte"},
                  {{"verifica", "--ripetizioni", "0"},
                   2,
                   "vcv verifica: le ripetizioni vanno da 1 a 9, non '0'"},
                  {{"verifica", "--ripetizioni", "10"},
                   2,
                   "vcv verifica: le ripetizioni vanno da 1 a 9, non '10'"},
                  {{"verifica", "nessuna_cartella"},
                   2,
                   "vcv verifica: la cartella nessuna_cartella non esiste"},
                  {{"verifica", ".", "."}, 2, argomento + "."},
                  {{"verifica", "--x"}, 2, argomento + "--x"},
              });
}

// The subcommands vcv's help lists, each on its own line.
std::vector<std::string> comandi_di_vcv() {
    std::vector<std::string> comandi;
    const std::string aiuto = run_program(VCV_BIN, {"--help"}, ".", "").output;
    for (const std::string& riga : platform::split(aiuto, '\n')) {
        // The search starts at 2 to pass over the indent. For "  importa   testo" it gives 9, the
        // end of the name, and substr(2, 7) below yields "importa".
        const std::size_t fine = riga.find("  ", 2);
        // The first single space must also be the start of the double one, so indented prose such
        // as "  una frase  qui" is not taken for a command. A line of just two spaces is harmless:
        // riga[2] is then the string's terminating null, which is no lower-case letter.
        if (riga.starts_with("  ") && riga[2] >= 'a' && riga[2] <= 'z' &&
            fine != std::string::npos && riga.find(' ', 2) == fine) {
            comandi.push_back(riga.substr(2, fine - 2));
        }
    }
    return comandi;
}

// The options a help shows at the start of its lines: "--livello" of
// "  --livello NOME   ...", and whether a value follows.
std::vector<std::pair<std::string, bool>> opzioni_mostrate(const std::string& aiuto) {
    std::vector<std::pair<std::string, bool>> opzioni;
    for (const std::string& riga : platform::split(aiuto, '\n')) {
        // The help line is left out because its name would be cut at the first space, as "-h,",
        // which is not an option.
        if (!riga.starts_with("  -") || riga.starts_with("  -h, --help")) {
            continue;
        }
        const std::size_t fine = riga.find(' ', 2);
        // One space before the next word means a value follows; two or more lead to the
        // description. In "  --livello NOME" the space is at 11 and 'N' at 12, so the result is
        // true. An option alone on its line has no value, and substr then takes the rest of the
        // line.
        const bool valore =
            fine != std::string::npos && fine + 1 < riga.size() && riga[fine + 1] != ' ';
        opzioni.emplace_back(riga.substr(2, fine - 2), valore);
    }
    return opzioni;
}

TEST(Aiuto, EachSubcommandsHelpShowsTheOptionsItsParserTakes) {
    const std::vector<std::string> comandi = comandi_di_vcv();
    // Guards the loop below: if the layout of vcv's help changed and no name were found, the loop
    // would pass without testing anything. A new subcommand means raising this number.
    ASSERT_EQ(comandi.size(), 8u);
    for (const std::string& comando : comandi) {
        SCOPED_TRACE(comando);
        TempDir dir;
        const RunResult aiuto = run_program(VCV_BIN, {comando, "--help"}, dir.path(), "");
        EXPECT_EQ(aiuto.status, 0);
        EXPECT_TRUE(aiuto.output.starts_with("Uso: vcv " + comando + " ")) << aiuto.output;
        EXPECT_THAT(aiuto.output, HasSubstr("\nStato di uscita: 0 "));
        const RunResult chiesto = run_program(VCV_BIN, {"help", comando}, dir.path(), "");
        EXPECT_EQ(chiesto.status, 0);
        EXPECT_EQ(chiesto.output, aiuto.output);  // vcv help CMD is vcv CMD --help
        const std::vector<std::pair<std::string, bool>> opzioni = opzioni_mostrate(aiuto.output);
        EXPECT_FALSE(opzioni.empty());
        for (const auto& [opzione, valore] : opzioni) {
            std::vector<std::string> riga = {comando, opzione};
            // The "x" keeps an option from being refused merely for lacking its value. It may well
            // be a wrong value, or the call may lack other arguments, so the status is not
            // checked, only that the option is not called unknown or invalid.
            if (valore) {
                riga.push_back("x");
            }
            const RunResult run = run_program(VCV_BIN, riga, dir.path(), "");
            // The stem covers both "sconosciuta" and "sconosciuto", whichever noun the message
            // uses.
            EXPECT_THAT(run.errors, Not(HasSubstr("sconosciut"))) << opzione << run.errors;
            EXPECT_THAT(run.errors, Not(HasSubstr("argomento non valido: " + opzione)))
                << opzione << run.errors;
        }
    }
}

// One NOME is accepted and the second is refused by name. An empty file name after -o counts as a
// missing one, and the reason names the option rather than the empty text, which would leave
// nothing to read.
TEST(UsoErrato, VcvMostra) {
    const std::string argomento = "vcv mostra: argomento non valido: ";
    controlla(VCV_BIN, "\nUsa vcv mostra --help\n",
              {
                  {{"mostra"}, 2, "vcv mostra: manca il NOME della pronuncia"},
                  {{"mostra", "a", "b"}, 2, argomento + "b"},
                  {{"mostra", "-o"}, 2, argomento + "-o"},
                  {{"mostra", "-o", "", "a"}, 2, argomento + "-o"},  // no file to write
                  {{"mostra", "-x", "a"}, 2, argomento + "-x"},
              });
}

// With "a" and "b", neither of which exists, the reason is the extra argument and not the missing
// folder, so the arguments are counted before the folder is looked up.
TEST(UsoErrato, VcvRiepilogo) {
    const std::string argomento = "vcv riepilogo: argomento non valido: ";
    controlla(VCV_BIN, "\nUsa vcv riepilogo --help\n",
              {
                  // Not bad usage: the empty directory holds no table.
                  {{"riepilogo"}, 1, "vcv riepilogo: nessuna tabella (*.DUR o Energie.txt) in ."},
                  {{"riepilogo", "--ripetizioni", "0"},
                   2,
                   "vcv riepilogo: le ripetizioni vanno da 1 a 9, non '0'"},
                  {{"riepilogo", "--parlanti", "B"},
                   2,
                   "vcv riepilogo: il codice di parlante 'B' non e' di due lettere o cifre"},
                  {{"riepilogo", "-o", "/dev/null"},
                   2,
                   "vcv riepilogo: la cartella di uscita /dev/null non e' una cartella"},
                  {{"riepilogo", "nessuna"}, 2, "vcv riepilogo: la cartella nessuna non esiste"},
                  {{"riepilogo", "a", "b"}, 2, argomento + "b"},
                  {{"riepilogo", "--x"}, 2, argomento + "--x"},
                  {{"riepilogo", "-o", ""}, 2, argomento + "-o"},
              });
}

// "x" is the folder to create, and controlla finds the directory still empty, so a refusal must
// come before anything is made. Of the two misspelt options "--tpii" is near enough to --tipi for
// a suggestion and "--types" is not.
TEST(UsoErrato, Mkcorpus) {
    const std::string valore = "mkcorpus: valore non valido per ";
    controlla(
        MKCORPUS_BIN, "\nUsa mkcorpus --help\n",
        {
            {{"--tipi", "apo", "x"}, 2, "mkcorpus: tipo di pronuncia sconosciuto: 'apo'"},
            {{"--quante", "0", "x"}, 2, valore + "--quante: '0'"},
            {{"--quante", "-3", "x"}, 2, valore + "--quante: '-3'"},
            {{"--canali", "9", "x"}, 2, valore + "--canali: '9'"},
            {{"--registrazioni", "tutte", "x"}, 2, valore + "--registrazioni: 'tutte'"},
            {{"--bogus", "x"}, 2, "mkcorpus: argomento non valido: --bogus"},
            {{"--tpii", "apa", "x"}, 2, "mkcorpus: argomento non valido: --tpii (forse --tipi?)"},
            {{"--types", "apa", "x"}, 2, "mkcorpus: argomento non valido: --types"},
            {{"--seme"}, 2, "mkcorpus: manca il valore di --seme"},
            {{"x", "y"}, 2, "mkcorpus: argomento non valido: y"},
            {{}, 2, "mkcorpus: manca la CARTELLA"},
        });
}

#endif  // VCV_BIN

}  // namespace
