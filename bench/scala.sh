#!/usr/bin/env bash
# How time and peak memory grow with the size of the corpus, at N1 and N2
# utterances, for the study-wide commands:
#   - vcv importa of N recordings (mkcorpus --registrazioni pronunce) passed
#     as their folder;
#   - durate --tutti in a corpus (mkcorpus --quante N) with no .DUR table
#     yet, and again with the tables there;
#   - vcv verifica DIR;
#   - vcv riepilogo DIR, after durate --tutti and energia --senza-pausa -q.
# mkcorpus --quante N repeats its design (11 types, 6 speakers, 3 repetitions)
# with the names of later passes starting with p1, p2, …; the script gives
# each later pass speakers of its own (p1apa1BK becomes apa1A0, and so on)
# and writes the design file that names them all, so that every utterance is
# one of the study: durate's tables, verifica's checks and riepilogo's rows
# all grow with N.
# Each time is the median of three runs, or one run when it takes 10 s or
# more; a run is stopped after $BENCH_CAP seconds (default 300).
# Usage: bench/scala.sh [N1 N2]     (default N1 = 2000, N2 = 20000)
set -euo pipefail
# Whole passes of mkcorpus's design (198 utterances), so that every speaker
# has every repetition of every type.
whole() { echo $(( ($1 + 197) / 198 * 198 )); }
N1=$(whole "${1:-2000}")
N2=$(whole "${2:-20000}")
source "$(dirname "$0")/common.sh"
need_vcv_packages
need_packages "test -x /usr/bin/time:time"
build_project
make_work

commands=(importa durate_nuove durate_di_nuovo verifica riepilogo)
declare -A label=([importa]="vcv importa DIR" [durate_nuove]="durate --tutti, no tables"
    [durate_di_nuovo]="durate --tutti, tables there" [verifica]="vcv verifica DIR"
    [riepilogo]="vcv riepilogo DIR")
declare -A secs mib  # by "command n"
declare -A rows      # what durate --tutti tabled, by n

# Turns the later passes of mkcorpus --quante in DIR into speakers of their
# own and writes DIR/disegno.txt with every speaker.
one_study() {
    (cd "$1" && perl -e '
        my @default = qw(BK OW RY FR HT JW);
        my %taken = map { $_ => 1 } @default;
        my @alphabet = ("0".."9", "A".."Z");
        my @codes = grep { !$taken{$_} } map { my $a = $_; map { "$a$_" } @alphabet } @alphabet;
        my (%speaker, @order);
        for my $f (sort glob "p*") {
            my ($pass, $rest, $who, $ext) = $f =~ /^p(\d+)(.*\d)(..)(\..*)$/ or next;
            my $key = "$pass $who";
            if (!exists $speaker{$key}) { $speaker{$key} = shift @codes; push @order, $speaker{$key} }
            rename $f, "$rest$speaker{$key}$ext" or die "$f: $!";
        }
        open my $d, ">", "disegno.txt" or die $!;
        print $d "parlanti ", join(",", @default, @order), "\nripetizioni 3\n";')
}

keep() {  # keep COMMAND N: stores the figures of the last measure under COMMAND at N
    secs[$1 $2]=$med_s mib[$1 $2]=$peak_mib
}

# Times every command at n utterances.
measure_size() {
    local n=$1 rec=$work/rec-$1 out=$work/out dir=$work/corpus-$1
    "$bin/mkcorpus" --registrazioni pronunce --quante "$n" "$rec" >/dev/null
    warm "$rec"
    measure -p "rm -rf $out && mkdir $out" "$bin/vcv" importa -o "$out" "$rec"
    keep importa "$n"
    rm -rf "$rec" "$out"

    "$bin/mkcorpus" --quante "$n" "$dir" >/dev/null
    one_study "$dir"
    measure -C "$dir" -p "rm -f $dir/*.DUR" "$bin/durate" --tutti
    keep durate_nuove "$n"
    measure -C "$dir" "$bin/durate" --tutti
    keep durate_di_nuovo "$n"
    rows[$n]=$(cd "$dir" && "$bin/durate" --tutti </dev/null |
        awk '/^Tabella/ { t++; r += $3 } END { printf "%d tables, %d rows", t, r }')
    measure "$bin/vcv" verifica "$dir"
    keep verifica "$n"
    (cd "$dir" && "$bin/energia" --senza-pausa -q </dev/null >/dev/null)
    measure "$bin/vcv" riepilogo "$dir"
    keep riepilogo "$n"
    rm -rf "$dir"
}

measure_size "$N1"
measure_size "$N2"

echo "Growth from N = $N1 to N = $N2 utterances (linear time: ratio $(ratio "$N2" "$N1")), $(nproc) cores"
echo "durate --tutti wrote ${rows[$N1]} at N = $N1 and ${rows[$N2]} at N = $N2"
printf '  %-30s %12s %12s %8s %12s %12s\n' "" "time N1" "time N2" "ratio" "peak MiB N1" \
    "peak MiB N2"
for c in "${commands[@]}"; do
    printf '  %-30s %12s %12s %8s %12s %12s\n' "${label[$c]}" "$(show_s "${secs[$c $N1]}")" \
        "$(show_s "${secs[$c $N2]}")" "$(ratio "${secs[$c $N2]}" "${secs[$c $N1]}")" \
        "${mib[$c $N1]}" "${mib[$c $N2]}"
done
