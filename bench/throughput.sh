#!/usr/bin/env bash
# Throughput of energia over a generated corpus, set against the floor of
# reading the same bytes with cat and against vcv verifica checking the same
# corpus, at N utterances and at N/5.
# Usage: bench/throughput.sh [N]     (default N = 5000)
set -euo pipefail
N=${1:-5000}
source "$(dirname "$0")/common.sh"
need_packages "command -v hyperfine:hyperfine" "test -x /usr/bin/time:time"
build_project

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the figures of one size and leaves "per-utterance-seconds" in $per_utt.
measure() {
    local n=$1 dir=$work/corpus-$1
    "$bin/mkcorpus" --quante "$n" "$dir" >/dev/null
    warm "$dir"
    (cd "$dir" && ls -- *.KEY *.SIG *.FFT >"$work/files")
    # Both commands run without a shell, in the corpus directory, with
    # standard input from /dev/null and standard output to /dev/null.
    (cd "$dir" && hyperfine -N --style none --warmup 2 --runs 11 \
        --export-json "$work/cat.json" "xargs -a $work/files cat" >/dev/null)
    (cd "$dir" && hyperfine -N --style none --warmup 2 --runs 11 \
        --export-json "$work/energia.json" "$bin/energia" >/dev/null)
    (cd "$dir" && hyperfine -N --style none --warmup 2 --runs 11 -i \
        --export-json "$work/verifica.json" "$bin/vcv verifica" >/dev/null)
    local rss rss_v
    rss=$(cd "$dir" && /usr/bin/time -f %M "$bin/energia" </dev/null 2>&1 >/dev/null | tail -n 1)
    rss_v=$(cd "$dir" && /usr/bin/time -f %M "$bin/vcv" verifica </dev/null 2>&1 >/dev/null |
        tail -n 1)
    local t_cat t_energia t_verifica
    t_cat=$(median_of "$work/cat.json")
    t_energia=$(median_of "$work/energia.json")
    t_verifica=$(median_of "$work/verifica.json")
    local bytes
    bytes=$(cat "$dir"/*.KEY "$dir"/*.SIG "$dir"/*.FFT | wc -c)
    awk -v n="$n" -v c="$t_cat" -v e="$t_energia" -v r="$rss" -v b="$bytes" \
        -v v="$t_verifica" -v rv="$rss_v" 'BEGIN {
        printf "N = %d utterances, %.1f MiB of input\n", n, b / 1048576
        printf "  cat of every file         median %8.3f s\n", c
        printf "  energia                   median %8.3f s   %8.0f utterances/s\n", e, n / e
        printf "  vcv verifica              median %8.3f s   %8.0f utterances/s\n", v, n / v
        printf "  energia / cat             %8.2f\n", e / c
        printf "  verifica / energia        %8.2f\n", v / e
        printf "  energia peak resident     %8.2f MiB\n", r / 1024
        printf "  verifica peak resident    %8.2f MiB\n", rv / 1024
    }'
    per_utt=$(awk -v n="$n" -v e="$t_energia" 'BEGIN { printf "%.9f", e / n }')
    per_utt_cat=$(awk -v n="$n" -v c="$t_cat" 'BEGIN { printf "%.9f", c / n }')
}

measure "$N"
big=$per_utt
big_cat=$per_utt_cat
echo
small_n=$((N / 5 > 0 ? N / 5 : 1))
measure "$small_n"
small=$per_utt
small_cat=$per_utt_cat
echo
awk -v bn="$N" -v sn="$small_n" -v b="$big" -v s="$small" -v bc="$big_cat" -v sc="$small_cat" 'BEGIN {
    printf "Per-utterance cost      energia      cat\n"
    printf "  at N = %-6d        %7.1f us  %7.1f us\n", bn, b * 1e6, bc * 1e6
    printf "  at N = %-6d        %7.1f us  %7.1f us\n", sn, s * 1e6, sc * 1e6
    printf "  energia: N against N/5 differ by %.1f %%\n", (b - s) / s * 100
}'
