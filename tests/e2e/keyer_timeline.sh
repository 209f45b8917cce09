#!/usr/bin/env bash
# The running program keys the first serial port: F1 sends the CQ message and Tab the answer
# with the typed callsign; the DTR timeline, recorded with strace, decodes back to the texts.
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
start_dak_traced /cw K1
wait_for "August 20, 1999" 30
keys Space
wait_for "DATA Window"
keys F1
sleep 10  # "CQ TEST JA1ZZZ" is about 150 units of 48 ms at 25 WPM
text W1AW
keys Tab
sleep 6
confirmed_exit 20

decoded=$(keyed_text)
echo "keyed: $decoded"
[ "$decoded" = "CQ TEST JA1ZZZ | W1AW TU" ] || fail "keyed '$decoded'"
echo ok
