#!/usr/bin/env bash
# How closely vcv importa --mp3 praat puts an MP3 on Praat's timeline, and
# --mp3 sorgente on the source's. For every lame setting below, a WAV with
# clicks at known times (a 1 kHz burst of 2 ms every 250 ms, 4 s) is encoded
# with lame; Praat reads the MP3 and saves what it shows as a WAV; vcv
# importa takes the MP3 with --mp3 praat and Praat's WAV as it is, both cut
# the same way by one TextGrid, and the two .SIG files are compared: the lag
# of the best cross-correlation (0.1 ms steps) and the largest onset gap of
# the clicks. --mp3 sorgente is compared with the source WAV the same way.
# Usage: bench/mp3.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_vcv_packages
need_packages "command -v lame:lame" "command -v praat:praat" \
    "/usr/bin/python3 -c 'import soundfile, numpy':python3-soundfile"
build_project
make_work
cd "$work"

/usr/bin/python3 - <<'PY'
import numpy as np, soundfile as sf
for sr in (8000, 16000, 22050, 32000, 44100, 48000):
    t = np.arange(4 * sr) / sr
    x = np.zeros_like(t)
    for k in range(1, 16):
        a = int(k * 0.25 * sr)
        n = int(0.002 * sr)
        x[a:a + n] = 0.5 * np.sin(2 * np.pi * 1000 * t[:n])
    sf.write(f"sorgente{sr}.wav", x, sr, subtype="PCM_16")
PY
printf 'Read from file: "%s"\nSave as WAV file: "%s"\n' x.mp3 praat.wav >leggi.praat

compare() {  # the lag (ms) of the best match of two .SIG files, and the largest click gap (ms)
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, numpy as np
a = np.fromfile(sys.argv[1], dtype="<i2").astype(float)
b = np.fromfile(sys.argv[2], dtype="<i2").astype(float)
n = min(len(a), len(b))
a, b = a[:n], b[:n]
lags = range(-200, 201)
best = max(lags, key=lambda L: float(np.dot(a[max(L, 0):n + min(L, 0)], b[max(-L, 0):n - max(L, 0)])))
def onsets(x):
    on = np.flatnonzero(np.abs(x) > 1600)
    return on[np.insert(np.diff(on) > 500, 0, True)]
oa, ob = onsets(a), onsets(b)
m = min(len(oa), len(ob))
gap = np.max(np.abs(oa[:m] - ob[:m])) / 10 if m else float("nan")
print(f"{best / 10:+.1f}\t{gap:.1f}")
PY
}

textgrid() {  # a TextGrid of $1 seconds whose V1 C V2 lie in its middle
    cat <<TG
File type = "ooTextFile"
Object class = "TextGrid"

xmin = 0
xmax = $1
tiers? <exists>
size = 1
item []:
    item [1]:
        class = "IntervalTier"
        name = "phones"
        xmin = 0
        xmax = $1
        intervals: size = 5
        intervals [1]:
            xmin = 0
            xmax = 1
            text = ""
        intervals [2]:
            xmin = 1
            xmax = 1.5
            text = "a"
        intervals [3]:
            xmin = 1.5
            xmax = 2
            text = "p"
        intervals [4]:
            xmin = 2
            xmax = 2.5
            text = "a"
        intervals [5]:
            xmin = 2.5
            xmax = $1
            text = ""
TG
}

duration() { /usr/bin/python3 -c 'import sys, soundfile as sf; print(repr(sf.info(sys.argv[1]).duration))' "$1"; }

printf 'rate\tlame\tpraat: lag ms\tclick gap ms\tsorgente: lag ms\tclick gap ms\n'
for sr in 8000 16000 22050 32000 44100 48000; do
    for opts in "" "-V 2" "-b 320" "-t"; do
        rm -rf in out && mkdir in out
        # shellcheck disable=SC2086
        lame --quiet $opts "sorgente$sr.wav" x.mp3 2>/dev/null || continue
        praat --run leggi.praat >/dev/null
        cp x.mp3 in/m.mp3 && cp praat.wav in/p.wav && cp "sorgente$sr.wav" in/s.wav
        textgrid "$(duration praat.wav)" >in/m.TextGrid
        cp in/m.TextGrid in/p.TextGrid
        textgrid "$(duration "sorgente$sr.wav")" >in/s.TextGrid
        "$bin/vcv" importa --mp3 praat -o out in/m.mp3 in/p.wav >/dev/null
        "$bin/vcv" importa -o out in/s.wav >/dev/null
        praat_fig=$(compare out/m.SIG out/p.SIG)
        rm -f out/m.*
        if "$bin/vcv" importa --mp3 sorgente -o out in/m.mp3 >/dev/null 2>&1 ||
            { textgrid "$(duration "sorgente$sr.wav")" >in/m.TextGrid &&
              "$bin/vcv" importa --mp3 sorgente -o out in/m.mp3 >/dev/null 2>&1; }; then
            sorgente_fig=$(compare out/m.SIG out/s.SIG)
        else
            sorgente_fig=$'refused (no tag)\t-'
        fi
        printf '%s\t%s\t%s\t%s\n' "$sr" "${opts:-default}" "$praat_fig" "$sorgente_fig"
    done
done
