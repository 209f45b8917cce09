#!/usr/bin/env bash
# The running program keys the first serial port, which also carries the paddle: text typed
# in keyboard mode goes out on PTT (RTS), which drops after its hold time once the queue is
# sent, the CW functions menu changes the speed, and keyboard mode sends again at the new
# speed; the DTR timeline, recorded with strace, decodes back to the texts. Skipped (77) where there is no strace or no serial port to key (a failure under CI).
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || skip "no strace"
[ -w /dev/ttyS0 ] || skip "/dev/ttyS0 is not writable"

cat > dak.cfg <<'CFG'
MYCALL JA1ZZZ
CWPORT COM1
PADDLE COM1
WPM 25
PTTDELAY 50
PTTHOLD 150
CFG
start_dak_traced /cw K1
wait_title 30
keys Space
wait_for "DATA Window"

keys i
wait_for "Keyboard"
wait_for "25wpm"
text "TEST"
wait_for "TEST"
keys '\;'  # a lone ";" would end the tmux command
wait_key_ups 6  # the six marks of TEST
# Nothing more is typed: PTT drops after its hold, and the status row shows no PTT.
rts_down() { grep -E 'TIOCMBI[SC].*TIOCM_RTS' "$TRACE" | tail -1 | grep -q TIOCMBIC; }
until_ok 5 "RTS to drop after the hold" rts_down
grep -qE 'TIOCMBIS.*TIOCM_RTS' "$TRACE" || fail "RTS never went up for the text"
wait_cols 3 48 58 "           " 5

keys M-c
wait_for "CW functions"
wait_for "25 WPM"
keys Enter
wait_for "Set CW Speed"
keys DC DC
text "30"
keys Enter
wait_for "30 WPM"
keys Escape
for ((i = 0; i < 50; i++)); do screen_text | grep -qF "CW functions" || break; sleep 0.1; done
[ "$(cols 3 42 43)" = "30" ] || fail "the entry screen shows speed '$(cols 3 42 43)'"

keys i
wait_for "30wpm"
text "HI"
keys '\;'  # a lone ";" would end the tmux command
wait_key_ups 12
confirmed_exit 20

# How long the operator took in the menu decides the gap between the two texts.
decoded=$(keyed_text)
echo "keyed: $decoded"
[ "${decoded//[ |]/}" = "TESTHI" ] || fail "keyed '$decoded'"
# The dits of TEST (marks 1 to 6) went out at 25 WPM, those of HI (from mark 7) at 30.
hi=$(key_down_line 7)
ratio=$(awk -v a="$(keying "$hi" '$' dit)" -v b="$(keying 1 $((hi - 1)) dit)" 'BEGIN { printf "%.2f", a / b }')
echo "dit at 30 WPM / dit at 25 WPM: $ratio"
awk -v r="$ratio" 'BEGIN { exit !(r > 0.7 && r < 0.95) }' || fail "dit ratio $ratio, expected 0.84"
echo ok
