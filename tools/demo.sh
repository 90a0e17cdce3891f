#!/usr/bin/env bash
# The demo, the whole way a user goes: recordings with TextGrids (one
# session per speaker, from the synthetic corpus) are imported with
# vcv importa and checked with vcv verifica, durate writes every type's
# table and energia the energy table, the tables are shown with their first
# rows, and vcv draws one utterance and the study's summary; last, the
# generator's recordings of one utterance each are segmented by vcv
# segmenta without their TextGrids and compared with the truth.
# Usage: demo.sh BIN_DIR DEMO_DIR
# DEMO_DIR is emptied only when it is a demo directory this script made
# (it holds the mark file below); any other non-empty directory is refused.
set -euo pipefail
bin=$(cd "$1" && pwd)
demo=$2
mark=.vcv-demo

if [ -e "$demo" ]; then
    if [ -f "$demo/$mark" ]; then
        find "$demo" -mindepth 1 -delete
    elif [ -n "$(ls -A "$demo")" ]; then
        echo "demo.sh: $demo exists and is not a demo directory; not touching it" >&2
        exit 1
    fi
fi
mkdir -p "$demo/registrazioni" "$demo/corpus"
cd "$demo"
: >"$mark"

show() {  # a table's first rows, with its CR LF line ends shown as plain lines
    echo "== $1 (first rows)"
    head -n "$2" "$1" | tr -d '\r' | sed 's/^/   | /'
}

echo "mkcorpus: one recording and one TextGrid per speaker"
"$bin/mkcorpus" --registrazioni sessioni registrazioni | tee mkcorpus.log
types=$(sed -n 's/.*tipi per vcv importa: //p' mkcorpus.log)
echo
for recording in registrazioni/sessione_*.wav; do
    speaker=${recording#registrazioni/sessione_}
    speaker=${speaker%.wav}
    echo "vcv importa registrazioni/sessione_$speaker.wav"
    "$bin/vcv" importa --parole parole --parlante "$speaker" --tipi "$types" -o corpus \
        "registrazioni/sessione_$speaker.wav" >"importa_$speaker.log" ||
        { cat "importa_$speaker.log"; exit 1; }
    grep -E '^(Importate|Disegno)' "importa_$speaker.log" | sed 's/^/   /'
done

cd corpus
echo
echo "vcv verifica"
"$bin/vcv" verifica | tail -n 1 | sed 's/^/   /'
echo "durate --tutti"
"$bin/durate" --tutti >durate.log || { cat durate.log; exit 1; }
echo "energia"
"$bin/energia" </dev/null >energia.log || { cat energia.log; exit 1; }
echo
echo "Tables written in $(pwd):"
ls -1 -- *.DUR Energie.txt | sed 's/^/   /'
echo
show appa.DUR 8
echo
show Energie.txt 6
echo
echo "vcv tabella: the study in one long table, one row per utterance"
"$bin/vcv" tabella | sed 's/^/   /'
show pronunce.tsv 3
echo
echo "Pictures:"
"$bin/vcv" mostra assa2OW | sed 's/^/   /'
"$bin/vcv" riepilogo | sed 's/^/   /'

# Automatic segmentation: one recording per utterance, without its TextGrid,
# segmented, then compared with the generator's truth.
cd ..
echo
echo "vcv segmenta: recordings of one utterance each, without their TextGrids"
"$bin/mkcorpus" --registrazioni pronunce --frequenza 22050 --canali 1 verita >/dev/null
mkdir -p suoni
find verita -type f ! -name '*.TextGrid' -exec mv {} suoni/ \;
"$bin/vcv" segmenta -o segmentate suoni | tail -n 1 | sed 's/^/   /'
echo "vcv confronta verita segmentate"
"$bin/vcv" confronta verita segmentate 2>/dev/null | awk 'NR == 1 || /^tutti /' | sed 's/^/   /'
