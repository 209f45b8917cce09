#!/usr/bin/env bash
# Types a log name and three QSOs into the real program, exits with Alt-X, then starts it
# again on the same log and finds the three QSOs at the bottom of the log window.
source "$(dirname "$0")/e2e_lib.sh"

start_dak
wait_for "File name"
keys TEST Enter
wait_for "August 20, 1999" 20
keys Space
wait_for "States/Prov"
for q in "W1AW CT" "K2XX NY" "VE3ABC ON"; do
    set -- $q
    keys "$1" Space "$2" Enter
    wait_for "$1"
done
sleep 0.3
keys M-x
wait_for "Hit ESC to cancel"
keys Space
status=$(wait_exit)
[ "$status" = 1 ] || fail "exit status $status, expected 1"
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

start_dak TEST
wait_for "August 20, 1999" 20
# Log-window rows 18..20 are screen rows 20..22.
row 20 | grep -q "W1AW" || fail "row 20: $(row 20)"
row 21 | grep -q "K2XX" || fail "row 21: $(row 21)"
row 22 | grep -q "VE3ABC" || fail "row 22: $(row 22)"
keys Space
wait_for "States/Prov"
keys M-x
wait_for "Hit ESC to cancel"
keys Space
status=$(wait_exit)
[ "$status" = 1 ] || fail "second exit status $status"
[ "$(stat -c %s TEST.bin)" = 81 ] || fail "second run changed the log"
echo "ok"
