// The label file (.KEY) of one utterance, read and written: two blocks,
// each a heading line and four boundary-pair lines.
//
//   line 1      heading of the frame block
//   lines 2-5   frame block, pairs 0 to 3 (frame numbers; a frame is 128 samples)
//   line 6      heading of the sample block
//   lines 7-10  sample block, pairs 0 to 3 (sample numbers, 0.1 ms each)
//   line 11...  not read
//
// Pairs 1, 2 and 3 mark the first vowel, the consonant and the second vowel.
// A pair is two unsigned decimal numbers, start and end, each kept as an
// unsigned 16-bit value.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/directory.hpp"
#include "platform/input_file.hpp"
#include "platform/result.hpp"
#include "pronuncia/lettura_testo.hpp"

namespace pronuncia {

struct Coppia {
    std::uint16_t inizio = 0;  // start of the segment
    std::uint16_t fine = 0;    // end of the segment
};

// White space as the number conversion and the operator's answers pass over
// it: the bytes 9 to 13 (tab, line feed, vertical tab, form feed, carriage
// return) and 32 (blank). Bytes 128 to 255 are not white space.
bool spazio_bianco(int byte);

// Consumes bytes up to and including the next line feed. False when the data
// ends before a line feed was found.
bool salta_riga(LetturaTesto& testo);

// Converts one number as "%u" does: white space (bytes 9 to 13 and 32, line
// feeds included) is passed over, one sign may stand before the digits, the
// digits accumulate in unsigned 32-bit arithmetic, a minus sign negates, and
// the low 16 bits are the result. The byte after the digits is pushed back.
// False, with nothing stored, when no digit stands where the number should be.
// Either way the conversion is reported to the reading's observer, if any.
bool converti_numero(LetturaTesto& testo, std::uint16_t& valore);

// Reads one boundary pair: the start, then (when the start was converted) the
// end, then the rest of the line. True when both numbers were converted; a
// value that was not converted keeps what it held.
bool leggi_coppia(LetturaTesto& testo, std::uint16_t& inizio, std::uint16_t& fine);

// The durations tool's reading: skips lines 1 to 7, then reads the sample
// block's pairs 1, 2 and 3 (the two vowels and the consonant between them).
// False when the data ends before the seven lines are skipped, or when one of
// the six numbers cannot be converted. A missing line feed after the last
// number is accepted.
bool leggi_segmenti(LetturaTesto& testo, std::array<Coppia, 3>& segmenti);

// The energy tool's copy of a label file: [block][pair], the frame block
// first, then the sample block.
using SegmentiMat = std::array<std::array<Coppia, 4>, 2>;
inline constexpr std::size_t frames = 0;    // index of the frame block
inline constexpr std::size_t campioni = 1;  // index of the sample block

// Both blocks, each a heading line and four pairs, into `segmenti_mat`; each
// pair is printed as "%u\t%u\n" on `eco` as it is read, unless `eco` is
// null. False when the data ends before all 16 numbers, or one is not a
// number; the pairs read until then are stored.
bool leggi_blocchi(LetturaTesto& testo, SegmentiMat& segmenti_mat, std::FILE* eco);

// How a reading of both blocks went: 0 when it was read.
enum class EsitoKey : std::int16_t {
    letto = 0,     // all 16 numbers were read
    non_apribile,  // the file can't be opened, or is not a regular file
    non_valido,    // it ends before all 16 numbers, or one is not a number
};

// The reason in Italian, as the energy tool's summary prints it.
const char* descrivi(EsitoKey esito);

// Reads both blocks of the label file `nome_file_key` in `cartella` into
// `segmenti_mat`, printing on `eco` (nothing when it is null), once the
// file is open,
//   "Lettura del file %s \t\tPRONUNCIA NUMERO: %d\n"   with the name and `cont`,
//   "%u\t%u\n" for every pair as it is read, then "Fatto.\n\n" when all are.
// A missing line feed after the last number is accepted. Unless the file
// was read, `segmenti_mat` keeps what it held.
EsitoKey leggi_key(const platform::Directory& cartella, const std::string& nome_file_key,
                   std::uint16_t cont, SegmentiMat& segmenti_mat, std::FILE* eco);

// The most of a label file that vcv reads where it checks, draws or
// tabulates an utterance (vcv verifica, vcv mostra, vcv tabella): far more
// than the ten lines the tools read, so that a file is read in full unless
// something else follows them, and never a file of any length held whole.
inline constexpr std::size_t byte_etichetta_massimi = 64 * 1024;

// The first byte_etichetta_massimi bytes of the label file `nome` of
// `cartella` at most, as stored; nothing when it cannot be opened or is not
// a regular file.
std::optional<platform::Bytes> byte_etichetta(const platform::Directory& cartella,
                                              const std::string& nome);

// Both blocks read as leggi_key reads them, from byte_etichetta's bytes.
struct KeyLimitato {
    EsitoKey esito = EsitoKey::non_apribile;
    bool oltre = false;  // not read: its ten lines do not end within the bytes read
};
KeyLimitato leggi_key_limitato(const platform::Directory& cartella, const std::string& nome,
                               SegmentiMat& segmenti_mat);

// The energy tool's reading: leggi_key, after one of these messages on
// `out` when the file is not read:
//   "Errore nell'apertura del file %s \n"   the file can't be opened
//   "Errore nella lettura del file %s \n"   it ends before all 16 numbers are
//                                           read, or one is not a number
EsitoKey carica_key(const platform::Directory& cartella, const std::string& nome_file_key,
                    std::uint16_t cont, SegmentiMat& segmenti_mat, std::FILE* out, std::FILE* eco);

// Whether the sample block's V1, C and V2 (pairs 1 to 3, lines 8 to 10 of
// `nome_file_key`) are segments of a signal of `campioni` samples: each
// ends after it starts, starts no earlier than the one before ends, and ends
// within the signal. Otherwise the reason, as "NAME.KEY:9: il segmento C
// finisce oltre il segnale (4000 campioni)".
platform::Status segmenti_nel_segnale(const std::string& nome_file_key,
                                      const SegmentiMat& segmenti_mat, std::size_t campioni);

// Pair 0 (before the first vowel), then the first vowel, the consonant and
// the second vowel, in samples.
using Confini = std::array<Coppia, 4>;

// The text of a label file: ten CR LF lines, the heading of the frame block,
// the frame pairs (the sample pairs divided by 128, integer division), the
// heading of the sample block and the sample pairs, start and end separated
// by a tab.
std::string file_etichetta(const std::string& intestazione_frame,
                           const std::string& intestazione_campioni, const Confini& campioni);

}  // namespace pronuncia
