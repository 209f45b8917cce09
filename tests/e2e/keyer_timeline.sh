#!/usr/bin/env bash
# The running program keys the first serial port: F1 sends the CQ message and Tab the answer
# with the typed callsign; the DTR timeline, recorded with strace, decodes back to the texts
# and its dits are as long as the speed set says (25 WPM: 56 ticks of 858.2 us, 48.06 ms).
# Skipped (77) where there is no strace or no serial port to key; in CI that is a failure.
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || skip "no strace (scripts/bootstrap installs it)"
[ -w /dev/ttyS0 ] || skip "/dev/ttyS0 is not writable"

cat > dak.cfg <<'CFG'
MYCALL JA1ZZZ
CWPORT COM1
WPM 25
F1_A CQ TEST $M
F2_A $C TU
CFG
# wait_keyed FIRST_LINE TEXT SECONDS: polls the recorded key line from FIRST_LINE on until
# it decodes to TEXT.
wait_keyed() {
    local i
    for ((i = 0; i < $3 * 10; i++)); do
        [ "$(keying "$1" '$')" = "$2" ] && return 0
        sleep 0.1
    done
    fail "keyed '$(keying "$1" '$')', expected '$2'"
}

start_dak_traced /cw K1
wait_title 30
keys Space
wait_for "DATA Window"
keys F1
wait_keyed 1 "CQ TEST JA1ZZZ" 20  # about 150 units of 48 ms at 25 WPM
text W1AW
answer=$(($(wc -l < "$TRACE") + 1))  # the answer's line changes start after this
keys Tab
wait_keyed "$answer" "W1AW TU" 15
confirmed_exit 20

cq=$(keying 1 $((answer - 1)))
reply=$(keying "$answer" '$')
dit=$(keying 1 '$' dit)
worst=$(keying 1 '$' worst)
echo "keyed: '$cq' and '$reply', dit $dit ms, worst mark off by $worst"
[ "$cq" = "CQ TEST JA1ZZZ" ] || fail "the CQ keyed '$cq'"
[ "$reply" = "W1AW TU" ] || fail "the answer keyed '$reply'"
awk -v d="$dit" 'BEGIN { exit !(d > 48.06 * 0.97 && d < 48.06 * 1.03) }' ||
    fail "dit $dit ms, expected 48.06 ms within 3% at 25 WPM"
# Every element as long as its kind, the first after the idle keyer too. The tracer holds
# the keyer at each line change until it has logged it, and on a shared machine that can
# take a few milliseconds now and then; a third of the length is far beyond that and well
# short of an element of the wrong kind.
awk -v w="${worst%% *}" 'BEGIN { exit !(w < 0.33) }' || fail "a mark is off by $worst of its length"
echo ok
