// Sound files in every format libsndfile reads, brought to the corpus's
// form: one channel at 10 kHz, signed 16-bit samples; and 10 kHz samples
// written back as WAV. Resampling is soxr's, at very high quality. Everything streams: a recording
// is read in blocks, so an hour-long session needs no more memory than the stretches taken from it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/result.hpp"
#include "pronuncia/formato.hpp"

namespace suono {

inline constexpr int frequenza_corpus = pronuncia::frequenza_hz;

struct Info {
    int frequenza = 0;  // Hz
    int canali = 0;
    std::int64_t frame = 0;  // samples per channel
    // The header promises more audio than the file holds (libsndfile reads
    // what is there): a copy cut short.
    bool troncato = false;
};

// The time an MP3 recording is read in. An MP3 made from a recording starts
// with the encoder's delay and the decoder's; Praat shows part of them,
// libsndfile takes them away, and nothing in the file says which of the two
// times a TextGrid was made on.
enum class TempoMp3 {
    rifiuta,  // an MP3 is refused, with why and the two ways to read it
    // The same for a TextGrid yet to be made (vcv segmenta): the two times
    // it can be written in.
    rifiuta_da_segmentare,
    praat,     // the time Praat shows the MP3 in: what a TextGrid made on it in Praat fits
    sorgente,  // the time of the recording the MP3 was made from, its encoder's delay removed
};

// The header of a sound file, or why it cannot be read (in Italian). The
// frames of an MP3 are those of its time `mp3`.
platform::Result<Info> leggi_info(const std::string& percorso, TempoMp3 mp3);

// What is said of a file cut short (Info::troncato) whose `secondi` of audio
// are used all the same.
std::string nota_troncato(double secondi);

// How many 10 kHz samples the file gives: frame · 10000 / frequenza,
// rounded down.
std::int64_t campioni_corpus(const Info& info);

// True when `estensione` (without the dot, any case) is one libsndfile
// reads as a sound file.
bool estensione_suono(const std::string& estensione);

// A stretch of the 10 kHz signal: samples inizio to fine - 1.
struct Tratto {
    std::int64_t inizio = 0;
    std::int64_t fine = 0;
};

// The channels a signal of several is made of, when no channel is asked
// for: the average of those that are not digital silence throughout.
struct Canali {
    int canali = 1;         // in the file
    std::vector<int> muti;  // those of digital silence, left out (1 to canali)
    int forte = 0;          // the strongest channel, when the file has several
    int debole = 0;         // a channel more than 20 dB under it; 0 when none is
    double sotto_db = 0.0;  // how far under the strongest `debole` is, in dB
};

// How far under the strongest channel a weaker one is worth a note.
inline constexpr double canale_debole_db = 20.0;

// Which channels of a file make its signal, from each one's energy: the
// silent ones, the strongest, and one far under it.
Canali canali_da(const std::vector<double>& energie);

// The channels averaged: every one but those of digital silence, or every
// one when all are silent.
std::vector<bool> canali_presi(const Canali& canali);

// What a report line says of `canali`: the channels taken when some are
// silent ("canale 1 (il canale 2 e' silenzio digitale)"), and a channel far
// weaker than the strongest with the option that takes the strongest alone.
// Nothing when there is nothing to say.
std::optional<std::string> nota_canali(const Canali& canali);

struct Estratto {
    std::vector<std::int16_t> campioni;
    Canali canali;  // the file's, the same for every stretch
};

// How finely a recording is brought to 10 kHz: `corpus` for the samples the
// corpus keeps, at soxr's very high quality (28 bits); `analisi` for samples
// only analysed and never kept, at its high quality (20 bits), which costs
// less. Both pass the same band, 0 to 4.56 kHz; in it their gains differ by
// 0.02 dB at most.
enum class Precisione { corpus, analisi };

// Reads the file once, from start to end, and hands each stretch of
// `tratti` (sorted by start, within the file's campioni_corpus samples) to
// `consegna` with its index, in order, as soon as it and every stretch
// before it are complete: only the stretches under way are held in memory. An MP3 is read in its
// time `mp3`, as leggi_info counts its frames. The signal is the
// average of the channels, or channel `canale` (1 to the number of channels) when it is not 0;
// a channel of digital silence throughout is left out of the average (the file is read through
// once more to tell, and the stretches say which channels were taken);
// resampled to 10 kHz at `precisione` unless it is at 10 kHz already; scaled so that full scale is
// ±32768, rounded to the nearest integer and clipped. A 16-bit file at 10 kHz with one channel is
// so copied sample for sample. A file of floating-point samples is first read through for NaN and
// infinities, and refused, with their count and before any stretch is handed over, when it holds
// any. Gives why the file could not be read, if it could not.
platform::Status estrai(const std::string& percorso, int canale, TempoMp3 mp3,
                        Precisione precisione, const std::vector<Tratto>& tratti,
                        const std::function<void(std::size_t, Estratto&&)>& consegna);

// The bytes of a 10 kHz, one-channel, 16-bit PCM WAV file holding
// `campioni` unchanged, made in memory, so that it is written to disk like
// any other file (platform::write_file).
platform::Result<std::string> wav_corpus(std::span<const std::int16_t> campioni);

// A sample of full scale ±1 as a 16-bit sample: times 32768, rounded to the
// nearest integer and clipped to full scale (how many samples stand at full
// scale is pronuncia::campioni_al_fondo_scala's to tell).
std::int16_t a_campione(double valore);

}  // namespace suono
