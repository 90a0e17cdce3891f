#!/usr/bin/env bash
# VCV words said by Festival's two Italian diphone voices, for measuring an
# automatic segmenter on speech other than Praat's: a development set
# (sviluppo: voice pc, male) and a held-out set (riserva: voice lp,
# female; never used for tuning), each with the 27 types of
# bench/corpus_praat.py at four repetitions, each repetition with its own
# Duration_Stretch (1.0, 1.3, 0.85, 1.6) and its own F0 (the voice's
# intonation targets times 1.0, 0.8, 1.2, 0.9). Then the copies of
# bench/condizioni.py for both sets (stanza, tosse, ... for sviluppo;
# riserva_stanza, riserva_tosse, ... for riserva), and femminile: sviluppo
# made a woman's voice by Praat's Change gender (bench/voce_femminile.praat),
# for developing on a voice like the held-out one, and its copy with a
# cough (femminile_tosse). Layout as the Praat
# corpus: NAME.wav (NAME = type, repetition, PC or LP: apa1PC.wav),
# NAME.TextGrid (tier "phones": "", V1, C, V2, "" at the reference times;
# tier "sintesi": Festival's segments) and riferimento.csv per set.
#
# Festival's phones come from the Segment relation; V1 is the first vowel,
# C every consonant segment between, V2 the last vowel (geminates are two
# segments). The reference follows the conventions of bench/corpus_praat.sh
# (V1 from its first glottal period; V1/C at the closure or constriction;
# C/V2 at V2's first period, burst and aspiration in C; V2 to its last
# period). Festival's labels follow the voices' builders instead, so each
# boundary is checked on the clean signal:
#   - V1 start: the first sample of the vowel band (200-1500 Hz) within
#     25 dB of V1's peak that lies in a periodic stretch (the voices'
#     leading silence carries a noise about 30 dB down); set apart when
#     the energy onset (from where the band stays within 25 dB of the peak,
#     with no gap of 20 ms, up to that sample) is more than 10 ms earlier:
#     the periodicity test waits for steady periods after irregular pulses;
#   - V1/C of stops, fricatives and the affricate: where the vowel band
#     falls 20 dB below V1's peak for 20 ms;
#   - C/V2 of those: the first periodic sample within 20 dB of V2's peak
#     after the closure (a burst is not periodic; a voice bar is weaker);
#     Festival's time kept when within 5 ms ("sintesi"), set apart when the
#     landmark is more than 30 ms from it;
#   - V1/C and C/V2 of nasals, laterals and trills: the steepest fall or
#     rise of the 800-3000 Hz band within 25 ms of Festival's time; kept
#     when within 5 ms, moved when the change is 6 dB or more, apart
#     otherwise;
#   - V2 end: the last periodic sample before the vowel band falls 20 dB
#     below V2's peak for 20 ms (the voices fade out in a weak buzz for up
#     to 100 ms after the vowel: that is not V2).
# A boundary none of these finds is "apart", scored separately.
#
# Usage: bench/corpus_festival.sh [OUTPUT]    # default bench/dati/festival
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_packages "command -v festival:festival" "command -v praat:praat" \
    "test -d /usr/share/festival/voices/italian/pc_diphone:festvox-itapc16k" \
    "test -d /usr/share/festival/voices/italian/lp_diphone:festvox-italp16k" \
    "command -v lame:lame" \
    "/usr/bin/python3 -c 'import numpy':python3-numpy" \
    "/usr/bin/python3 -c 'import soundfile':python3-soundfile" \
    "/usr/bin/python3 -c 'import scipy':python3-scipy"
# Absolute: Praat reads a script's paths from the script's own folder.
output=$(realpath -m "${1:-$root/bench/dati/festival}")
make_work
start=$(date +%s)

echo "Planning the words"
/usr/bin/python3 "$root/bench/corpus_festival.py" piano "$work/piano.tsv"
mkdir "$work/grezzi"
/usr/bin/python3 "$root/bench/corpus_festival.py" scheme "$work/piano.tsv" "$work/grezzi" "$work/sintesi.scm"
echo "Synthesizing $(($(wc -l <"$work/piano.tsv") - 1)) words with Festival"
festival -b "$work/sintesi.scm" >"$work/festival.log" 2>&1 || { cat "$work/festival.log" >&2; exit 1; }

echo "Placing the boundaries and writing $output"
rm -rf "$output"
mkdir -p "$output"
/usr/bin/python3 "$root/bench/corpus_festival.py" costruisci "$work/piano.tsv" "$work/grezzi" "$output"
synthesized=$(date +%s)

echo "Writing the copies under recording conditions"
write_conditions "$output"
# The development voice made a woman's (femminile): the held-out voice is a
# woman's, and a method fit to one man's voice fails on it. The reference
# is the development set's, its times kept by the resynthesis.
mkdir "$output/femminile"
praat --run "$root/bench/voce_femminile.praat" "$output/sviluppo" "$output/femminile" \
    >"$work/femminile.log" 2>&1 || { cat "$work/femminile.log" >&2; exit 1; }
cp "$output/sviluppo/"*.TextGrid "$output/femminile/"
/usr/bin/python3 "$root/bench/corpus_festival.py" copia "$output/sviluppo" "$output/femminile"
# A cough beside her words: its voice is as high as hers.
/usr/bin/python3 "$root/bench/condizioni.py" "$output/femminile" "$output" tosse
count_words "$output"
echo "Synthesis and references in $((synthesized - start)) s, copies in $(($(date +%s) - synthesized)) s"
