#!/usr/bin/env bash
# Peak resident memory of the two commands that read a whole file the user
# hands them, against the size of that file:
#   - vcv importa of one recording (mkcorpus --registrazioni pronunce) whose
#     TextGrid has, beside its own tiers, a tier of N tiny intervals; the
#     floor is the TextGrid's bytes plus its parsed intervals;
#   - vcv verifica of a one-utterance corpus whose label file holds its ten
#     lines and then MIB MiB of other lines, which durate and energia never
#     read.
# Each figure is the largest of three runs, or of one run when it takes 10 s
# or more; a run is stopped after $BENCH_CAP seconds (default 300).
# Usage: bench/memoria.sh [N [MIB]]     (default N = 2500000, about 330 MB of
# TextGrid, and MIB = 200)
set -euo pipefail
N=${1:-2500000}
MIB=${2:-200}
source "$(dirname "$0")/common.sh"
need_vcv_packages
need_packages "test -x /usr/bin/time:time"
build_project
make_work

mib_of() {  # the size of a file in MiB
    awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'
}

# Adds to the long-layout TextGrid $1 a last tier "fitto" of $2 intervals,
# labelled "x", that together span the grid.
add_dense_tier() {
    local grid=$1 n=$2 xmax tiers
    xmax=$(sed -n 's/^xmax = \([0-9.eE+-]*\) *\r*$/\1/p' "$grid" | head -n 1)
    tiers=$(sed -n 's/^size = \([0-9]*\) *\r*$/\1/p' "$grid" | head -n 1)
    sed -i "0,/^size = $tiers/s//size = $((tiers + 1))/" "$grid"
    awk -v n="$n" -v xmax="$xmax" -v item="$((tiers + 1))" 'BEGIN {
        printf "    item [%d]:\n        class = \"IntervalTier\" \n", item
        printf "        name = \"fitto\" \n        xmin = 0 \n        xmax = %.17g \n", xmax
        printf "        intervals: size = %d \n", n
        for (i = 1; i <= n; i++) {
            printf "        intervals [%d]:\n", i
            printf "            xmin = %.17g \n", xmax * (i - 1) / n
            printf "            xmax = %.17g \n", i == n ? xmax : xmax * i / n
            printf "            text = \"x\" \n"
        }
    }' >>"$grid"
}

src=$work/registrazione
"$bin/mkcorpus" --registrazioni pronunce --quante 1 --frequenza 16000 --canali 1 "$src" >/dev/null
add_dense_tier "$src"/*.TextGrid "$N"
tg_mib=$(mib_of "$src"/*.TextGrid)
measure -p "rm -rf $work/out && mkdir $work/out" "$bin/vcv" importa --livello phones \
    -o "$work/out" "$src"
importa_mib=$peak_mib

corpus=$work/corpus
"$bin/mkcorpus" --quante 1 "$corpus" >/dev/null
key=$(ls "$corpus"/*.KEY)
{ yes 'una riga che durate ed energia non leggono' || true; } | head -c "$((MIB * 1048576))" >>"$key"
key_mib=$(mib_of "$key")
measure "$bin/vcv" verifica --parlanti BK --ripetizioni 1 "$corpus"
verifica_mib=$peak_mib

printf '%-46s %10s %12s\n' "command" "file MiB" "peak MiB"
printf '%-46s %10s %12s\n' "vcv importa, TextGrid of $N more intervals" "$tg_mib" "$importa_mib"
printf '%-46s %10s %12s\n' "vcv verifica, .KEY of 10 lines + $MIB MiB" "$key_mib" "$verifica_mib"
