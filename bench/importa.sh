#!/usr/bin/env bash
# Speed and memory of vcv importa, set against the floor of reading the same
# bytes (cat) and against the same import scripted in Python (bench/importa.py:
# soundfile, scipy's resample_poly, numpy's FFT).
#   - N1 and N2 recordings in one folder from mkcorpus --registrazioni
#     pronunce, which cycles through WAV, FLAC and AIFF, 16, 22.05, 44.1 and
#     48 kHz, mono and stereo (all 24 mixes, 16-bit). vcv importa is given
#     them both ways: as the folder, and as every sound file by name.
#     importa.py takes a folder only. Then how each time grows from N1 to N2;
#   - one speaker's 44.1 kHz stereo session of about 5 and of about 15
#     minutes, to show that its memory is bounded by the utterances, not by
#     the length of the recording.
# Every run is stopped after $BENCH_CAP seconds (default 300).
# Usage: bench/importa.sh [N1 [N2]]     (default N1 = 1000, N2 = 10000)
set -euo pipefail
N1=${1:-1000}
N2=${2:-10000}
source "$(dirname "$0")/common.sh"
need_vcv_packages
need_packages "test -x /usr/bin/time:time" \
    "/usr/bin/python3 -c 'import soundfile':python3-soundfile" \
    "/usr/bin/python3 -c 'import scipy':python3-scipy"
build_project
make_work

audio_seconds() {  # seconds of audio in the sound files of a directory
    /usr/bin/python3 -c '
import os, sys, soundfile as sf
print(sum(sf.info(os.path.join(sys.argv[1], f)).duration for f in os.listdir(sys.argv[1])
          if f.endswith((".wav", ".flac", ".aiff"))))' "$1"
}
audio_seconds_of() {  # seconds of audio of one sound file
    /usr/bin/python3 -c 'import sys, soundfile as sf; print(sf.info(sys.argv[1]).duration)' "$1"
}

ways=(folder names python)
declare -A label=([folder]="vcv importa DIR" [names]="vcv importa SOUND..."
    [python]="importa.py DIR")
declare -A secs mib  # by "way n"

# Times every way of importing n recordings and prints them.
measure_size() {
    local n=$1 src=$work/rec-$1 out=$work/out
    "$bin/mkcorpus" --registrazioni pronunce --quante "$n" "$src" >/dev/null
    warm "$src"
    local audio
    audio=$(audio_seconds "$src")
    (cd "$src" && ls >"$work/files")
    measure -C "$src" xargs -a "$work/files" cat
    local cat_s=$med_s
    local empty="rm -rf $out && mkdir $out"
    measure -p "$empty" "$bin/vcv" importa -o "$out" "$src"
    secs[folder $n]=$med_s mib[folder $n]=$peak_mib
    measure -p "$empty" "$bin/vcv" importa -o "$out" "$src"/*.wav "$src"/*.flac "$src"/*.aiff
    secs[names $n]=$med_s mib[names $n]=$peak_mib
    measure -p "$empty" /usr/bin/python3 "$root/bench/importa.py" "$src" "$out"
    secs[python $n]=$med_s mib[python $n]=$peak_mib

    awk -v n="$n" -v a="$audio" -v cores="$(nproc)" -v c="$(show_s "$cat_s")" 'BEGIN {
        printf "N = %d recordings in one folder, %.0f s of audio, %d cores\n", n, a, cores
        printf "  %-26s %12s\n", "cat of every file", c
        printf "  %-26s %12s %14s %12s %10s %12s\n", "", "time", "recordings/s", "audio s/s",
            "peak MiB", "Python/vcv"
    }'
    local way s
    for way in "${ways[@]}"; do
        s=${secs[$way $n]}
        awk -v w="${label[$way]}" -v s="$s" -v shown="$(show_s "$s")" -v n="$n" -v a="$audio" \
            -v m="${mib[$way $n]}" -v r="$(ratio "${secs[python $n]}" "$s")" 'BEGIN {
            if (s == "timeout") printf "  %-26s %12s %14s %12s %10.1f\n", w, shown, "-", "-", m
            else printf "  %-26s %12s %14.1f %12.0f %10.1f %12s\n", w, shown, n / s, a / s, m,
                (w ~ /^vcv/ ? r : "")
        }'
    done
    rm -rf "$src" "$out"
}

measure_size "$N1"
echo
measure_size "$N2"
echo
echo "Time at N = $N2 over time at N = $N1 (linear: $(ratio "$N2" "$N1"))"
for way in "${ways[@]}"; do
    printf '  %-26s %12s\n' "${label[$way]}" "$(ratio "${secs[$way $N2]}" "${secs[$way $N1]}")"
done
echo

# One speaker's session at 44.1 kHz in two channels, of one pass over 140
# types (3 repetitions each, about 5 minutes) and of three passes (9
# repetitions, the most a name can number, about 15 minutes): the import's
# peak memory should be the same, bounded by the utterances, not by the
# length of the recording.
types=$(for v in a e i o u; do
    for c in p b t d k g f v s m n l r; do printf '%s%s%s,%s%s%s%s,' $v $c $v $v $c $c $v; done
    case $v in a | u) printf '%ssci%s,' $v $v ;; *) printf '%ssc%s,' $v $v ;; esac
    printf '%sz^%s,' $v $v
done)
types=${types%,}
ntypes=$(tr ',' '\n' <<<"$types" | wc -l)
for passes in 1 3; do
    src=$work/session-$passes
    "$bin/mkcorpus" --registrazioni sessioni --frequenza 44100 --canali 2 --tipi "$types" \
        --quante $((ntypes * 18 * passes)) "$src" >"$work/mkcorpus.log"
    words=$(sed -n 's/.*tipi per vcv importa: //p' "$work/mkcorpus.log")
    mkdir -p "$work/session"
    audio=$(audio_seconds_of "$src/sessione_BK.wav")
    time_once . "$bin/vcv" importa --parole parole --parlante BK --tipi "$words" \
        -o "$work/session" "$src/sessione_BK.wav"
    written=$(find "$work/session" -name '*.SIG' | wc -l)
    awk -v a="$audio" -v s="$(show_s "$run_s")" -v m="$run_mib" -v n="$written" 'BEGIN {
        printf "Session of %d utterances, %.0f s (%.1f min) at 44.1 kHz stereo: %s, peak %.1f MiB\n", n, a, a / 60, s, m
    }'
    rm -rf "$src" "$work/session"
done
