#!/usr/bin/env bash
# What a user of the installed vcv meets beside the program, checked in a
# real bash: completion offers every subcommand, after "vcv help" too, and
# each subcommand's options; every manual page shows UTF-8 letters as they
# are, and vcv's page has each subcommand on its own line.
# Usage: tests/distribuzione.sh COMPLETION BIN_DIR PAGES_DIR|- COMMAND...
set -euo pipefail
completamento=$1 bin=$2 pagine=$3
shift 3
comandi=("$@")
export PATH="$bin:$PATH"
# shellcheck source=/dev/null
source "$completamento"
guasti=0
offre() {  # offre "WORDS..." EXPECTED: completing the last word offers EXPECTED
    local attesi=$2
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vcv
    local offerti=" ${COMPREPLY[*]} "
    if [[ $offerti != *" $attesi "* ]]; then
        echo "completing '$1' offers${offerti}without $attesi"
        guasti=$((guasti + 1))
    fi
}
for c in "${comandi[@]}"; do
    offre "vcv ${c:0:2}" "$c"
    offre "vcv help ${c:0:2}" "$c"
    offre "vcv $c --h" --help
done
offre "vcv importa --sovr" --sovrascrivi
offre "vcv confronta --livello-a" --livello-automatica
if [ "$pagine" != - ]; then
    for pagina in "$pagine"/*.[15].gz; do
        if zcat "$pagina" | grep -q '??'; then
            echo "$(basename "$pagina") shows letters as ??"
            guasti=$((guasti + 1))
        fi
    done
    zcat "$pagine/vcv-importa.1.gz" | grep -q 'àèé' || { echo "vcv-importa.1 lost its vowels"; guasti=$((guasti + 1)); }
    zcat "$pagine/vcv-segmenta.1.gz" | grep -q '±14 ms' || { echo "vcv-segmenta.1 lost its ±"; guasti=$((guasti + 1)); }
    for c in "${comandi[@]}"; do
        if ! zcat "$pagine/vcv.1.gz" | grep -A1 -x '\.TP' | grep -qx "$c"; then
            echo "vcv.1 does not give $c a line of its own"
            guasti=$((guasti + 1))
        fi
    done
fi
[ "$guasti" -eq 0 ] && echo "completion and manual pages: ${#comandi[@]} subcommands, all offered and shown"
exit "$guasti"
