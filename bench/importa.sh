#!/usr/bin/env bash
# Speed and memory of vcv importa, side by side in one run with the floor of
# reading the same bytes (cat) and with the same import scripted in Python
# (bench/importa.py: soundfile, scipy's resample_poly, numpy's FFT).
#   - N recordings of mixed rates (16 to 48 kHz), channel counts and formats
#     from mkcorpus, then N/4, to show that peak memory does not grow with N;
#   - a one-hour 44.1 kHz stereo session, to show that its memory is bounded
#     by the largest utterance, not by the hour.
# Usage: bench/importa.sh [N]     (default N = 400)
set -euo pipefail
N=${1:-400}
source "$(dirname "$0")/common.sh"
need_packages "command -v hyperfine:hyperfine" "test -x /usr/bin/time:time" \
    "/usr/bin/python3 -c 'import soundfile':python3-soundfile" \
    "/usr/bin/python3 -c 'import scipy':python3-scipy"
build_project

work=$(mktemp -d)
# Both imports write into memory (/dev/shm) where there is one: on a disk
# file system, creating and renaming thousands of files in one directory
# serialises on the directory's lock and hides what the imports cost.
out=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$out"' EXIT

peak_mib() {  # peak resident memory of a command, in MiB
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}
audio_seconds() {  # seconds of audio in the sound files of a directory
    /usr/bin/python3 -c '
import os, sys, soundfile as sf
print(sum(sf.info(os.path.join(sys.argv[1], f)).duration for f in os.listdir(sys.argv[1])
          if f.endswith((".wav", ".flac", ".aiff"))))' "$1"
}

# Prints the figures of N recordings.
measure() {
    local n=$1 src=$work/rec-$1
    "$bin/mkcorpus" --registrazioni pronunce --count "$n" "$src" >/dev/null
    mkdir -p "$out/vcv" "$out/py"
    cat "$src"/* >/dev/null  # warm the page cache
    local audio
    audio=$(audio_seconds "$src")
    (cd "$src" && ls >"$work/files")
    (cd "$src" && hyperfine -N --style none --warmup 1 --runs 5 \
        --export-json "$work/cat.json" "xargs -a $work/files cat" >/dev/null)
    hyperfine -N --style none --warmup 1 --runs 5 --export-json "$work/vcv.json" \
        "$bin/vcv importa --sovrascrivi -o $out/vcv $src" >/dev/null
    hyperfine -N --style none --warmup 0 --runs 2 --export-json "$work/py.json" \
        "/usr/bin/python3 $root/bench/importa.py $src $out/py" >/dev/null
    local m_vcv m_py
    m_vcv=$(peak_mib "$bin/vcv" importa --sovrascrivi -o "$out/vcv" "$src")
    m_py=$(peak_mib /usr/bin/python3 "$root/bench/importa.py" "$src" "$out/py")
    awk -v n="$n" -v a="$audio" -v c="$(median_of "$work/cat.json")" \
        -v v="$(median_of "$work/vcv.json")" -v p="$(median_of "$work/py.json")" \
        -v mv="$m_vcv" -v mp="$m_py" -v cores="$(nproc)" 'BEGIN {
        printf "N = %d recordings, %.0f s of audio, %d cores\n", n, a, cores
        printf "  cat of every file    median %8.3f s\n", c
        printf "  vcv importa          median %8.3f s  %8.1f recordings/s  %8.0f s of audio/s  peak %6.1f MiB\n", v, n / v, a / v, mv
        printf "  Python script        median %8.3f s  %8.1f recordings/s  %8.0f s of audio/s  peak %6.1f MiB\n", p, n / p, a / p, mp
        printf "  vcv / cat %.1f    Python / vcv %.1f\n", v / c, p / v
    }'
    rm -rf "$src" "$out/vcv" "$out/py"
}

measure "$N"
echo
measure $((N / 4 > 0 ? N / 4 : 1))
echo

# One session of about an hour at 44.1 kHz in two channels, and one of
# about ten minutes: the import's peak memory should be the same.
types="apa,appa,ata,atta,asa,assa,ama,amma,ascia,esce,azza=az^a"
for count in 870 5200; do
    src=$work/session-$count
    "$bin/mkcorpus" --registrazioni sessione --frequenza 44100 --canali 2 --count "$count" \
        "$src" >/dev/null
    mkdir -p "$out/session"
    audio=$(audio_seconds "$src")
    start=$(date +%s.%N)
    mem=$(peak_mib "$bin/vcv" importa --sovrascrivi --parole words --parlante XX --tipi "$types" \
        -o "$out/session" "$src/sessione.wav")
    end=$(date +%s.%N)
    awk -v a="$audio" -v s="$start" -v e="$end" -v m="$mem" -v n="$count" 'BEGIN {
        printf "Session of %d utterances, %.0f s (%.1f min) at 44.1 kHz stereo: %.2f s, peak %.1f MiB\n", n, a, a / 60, e - s, m
    }'
    rm -rf "$src" "$out/session"
done
