#!/usr/bin/env bash
# Two costs that grow with the input, on data made here:
#   - vcv confronta of N reference TextGrids against N automatic ones (one
#     mkcorpus TextGrid copied N times into each directory), for each N: a
#     directory must be read once, not once a TextGrid;
#   - vcv segmenta of one word (mkcorpus's apa1BK, 10 kHz) at 40 s into a
#     recording of S seconds of faint noise, for each S: whether the word is
#     found, the time and the peak memory.
# Usage: bench/lunghe.sh [N... [-- S...]]   (default N = 500 1000 2000, S = 90 600)
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_vcv_packages
need_packages "test -x /usr/bin/time:time"
build_project
make_work
coppie=() secondi=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do coppie+=("$1"); shift; done
[ $# -gt 0 ] && shift && secondi=("$@")
[ ${#coppie[@]} -gt 0 ] || coppie=(500 1000 2000)
[ ${#secondi[@]} -gt 0 ] || secondi=(90 600)

"$bin/mkcorpus" --registrazioni pronunce --tipi apa --frequenza 10000 --canali 1 "$work/v" >/dev/null
printf 'pairs\tvcv confronta\tpeak MiB\n'
for n in "${coppie[@]}"; do
    rm -rf "$work/r" "$work/a"
    mkdir -p "$work/r" "$work/a"
    for ((k = 1; k <= n; k++)); do
        cp "$work/v/apa1BK.TextGrid" "$work/r/apa$k.TextGrid"
        cp "$work/v/apa1BK.TextGrid" "$work/a/apa$k.TextGrid"
    done
    measure -C "$work" "$bin/vcv" confronta --tsv r a
    printf '%s\t%s\t%s\n' "$n" "$(show_s "$med_s")" "$peak_mib"
done

printf '\nrecording\tword found\tvcv segmenta\tpeak MiB\n'
for s in "${secondi[@]}"; do
    # Noise of amplitude 3 (in 16-bit samples) around the word, from a fixed seed.
    python3 - "$work/v/apa1BK.wav" "$work/lunga.wav" "$s" <<'PY'
import random, struct, sys, wave
with wave.open(sys.argv[1]) as w:
    parola = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
n = int(float(sys.argv[3]) * 10000)
rng = random.Random(1)
x = [rng.randint(-3, 3) for _ in range(n)]
x[400000:400000 + len(parola)] = parola
with wave.open(sys.argv[2], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(10000)
    w.writeframes(struct.pack("<%dh" % n, *x))
PY
    cp "$work/lunga.wav" "$work/apa1BK.wav"
    measure -C "$work" -p "rm -rf '$work/out'" "$bin/vcv" segmenta -o out apa1BK.wav
    trovata=no
    [ -f "$work/out/apa1BK.TextGrid" ] && trovata=yes
    printf '%s s\t%s\t%s\t%s\n' "$s" "$trovata" "$(show_s "$med_s")" "$peak_mib"
done
