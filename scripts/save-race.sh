#!/bin/bash
# Two tebo-cli imports of different codes into one database at once, ROUNDS
# times. A round is lost when a process ended with 0 and its code is not in
# the file; a process that could not save must end non-zero.
#   scripts/save-race.sh TEBO_CLI [ROUNDS] [csv|legacy]
set -u
cli=$1; rounds=${2:-50}; mode=${3:-csv}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'Kód;Meno\r\n013f721fcb1971d2;A\r\n' >"$dir/a.csv"
printf 'Kód;Meno\r\n021cb801000000a2;B\r\n' >"$dir/b.csv"
printf '[Inicializacia]\r\nPocetKlucov=1\r\n1=013F721FCB1971D2 A\r\n' >"$dir/a.zm"
printf '[Inicializacia]\r\nPocetKlucov=1\r\n1=021CB801000000A2 B\r\n' >"$dir/b.zm"
lost=0; refused=0
for ((r = 1; r <= rounds; r++)); do
    db="$dir/db.qz.xml"
    rm -f "$dir"/db.qz.xml*
    printf '<Root><Identifikatory></Identifikatory></Root>' >"$db"
    if [ "$mode" = csv ]; then
        "$cli" --appdir "$dir" --yes import "$db" --csv "$dir/a.csv" >/dev/null 2>"$dir/ea" & pa=$!
        "$cli" --appdir "$dir" --yes import "$db" --csv "$dir/b.csv" >/dev/null 2>"$dir/eb" & pb=$!
    else
        "$cli" --appdir "$dir" import "$db" --legacy "$dir/a.zm" >/dev/null 2>"$dir/ea" & pa=$!
        "$cli" --appdir "$dir" import "$db" --legacy "$dir/b.zm" >/dev/null 2>"$dir/eb" & pb=$!
    fi
    wait $pa; ka=$?; wait $pb; kb=$?
    [ $ka -ne 0 ] && [ $r -eq 1 ] && [ -n "${VERBOSE:-}" ] && cat "$dir/ea"
    bad=0
    if [ $ka -eq 0 ] && ! grep -q 013f721fcb1971d2 "$db"; then bad=1; fi
    if [ $kb -eq 0 ] && ! grep -q 021cb801000000a2 "$db"; then bad=1; fi
    if [ $ka -ne 0 ] && ! [ -s "$dir/ea" ]; then bad=1; fi
    if [ $kb -ne 0 ] && ! [ -s "$dir/eb" ]; then bad=1; fi
    { [ $ka -ne 0 ] || [ $kb -ne 0 ]; } && refused=$((refused + 1))
    lost=$((lost + bad))
done
echo "$mode: $rounds rounds, $lost lost, $refused with a refused save"
[ $lost -eq 0 ]
