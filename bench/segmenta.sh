#!/usr/bin/env bash
# Accuracy and speed of vcv segmenta on speech it was not written against:
# the sets of bench/corpus_praat.sh and bench/corpus_festival.sh (made first
# when they are missing), their degraded copies and their copies under
# recording conditions (bench/condizioni.py). For each set of each corpus it
# segments the sound files alone, then prints vcv confronta's rows over all
# manners and over all boundaries against the reference TextGrids, the
# share of boundaries over 20 ms off that carry a dubbi point and the share
# of all boundaries that do, and the share of segments (V1, C, V2) found
# shorter than 30 ms with how many of those carry no dubbi point (at either
# of their boundaries or inside them); then how the clean sets' points
# cover the far-off boundaries at other --dubbio thresholds; last, on the
# first corpus, the time of
# segmenting the development set beside the time of vcv importa of the same
# recordings with their reference TextGrids, one at a time and with a job per
# processor, and the instructions each takes (callgrind), then the times of
# its copy in a room that echoes (riverbero), when there is one. The held-out set
# (riserva) is never used for tuning: while tuning, name the other sets.
# Usage: bench/segmenta.sh [CORPUS...] [-- SET...]
#   default: bench/dati/praat and bench/dati/festival, every set
# VCV_BIN names the directory of the vcv to measure (default build/bin,
# built first); a corpus directory whose name holds "festival" is made by
# bench/corpus_festival.sh when missing, any other by bench/corpus_praat.sh.
set -euo pipefail
source "$(dirname "$0")/common.sh"
need_packages "test -x /usr/bin/time:time"
if [ -n "${VCV_BIN:-}" ]; then
    bin=$(cd "$VCV_BIN" && pwd)
else
    need_vcv_packages
    build_project
fi
corpora=() insiemi=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do corpora+=("$1"); shift; done
[ $# -gt 0 ] && shift && insiemi=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=("$root/bench/dati/praat" "$root/bench/dati/festival")
for k in "${!corpora[@]}"; do
    if [ ! -d "${corpora[$k]}/riserva" ]; then
        case $(basename "${corpora[$k]}") in
            *festival*) bash "$root/bench/corpus_festival.sh" "${corpora[$k]}" ;;
            *) bash "$root/bench/corpus_praat.sh" "${corpora[$k]}" ;;
        esac
    fi
    corpora[$k]=$(cd "${corpora[$k]}" && pwd)  # the links made below point here
done
make_work
: >"$work/tabella.md"  # a row per set scored, printed at the end

# The goals' figures, over the boundaries the reference places by the
# conventions (those riferimento.csv marks "apart" are left out): the share
# within 10 and 20 ms, the word's start and end within 20 ms, and how the
# dubbi points cover the boundaries more than 20 ms off; their row goes to
# the table named fourth (default the one of every set).
punteggio() {
    /usr/bin/python3 - "$1" "$2" "${4:-$work/tabella.md}" "$3" <<'PY'
import csv, os, re, sys
def leggi(p):
    b = open(p, "rb").read()
    return b.decode("utf-16") if b[:2] in (b"\xff\xfe", b"\xfe\xff") else b.decode("utf-8", "replace")
def confini(t):
    iv = re.findall(r'xmin = ([-\d.e]+)\s*\n\s*xmax = ([-\d.e]+)\s*\n\s*text = "([^"]*)"', t)
    iv = [(float(a), float(b), s) for a, b, s in iv if s]
    return [iv[0][0], iv[0][1], iv[2][0], iv[2][1]] if len(iv) >= 3 else None
rif, aut = sys.argv[1], sys.argv[2]
stati = {}
with open(os.path.join(rif, "riferimento.csv"), newline="") as f:
    for riga in csv.DictReader(f):
        stati[riga["file"]] = [riga[k] for k in ("v1_inizio_stato", "v1_c_stato", "c_v2_stato", "v2_fine_stato")]
n = entro10 = entro20 = bordi = bordi20 = lontani = segnati_lontani = segnati = tutti = 0
segmenti = corti = corti_muti = 0
for nome in sorted(os.listdir(aut)):
    if not nome.endswith(".TextGrid"):
        continue
    base = nome[:-len(".TextGrid")]
    a = leggi(os.path.join(aut, nome))
    r = confini(leggi(os.path.join(rif, nome)).split('name = "sintesi"')[0])
    c = confini(a.split('name = "dubbi"')[0])
    punti = [float(x) for x in re.findall(r"number = ([-\d.e]+)", a)]
    if c:
        # V1, C, V2 as found: a short one is suspect unless a dubbi point
        # sits at one of its boundaries or inside it. The boundaries lie
        # on whole milliseconds, so the duration is taken in whole ones: a
        # C of 30 ms whose times print as 0.0299999 s is not under 30.
        for a, b in zip(c[:3], c[1:]):
            segmenti += 1
            if round(1000 * (b - a)) < 30:
                corti += 1
                corti_muti += not any(a - 1e-6 <= p <= b + 1e-6 for p in punti)
    if not r or not c or base not in stati:
        continue
    for k, (vero, trovato) in enumerate(zip(r, c)):
        segnato = any(abs(p - trovato) < 1e-6 for p in punti)
        tutti += 1
        segnati += segnato
        if stati[base][k] == "apart":
            continue
        errore = abs(trovato - vero)
        n += 1
        entro10 += errore <= 0.010 + 1e-9
        entro20 += errore <= 0.020 + 1e-9
        if k in (0, 3):
            bordi += 1
            bordi20 += errore <= 0.020 + 1e-9
        if errore > 0.020:
            lontani += 1
            segnati_lontani += segnato
pc = lambda a, b: 100.0 * a / max(b, 1)
with open(sys.argv[3], "a") as tabella:
    tabella.write(f"| {sys.argv[4]} | {n} | {pc(entro10, n):.1f} % | {pc(entro20, n):.1f} % | "
                  f"{pc(bordi20, bordi):.1f} % | {segnati_lontani} of {lontani} | "
                  f"{pc(segnati, tutti):.1f} % | {corti_muti} of {corti} |\n")
print(f"  by the conventions ({n} boundaries, {tutti - n} apart): {pc(entro10, n):.1f} % within 10 ms, "
      f"{pc(entro20, n):.1f} % within 20 ms; word start and end {pc(bordi20, bordi):.1f} % within 20 ms")
print(f"  dubbi: {segnati_lontani} of {lontani} boundaries over 20 ms off are marked "
      f"({pc(segnati_lontani, lontani):.1f} %); {pc(segnati, tutti):.1f} % of all boundaries carry a point")
print(f"  short: {pc(corti, segmenti):.1f} % of {segmenti} segments (V1, C, V2) found shorter than 30 ms, "
      f"{corti_muti} of those {corti} with no dubbi point")
PY
}

# The degraded copies of bench/corpus_praat.py, the copies under recording
# conditions of bench/condizioni.py and Festival's development voice made a
# woman's (femminile, and femminile_tosse with a cough); a set a corpus
# lacks is skipped.
copie=(rumore_bianco_30 rumore_bianco_20 rumore_parlato_30 rumore_parlato_20 dc ronzio
    stanza stanza_25 clic schiocco respiro tosse prevoce prevoce_forte mormorio_dopo coda_soffiata coda_cricchiata
    livello_40 livello_50 riverbero riverbero_150 riverbero_600 telefono mp3_64 silenzio femminile femminile_tosse)
[ ${#insiemi[@]} -gt 0 ] || insiemi=(riserva "${copie[@]/#/riserva_}" sviluppo "${copie[@]}")
for dati in "${corpora[@]}"; do
    corpus=$(basename "$dati")
    echo "==== corpus $corpus ($dati)"
    for insieme in "${insiemi[@]}"; do
        [ -d "$dati/$insieme" ] || continue
        mkdir -p "$work/$corpus/$insieme"
        for f in "$dati/$insieme"/*.wav; do ln -s "$f" "$work/$corpus/$insieme/"; done
        "$bin/vcv" segmenta -o "$work/$corpus/auto_$insieme" "$work/$corpus/$insieme" \
            >"$work/$corpus/$insieme.log" 2>&1 || true
        echo "== $insieme: $(tail -n 1 "$work/$corpus/$insieme.log")"
        { "$bin/vcv" confronta "$dati/$insieme" "$work/$corpus/auto_$insieme" 2>/dev/null || true; } |
            awk 'NR == 1 || / tutti / || /^tutti /' | sed 's/^/  /'
        punteggio "$dati/$insieme" "$work/$corpus/auto_$insieme" "$corpus $insieme"
    done
done

echo "== the figures above as one table (Markdown)"
echo "| set | boundaries | within 10 ms | within 20 ms | word's ends within 20 ms | over 20 ms off with a dubbi point | all with a point | under 30 ms without a point |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
cat "$work/tabella.md"

# What --dubbio trades: on the clean sets, the far-off boundaries marked
# and the share of all boundaries with a point, at other thresholds than
# the default 10 ms (the boundaries themselves do not move).
: >"$work/dubbio.md"
for dati in "${corpora[@]}"; do
    corpus=$(basename "$dati")
    for insieme in riserva sviluppo femminile; do
        [ -d "$work/$corpus/$insieme" ] || continue
        for dubbio in 5 7 15 20; do
            "$bin/vcv" segmenta --dubbio "$dubbio" -o "$work/$corpus/dubbio_${insieme}_$dubbio" \
                "$work/$corpus/$insieme" >/dev/null 2>&1 || true
            punteggio "$dati/$insieme" "$work/$corpus/dubbio_${insieme}_$dubbio" \
                "$corpus $insieme, --dubbio $dubbio" "$work/dubbio.md" >/dev/null
        done
    done
done
echo "== --dubbio against the points, on the clean sets (the default 10 ms in the table above)"
echo "| set | boundaries | within 10 ms | within 20 ms | word's ends within 20 ms | over 20 ms off with a dubbi point | all with a point | under 30 ms without a point |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
cat "$work/dubbio.md"

dati=${corpora[0]}

# The wall time of vcv segmenta of a set's sounds against vcv importa of
# the set, one job and a job per processor.
velocita() {
    local insieme=$1 lavori
    echo "== speed on $insieme ($(find "$dati/$insieme" -name '*.wav' | wc -l) recordings, median of three runs)"
    rm -rf "$work/solo_suoni"
    mkdir -p "$work/solo_suoni"
    for f in "$dati/$insieme"/*.wav; do ln -s "$f" "$work/solo_suoni/"; done
    warm "$dati/$insieme"
    for lavori in 1 "$(nproc)"; do
        measure -p "rm -rf '$work/tempo'" "$bin/vcv" segmenta --lavori "$lavori" -o "$work/tempo" \
            "$work/solo_suoni"
        segmenta_s=$med_s
        measure -p "rm -rf '$work/importate'" "$bin/vcv" importa --lavori "$lavori" \
            -o "$work/importate" "$dati/$insieme"
        awk -v l="$lavori" -v s="$segmenta_s" -v i="$med_s" 'BEGIN { printf "  --lavori %s: vcv segmenta %.3f s, vcv importa %.3f s (ratio %.2f)\n", l, s, i, s / i }'
    done
}
velocita sviluppo
# Wall times on a shared machine wander; instructions counted by callgrind
# do not: the same two commands on the first 60 recordings, one job each.
need_packages "command -v valgrind:valgrind"
mkdir -p "$work/istruzioni/suoni" "$work/istruzioni/griglie"
for f in $(find "$dati/sviluppo" -name '*.wav' | sort | head -n 60); do
    ln -s "$f" "$work/istruzioni/suoni/"
    ln -s "$f" "${f%.wav}.TextGrid" "$work/istruzioni/griglie/"
done
istruzioni() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' | tr -d ,
}
segmenta_i=$(istruzioni "$bin/vcv" segmenta --lavori 1 -o "$work/istruzioni/a" "$work/istruzioni/suoni")
importa_i=$(istruzioni "$bin/vcv" importa --lavori 1 -o "$work/istruzioni/b" "$work/istruzioni/griglie")
awk -v s="$segmenta_i" -v i="$importa_i" 'BEGIN { printf "  instructions on 60 recordings: vcv segmenta %.0f M, vcv importa %.0f M (ratio %.2f)\n", s / 1e6, i / 1e6, s / i }'
# A room that echoes: its recordings go through the removal of the echo's
# tail, and the words that tell the room are read twice.
if [ -d "$dati/riverbero" ]; then
    velocita riverbero
fi
