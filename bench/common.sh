# What the benchmarks share: the project's root and programs, filing what a
# run prints, installing the
# Debian packages they need, building, a scratch directory, timing a command
# with its peak memory, reading hyperfine's figures, and the corpora's copies
# under recording conditions.
# Sourced by the benchmark scripts, after `set -euo pipefail`.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$root/build/bin
cap=${BENCH_CAP:-300}  # seconds one timed run may take before it is stopped

# What a run prints is filed as well, as it is printed, under
# bench/risultati/DATE-Ncpu/SCRIPT.txt (SCRIPT_ARGS.txt when it was given
# arguments): the pages point at these files instead of copying figures,
# and they are committed with the change they measure. BENCH_NO_FILE=1
# files nothing.
if [ -z "${BENCH_NO_FILE:-}" ]; then
    risultati=$root/bench/risultati/$(date +%F)-$(nproc)cpu
    mkdir -p "$risultati"
    registro=$(basename "$0" .sh)
    if [ $# -gt 0 ]; then
        # A directory by its own name (praat, not its whole path).
        registro+=$(for argomento in "$@"; do printf '_%s' "$(basename -- "$argomento")"; done |
            sed 's|[^A-Za-z0-9_.-]|-|g')
    fi
    exec > >(tee "$risultati/$registro.txt")
fi

# Installs the Debian packages named (as root), or says what is missing.
# Arguments: pairs of a check command and a package, as one string each:
# "command -v hyperfine:hyperfine".
need_packages() {
    local need=() item
    for item in "$@"; do
        bash -c "${item%%:*}" >/dev/null 2>&1 || need+=("${item##*:}")
    done
    [ ${#need[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "$(basename "$0") needs: ${need[*]} (apt-get install ${need[*]})" >&2
        exit 1
    fi
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
}

# The libraries without which vcv and mkcorpus are not built.
need_vcv_packages() {
    need_packages "command -v pkg-config:pkg-config" "pkg-config --exists sndfile:libsndfile1-dev" \
        "pkg-config --exists soxr:libsoxr-dev" "pkg-config --exists fftw3:libfftw3-dev" \
        "pkg-config --exists libmpg123:libmpg123-dev"
}

build_project() {
    (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
}

median_of() {  # the median, in seconds, of a hyperfine JSON export
    sed -n 's/.*"median": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1
}

# Makes $work, a scratch directory removed when the script ends. It is in
# memory (/dev/shm) where there is one: on a disk file system, creating and
# renaming thousands of files in one directory serialises on the directory's
# lock and hides what the programs cost.
make_work() {
    work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

warm() {  # reads every file of a directory, so that timed runs find them in the page cache
    find "$1" -type f -exec cat {} + >/dev/null
}

# Times one run of a command in directory $1, with standard input from
# /dev/null and standard output discarded, stopped after $cap seconds. Sets
# run_s to the wall time in seconds ("timeout" when stopped) and run_mib to
# the peak resident memory in MiB (GNU time). A run that fails ends the
# script with the command's messages.
time_once() {
    local dir=$1 status=0 start end
    shift
    start=$(date +%s.%N)
    (cd "$dir" && exec /usr/bin/time -o "$work/time.out" -f %M timeout "$cap" "$@" \
        </dev/null >/dev/null 2>"$work/time.err") || status=$?
    end=$(date +%s.%N)
    run_mib=$(tail -n 1 "$work/time.out" | awk '{ printf "%.1f", $1 / 1024 }')
    case $status in
        0) run_s=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }') ;;
        124) run_s=timeout ;;
        *)
            echo "$(basename "$0"): $* ended with status $status:" >&2
            cat "$work/time.err" >&2
            exit 1
            ;;
    esac
}

# measure [-C DIR] [-p 'PREPARE'] COMMAND...
# Runs COMMAND three times, or once when the first run takes 10 s or more or
# is stopped, and sets med_s to the median wall time (or "timeout") and
# peak_mib to the largest peak resident memory of the runs. -C runs it in
# DIR; PREPARE, a shell command, runs untimed before each run (to empty an
# output directory, say).
measure() {
    local dir=. prepare=: runs=3 times=() i
    while :; do
        case $1 in
            -C) dir=$2; shift 2 ;;
            -p) prepare=$2; shift 2 ;;
            *) break ;;
        esac
    done
    peak_mib=0
    for ((i = 1; i <= runs; i++)); do
        eval "$prepare"
        time_once "$dir" "$@"
        peak_mib=$(awk -v a="$peak_mib" -v b="$run_mib" 'BEGIN { print (b > a ? b : a) }')
        if [ "$run_s" = timeout ]; then
            med_s=timeout
            return
        fi
        times+=("$run_s")
        awk -v s="$run_s" 'BEGIN { exit !(s >= 10) }' && runs=1
    done
    med_s=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((${#times[@]} + 1) / 2))p")
}

# A time as printed in the tables: "12.345 s", or "> 300 s" for a stopped run.
show_s() {
    if [ "$1" = timeout ]; then echo "> $cap s"; else echo "$1 s"; fi
}

# $1 / $2 with one decimal, or "-" when either run was stopped.
ratio() {
    if [ "$1" = timeout ] || [ "$2" = timeout ]; then
        echo -
    else
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'
    fi
}

# Writes the copies of bench/condizioni.py, every condition, of the sets
# sviluppo and riserva of the corpus in $1.
write_conditions() {
    local conditions set
    conditions=$(/usr/bin/python3 -c "import sys; sys.path.insert(0, '$root/bench'); import condizioni; print(' '.join(condizioni.CONDITIONS))")
    for set in sviluppo riserva; do
        # shellcheck disable=SC2086  # one argument per condition
        /usr/bin/python3 "$root/bench/condizioni.py" "$1/$set" "$1" $conditions
    done
}

# Prints how many words each set of the corpus in $1 holds.
count_words() {
    local set
    echo
    printf '%-28s %6s\n' set words
    for set in "$1"/*/; do
        printf '%-28s %6d\n' "$(basename "$set")" "$(find "$set" -name '*.wav' | wc -l)"
    done
}
