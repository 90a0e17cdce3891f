# What the benchmarks share: the project's root and programs, installing the
# Debian packages they need, building, and reading hyperfine's figures.
# Sourced by the benchmark scripts, after `set -euo pipefail`.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$root/build/bin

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

build_project() {
    (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default >/dev/null)
}

median_of() {  # the median, in seconds, of a hyperfine JSON export
    sed -n 's/.*"median": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1
}
