#!/usr/bin/env bash
# The band follows the radio and the radio follows the band keys, through the radio daemon
# with its dummy radio on 127.0.0.1; the daemon killed and started again is found again.
source "$(dirname "$0")/e2e_lib.sh"

need_rigd

# The band on the entry line, as the operator reads it.
entry_band() { cols 23 24 27 | tr -d ' '; }

# radio_on_band PREFIX: waits until the radio's frequency in Hz starts with PREFIX.
radio_on_band() {
    local i f
    for i in $(seq 50); do
        f=$(radio f 2>/dev/null || true)
        case "$f" in "$1"*) return 0 ;; esac
        sleep 0.1
    done
    fail "radio at ${f:-nothing}, expected ${1}..."
}

start_rigd
radio F 3525000
echo "RIG 2 127.0.0.1:$RIG_PORT" > dak.cfg
start_dak /cw RIG
wait_title 20
keys Space
wait_for "3525.0 kHz"

# The radio turned to 40 m: the entry line follows within a second.
radio F 7025000
wait_for "Zones 7MHz" 2
wait_for "7025.0 kHz" 2
[ "$(entry_band)" = 7 ] || fail "entry line band: $(row 23)"

# A band key sends the radio to 20 m, where it has not been: the band's CW segment.
keys b
wait_for "Zones 14MHz"
radio_on_band 14025
# The radio tuned by hand on 40 m, then away to 20 m by the band key.
radio F 7031000
wait_for "Zones 7MHz"
keys b
wait_for "Zones 14MHz"
radio_on_band 14025
# Back on 40 m by the band key: the radio returns to where it was there.
for i in 1 2 3 4 5; do keys b; done
wait_for "Zones 7MHz"
radio_on_band 7031

# Outside the contest bands the band stays.
radio F 10110000
wait_for "10110.0 kHz"
[ "$(entry_band)" = 7 ] || fail "band changed on 30 m: $(row 23)"

# While an exchange is typed the change waits; it comes once the QSO is logged.
text W1AW
keys Space
text M
radio F 21025000
wait_for "21025.0 kHz"
[ "$(entry_band)" = 7 ] || fail "band changed in the middle of the exchange: $(row 23)"
text A
keys Enter
wait_for "W1AW" 5
wait_for "Zones 21MHz" 3

# The daemon goes away: the operator is told, the logger goes on; it comes back by itself.
stop_rigd
wait_for "リグなし" 5
start_rigd
radio F 28025000
wait_for "28025.0 kHz" 15
wait_for "Zones 28MHz" 2

confirmed_exit
[ "$(stat -c %s RIG.bin)" = 27 ] || fail "RIG.bin is not one record"
echo ok
