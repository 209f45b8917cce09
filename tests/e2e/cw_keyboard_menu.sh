#!/usr/bin/env bash
# The running program keys the first serial port, which also carries the paddle: text typed
# in keyboard mode goes out, the CW functions menu changes the speed, and keyboard mode
# sends again at the new speed; the DTR timeline, recorded with strace, decodes back to the
# texts. Skipped (77) where there is no strace or no serial port to key (a failure under CI).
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
text "HI"
keys '\;'  # a lone ";" would end the tmux command
wait_key_ups 12
confirmed_exit 20

# How long the operator took in the menu decides the gap between the two texts.
decoded=$(keyed_text)
echo "keyed: $decoded"
[ "${decoded//[ |]/}" = "TESTHI" ] || fail "keyed '$decoded'"
# The dits of TEST (marks 1 to 6) went out at 25 WPM, those of HI at 30: the medians of
# the marks shorter than twice the shortest, so a mark stretched by the tracer counts little.
ratio=$(mark_lengths | awk '{ m[NR] = $1; if (min == "" || $1 < min) min = $1 }
    function median(from, to,    n, i, j, d, t) {
        n = 0
        for (i = from; i <= to; i++) if (m[i] < 2 * min) d[++n] = m[i]
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (d[j] < d[i]) { t = d[i]; d[i] = d[j]; d[j] = t }
        return d[int((n + 1) / 2)]
    }
    END { printf "%.2f", median(7, NR) / median(1, 6) }')
echo "dit at 30 WPM / dit at 25 WPM: $ratio"
awk -v r="$ratio" 'BEGIN { exit !(r > 0.7 && r < 0.95) }' || fail "dit ratio $ratio, expected 0.84"
echo ok
