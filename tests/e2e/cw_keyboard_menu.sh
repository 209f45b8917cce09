#!/usr/bin/env bash
# The running program keys the first serial port, which also carries the paddle: text typed
# in keyboard mode goes out, the CW functions menu changes the speed, and keyboard mode
# sends again at the new speed; the DTR timeline, recorded with strace, decodes back to the
# texts. Skipped (77) where there is no strace or no serial port to key.
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || skip "no strace"
[ -w /dev/ttyS0 ] || skip "/dev/ttyS0 is not writable"

cat > dak.cfg <<'CFG'
MYCALL JA1ZZZ
CWPORT COM1
PADDLE COM1
WPM 25
CFG
start_dak_traced /cw K1
wait_for "August 20, 1999" 30
keys Space
wait_for "DATA Window"

keys i
wait_for "Keyboard"
wait_for "25wpm"
text "TEST"
wait_for "TEST"
keys '\;'  # a lone ";" would end the tmux command
wait_key_ups 6  # the six marks of TEST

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
text "NO"
keys '\;'  # a lone ";" would end the tmux command
wait_key_ups 11
confirmed_exit 20

# How long the operator took in the menu decides the gap between the two texts.
decoded=$(keyed_text)
echo "keyed: $decoded"
[ "${decoded//[ |]/}" = "TESTNO" ] || fail "keyed '$decoded'"
# The shortest mark is a dit: the second text went out at 30 WPM, the first at 25.
ratio=$(mark_lengths | awk 'NR <= 6 && (a == "" || $1 < a) { a = $1 }
                            NR > 6 && (b == "" || $1 < b) { b = $1 }
                            END { printf "%.2f", b / a }')
echo "dit at 30 WPM / dit at 25 WPM: $ratio"
awk -v r="$ratio" 'BEGIN { exit !(r > 0.75 && r < 0.92) }' || fail "dit ratio $ratio, expected 0.83"
echo ok
