// The energy tool's run, through swapped streams: the pause after every
// 18th utterance, the stop at a failing utterance, the partial row it
// leaves and the closing line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "energia/esegui.hpp"
#include "support/test_support.hpp"
#include "support/utterance_fixture.hpp"

namespace {

using test_support::Capture;
using test_support::Input;
using test_support::read_file;
using test_support::TempDir;
using test_support::Utterance;

// Calls energia::esegui inside the test process and compares its complete console and table with
// text built from the number of utterances. scrivi_pronunce writes the input files, while console
// and tabella build the expected output; all three take their names from nome, so the k-th
// utterance is the same in each. Because the streams belong to the test, it can also look at what
// the run left unread.
const std::string& pausa = test_support::pause_prompt;
// Appended straight to a name by tabella, so it carries the separating tab in front and the line
// end behind.
const std::string livelli = "\t" + test_support::utterance_levels + "\r\n";

std::string nome(unsigned k) {
    // Room for u, the ten digits of the largest 32-bit number, AA and the terminator: 14
    // characters.
    char testo[16];
    std::snprintf(testo, sizeof testo, "u%03uAA", k);
    return testo;
}

void scrivi_pronunce(unsigned quante) {
    for (unsigned k = 1; k <= quante; ++k) {
        Utterance u;
        u.name = nome(k);
        u.write();
    }
}

std::string tabella(unsigned righe) {
    std::string testo = "NOME\r\n";
    for (unsigned k = 1; k <= righe; ++k) {
        testo += nome(k) + livelli;
    }
    return testo;
}

// The console of the k-th utterance, well formed.
std::string console(unsigned k) {
    const std::string n = nome(k);
    return "Lettura del file " + n + ".KEY \t\tPRONUNCIA NUMERO: " + std::to_string(k) +
           "\n0\t31\n31\t62\n62\t93\n93\t125\n0\t4000\n4000\t8000\n8000\t12000\n12000\t16000\n"
           "Fatto.\n\nLettura del file " +
           n + ".SIG \nNum. di frame: 150\tNum. di campioni: 19200\t\nFatto.\n\nLettura del file " +
           n + ".FFT \nFatto.\n\n";
}

std::int16_t esegui(const Input& in, const Capture& out) {
    // Given to the run so that its error stream goes nowhere else; its text is dropped and not
    // compared.
    Capture err;
    return energia::esegui(energia::Opzioni{}, {in.stream(), out.stream(), err.stream()});
}

TEST(EseguiEnergia, PausesAfterThe18thUtteranceTakingOneByte) {
    TempDir dir;
    scrivi_pronunce(19);
    // Two bytes for a single pause: the run takes a, and b must still be there for the read at the
    // end.
    Input in("ab");
    Capture out;
    EXPECT_EQ(esegui(in, out), 0);
    std::string atteso;
    for (unsigned k = 1; k <= 19; ++k) {
        // The pause text comes after the complete console of the 18th utterance, once in 19.
        atteso += console(k) + (k == 18 ? pausa : "");
    }
    EXPECT_EQ(out.text(), atteso + "Fine dell'elaborazione.");
    EXPECT_EQ(std::fgetc(in.stream()), 'b');
    EXPECT_EQ(read_file("Energie.txt"), tabella(19));
}

TEST(EseguiEnergia, AFailingUtteranceEndsTheRunWithItsMessage) {
    struct Caso {
        const char* file;
        std::string messaggio;  // after the fifth utterance's earlier lines
        std::string riga;       // what the table holds of the fifth row
    };
    const Caso casi[] = {
        {"u005AA.KEY", "Errore nell'apertura del file u005AA.KEY \n", ""},
        {"u005AA.FFT",
         console(5).substr(0, console(5).find("Lettura del file u005AA.FFT")) +
             "Errore nell'apertura del file u005AA.FFT \n",
         "u005AA\t76\t40\t81\t64\t84\t100\t"},
    };
    for (const Caso& caso : casi) {
        TempDir dir;
        scrivi_pronunce(6);
        unlink(caso.file);
        Input in("");
        Capture out;
        std::string prima;
        // The four utterances before the failing one print their full console; the sixth, though
        // written, must leave no trace.
        for (unsigned k = 1; k <= 4; ++k) {
            prima += console(k);
        }
        // The value the run returns, which the built program's caller sees as 255.
        EXPECT_EQ(esegui(in, out), -1) << caso.file;
        EXPECT_EQ(out.text(), prima + caso.messaggio) << caso.file;
        EXPECT_EQ(read_file("Energie.txt"), tabella(4) + caso.riga) << caso.file;
    }
}

}  // namespace
