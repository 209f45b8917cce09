#!/usr/bin/env bash
# The keyers that take text with the real program: the tests' WinKeyer on a pty keys what F1
# sends, Esc stops it within a character, keyboard mode recolours a character once the
# keyer echoed it; then the radio's keyer through the radio daemon's dummy radio.
source "$(dirname "$0")/e2e_lib.sh"

WINKEYER=${WINKEYER:?path of the winkeyer_emulator program}
EMU=
stop_emu() { [ -n "$EMU" ] && kill "$EMU" 2>/dev/null; wait "$EMU" 2>/dev/null || true; EMU=; }
trap 'stop_emu; stop_rigd; tm kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

keyed() { sed -n 1p "$WORK/wk.out" 2>/dev/null; }
clears() { sed -n 2p "$WORK/wk.out" 2>/dev/null; }
keyed_is() { [ "$(keyed)" = "$1" ]; }
keyed_at_least() { local k; k=$(keyed); [ "${#k}" -ge "$1" ]; }

"$WINKEYER" "$WORK/wk" "$WORK/wk.out" &
EMU=$!
until_ok 5 "the keyer's device" test -L "$WORK/wk"
cat > dak.cfg <<CFG
MYCALL JA1ZZZ
CWPORT WINKEYER $WORK/wk
WPM 40
F1_A CQ \$M TEST
F2_A CQ CQ CQ DE \$M \$M \$M TEST
CFG
start_dak /cw WK
wait_title 20
keys Space
wait_for "DATA Window"

# F1: the expanded message, as the keyer keyed it.
keys F1
until_ok 15 "the keyer to key CQ JA1ZZZ TEST" keyed_is "CQ JA1ZZZ TEST"

# Esc while F2 is sent: the keyer is cleared, and at most the character it was keying ends.
keys F2
until_ok 10 "F2 to get going" keyed_at_least 18
keys Escape
clears_are() { [ "$(clears)" = "$1" ]; }
until_ok 5 "the clear-buffer command ($(cat "$WORK/wk.out" | tr "\n" "/"))" clears_are 1
at_esc=$(keyed)
sleep 1
after=$(keyed)
[ $((${#after} - ${#at_esc})) -le 1 ] || fail "kept keying after Esc: '$at_esc' then '$after'"

# Keyboard mode: a character is shown white, and recoloured once the keyer echoed it.
sent_before=$(keyed)
keys i
wait_for "Keyboard"
text "K"
wait_for "K" 5
white=$(tm capture-pane -e -p -t dak | sed -n 11p)
until_ok 10 "the keyer to key K" keyed_is "${sent_before}K"
recoloured() { [ "$(tm capture-pane -e -p -t dak | sed -n 11p)" != "$white" ]; }
until_ok 5 "K to be recoloured" recoloured
keys Escape
wait_row_without 10 "Keyboard" 5
confirmed_exit
until_ok 5 "the host close at exit" grep -q "^1 1$" "$WORK/wk.out"
stop_emu

# The radio's keyer, through rigctld and its dummy radio, whose log shows each piece.
need_rigd
start_rigd "$WORK/rigd.log"
pieces() { grep -a "rigctl(d): b 'currVFO'" "$WORK/rigd.log" | sed "s/.*'currVFO' '\(.*\)' '' ''.*/\1/" | tr -d ' \n'; }
pieces_are() { [ "$(pieces)" = "$1" ]; }
pieces_at_least() { local p; p=$(pieces); [ "${#p}" -ge "$1" ]; }
cat > dak.cfg <<CFG
MYCALL JA1ZZZ
CWPORT RIG
RIG 2 127.0.0.1:$RIG_PORT
WPM 40
F1_A CQ \$M TEST
F2_A CQ CQ CQ DE \$M \$M \$M TEST
CFG
start_dak /cw RK
wait_title 20
keys Space
wait_for "DATA Window"
# A message asked for before the radio is there is not sent: the frequency shows it is.
wait_for "kHz" 10
keys F1
until_ok 15 "the radio to get CQ JA1ZZZ TEST" pieces_are "CQJA1ZZZTEST"
keys F2
until_ok 10 "F2 to reach the radio" pieces_at_least 16
keys Escape
sleep 0.3
at_esc=$(pieces)
sleep 1
after=$(pieces)
[ $((${#after} - ${#at_esc})) -le 1 ] || fail "the radio kept getting text after Esc: '$at_esc' then '$after'"
[ "${#after}" -lt 30 ] || fail "all of F2 went to the radio: '$after'"
confirmed_exit
