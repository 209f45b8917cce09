#!/usr/bin/env bash
# Types a log name and three QSOs into the real program, exits with Alt-X, then starts it
# again on the same log and finds the three QSOs at the bottom of the log window.
source "$(dirname "$0")/e2e_lib.sh"

start_dak /cw
wait_for "File name"
text TEST
keys Enter
wait_title 20
keys Space
wait_for "States/Prov"
n=0
for q in "W1AW CT" "K2XX NY" "VE3ABC ON"; do
    set -- $q
    qso "$1" "$2"
    n=$((n + 1))
    # Logged: the QSO is on the row above the entry line, and in the log file.
    wait_row 22 "$1"
    wait_size TEST.bin $((n * 27))
done
confirmed_exit
[ -f TEST.bin ] || fail "no TEST.bin"
[ -f TEST.bak ] || fail "no TEST.bak"
size=$(stat -c %s TEST.bin)
[ "$size" = 81 ] || fail "TEST.bin holds $size bytes, expected 81"
for i in 0 1 2; do
    call=$(dd if=TEST.bin bs=1 skip=$((i * 27 + 4)) count=10 2>/dev/null | tr -d ' ')
    exch=$(dd if=TEST.bin bs=1 skip=$((i * 27 + 15)) count=4 2>/dev/null | tr -d ' ')
    expect=$(echo "W1AW:CT K2XX:NY VE3ABC:ON" | cut -d' ' -f$((i + 1)))
    [ "$call:$exch" = "$expect" ] || fail "record $i is $call:$exch, expected $expect"
done

# The converter turns what the logger wrote into the text log, column for column.
"$QUENTAR" TEST > quentar.out || fail "quentar failed: $(cat quentar.out)"
mapfile -t txt < <(tr -d '\r' < TEST.TXT)
[ "${#txt[@]}" = 4 ] || fail "TEST.TXT has ${#txt[@]} lines"
[ "${txt[0]}" = "DAK TXT file for ARRLDX contest" ] || fail "header: ${txt[0]}"
i=1
for expect in "W1AW      :CT " "K2XX      :NY " "VE3ABC    :ON "; do
    line=${txt[$i]}
    got="${line:18:10}:${line:51:3}"
    [ "$got" = "$expect" ] || fail "line $i: '$line'"
    [ "${line:13:3}" = "80 " ] || fail "band column of line $i: '$line'"
    [ "${line:34:3}" = "599" ] || fail "sent report of line $i: '$line'"
    [ "${line:59:3}" = "${expect:11:2} " ] || fail "multiplier column of line $i: '$line'"
    [ "${line:67:1}" = "3" ] || fail "points of line $i: '$line'"
    i=$((i + 1))
done

start_dak /cw TEST
wait_title 20
# Log-window rows 18..20 are screen rows 20..22.
row 20 | grep -q "W1AW" || fail "row 20: $(row 20)"
row 21 | grep -q "K2XX" || fail "row 21: $(row 21)"
row 22 | grep -q "VE3ABC" || fail "row 22: $(row 22)"
keys Space
wait_for "States/Prov"
confirmed_exit
[ "$(stat -c %s TEST.bin)" = 81 ] || fail "second run changed the log"
echo "ok"
