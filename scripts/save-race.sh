#!/bin/bash
# Two tebo-cli imports of different codes into one database at once, ROUNDS
# times. The later save merges the earlier one's: a round is good only when
# both processes ended with 0 and both codes are in the file.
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
    bad=0
    grep -q 013f721fcb1971d2 "$db" || bad=1
    grep -q 021cb801000000a2 "$db" || bad=1
    { [ $ka -ne 0 ] || [ $kb -ne 0 ]; } && refused=$((refused + 1))
    [ $ka -ne 0 ] && [ -n "${VERBOSE:-}" ] && cat "$dir/ea"
    [ $kb -ne 0 ] && [ -n "${VERBOSE:-}" ] && cat "$dir/eb"
    lost=$((lost + bad))
done
echo "$mode: $rounds rounds, $lost with a code lost, $refused with a process that did not end with 0"
[ $lost -eq 0 ] && [ $refused -eq 0 ]
