#!/usr/bin/env bash
# Synthetic VCV words for measuring an automatic segmenter, made with
# Praat's Italian speech synthesizer: a development set (sviluppo), a
# held-out set (riserva: voices and speaking rates that sviluppo never
# uses) and degraded copies of each (white and speech-shaped noise at 30 and
# 20 dB SNR, a DC offset, a 50 Hz hum: rumore_bianco_30 and so on for
# sviluppo, riserva_rumore_bianco_30 and so on for riserva), and the copies
# of bench/condizioni.py under recording conditions (room noise, a click, a
# cough, pre-voicing, a breathy or creaky V2 tail, low levels, reverberation,
# telephone band, MP3, long silences: stanza, tosse and so on for sviluppo,
# riserva_stanza and so on for riserva). Every word is NAME.wav with
# NAME.TextGrid (tier "phones": "", V1, C, V2, ""; tier "sintesi": the
# synthesizer's phonemes) and each set has riferimento.csv with the
# synthesizer's and the reference times of the four boundaries.
#
# Reference conventions:
#   - V1 begins at the first glottal period of the word;
#   - V1/C is the end of the last period with vowel formant structure, at
#     the closure or constriction;
#   - C/V2 is the first period of V2, so a stop's burst and aspiration
#     belong to C;
#   - V2 ends at its last period.
# The synthesizer's phoneme times do not follow them everywhere: for stops
# and the affricate it counts most of the closure as V1. So the reference is
# placed on the clean signal, before any degradation (the degraded copies
# share it): V1 start and V2 end where the word's amplitude first rises
# above and last falls below 40 dB under its peak; V1/C of stops,
# fricatives and the affricate at the last sample before the first-formant
# band (200-1500 Hz) stays 20 dB or more below the vowel's peak for at
# least 20 ms. C/V2, and V1/C of nasals, laterals and trills, keep the
# synthesizer's time when that detector confirms it within 4 ms (status
# "sintesi"), and are marked "apart" otherwise, to be scored separately:
# there the signal gives no landmark that detector finds reliably.
#
# Usage: bench/corpus_praat.sh [OUTPUT]    # default bench/dati/praat
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_packages "command -v praat:praat" \
    "/usr/bin/python3 -c 'import numpy':python3-numpy" \
    "/usr/bin/python3 -c 'import soundfile':python3-soundfile" \
    "/usr/bin/python3 -c 'import scipy':python3-scipy" \
    "command -v lame:lame"
output=${1:-$root/bench/dati/praat}
make_work
start=$(date +%s)

echo "Planning the words"
/usr/bin/python3 "$root/bench/corpus_praat.py" piano "$work/piano.tsv"
mkdir "$work/grezzi"
echo "Synthesizing $(($(wc -l <"$work/piano.tsv") - 1)) words with Praat"
praat --run "$root/bench/corpus_praat.praat" "$work/piano.tsv" "$work/grezzi"

echo "Placing the boundaries and writing $output"
rm -rf "$output"
mkdir -p "$output"
/usr/bin/python3 "$root/bench/corpus_praat.py" costruisci "$work/piano.tsv" "$work/grezzi" "$output"

echo "Writing the copies under recording conditions"
write_conditions "$output"
count_words "$output"
echo "Done in $(($(date +%s) - start)) s"
