#!/usr/bin/env bash
# Each QSO keeps the frequency the radio daemon's dummy radio stood on when it was logged:
# RIG.frq follows the log through an insert in edit mode and the exit's rewrite, a QSO
# logged while the radio is gone has none, and the Cabrillo and ADIF files carry them.
source "$(dirname "$0")/e2e_lib.sh"

need_rigd
QUENTAR=${QUENTAR:?path of the quentar binary}

start_rigd
radio F 14025300
printf 'MYCALL DL1TST\nRIG 2 127.0.0.1:%s\n' "$RIG_PORT" > dak.cfg
start_dak /cw RIG
wait_title 20
keys Space
wait_for "14025.3 kHz"
wait_for "Zones 14MHz"
qso W1AW CT
wait_size RIG.bin 27
wait_size RIG.frq 8

radio F 7031000
wait_for "7031.0 kHz"
wait_for "Zones 7MHz"
qso K2XX NY
wait_size RIG.bin 54
wait_size RIG.frq 16

# A QSO from the paper log put in before the first one: it has no frequency, and the side
# file is written again with the log, each entry beside its own QSO.
keys Up
keys Up
keys IC
text VE3EJ
keys Space
text ON
keys Enter
wait_size RIG.bin 81
wait_size RIG.frq 24
keys Escape

# The radio gone: the QSO is logged without a frequency.
stop_rigd
wait_for "リグなし" 5
qso K6XX CA
wait_size RIG.bin 108
wait_size RIG.frq 32
confirmed_exit
[ -e RIG.frq.bak ] || fail "no RIG.frq.bak beside RIG.bak"

"$QUENTAR" --lang=en --cabrillo --adif --year=2024 RIG > quentar.out || fail "quentar failed: $(cat quentar.out)"
grep -q "RIG.frq: the radio's frequency for 2 of 4 QSOs" quentar.out ||
    fail "quentar said: $(cat quentar.out)"
freqs=$(grep '^QSO:' RIG.log | awk '{print $2 "/" $9}' | tr '\n' ' ')
[ "$freqs" = "14000/VE3EJ 14025/W1AW 7031/K2XX 7000/K6XX " ] || fail "Cabrillo frequencies: $freqs"
adif=$(grep -o '<FREQ:[0-9]*>[0-9.]*' RIG.adi | tr '\n' ' ')
[ "$adif" = "<FREQ:6>14.000 <FREQ:7>14.0253 <FREQ:5>7.031 <FREQ:5>7.000 " ] ||
    fail "ADIF frequencies: $adif"
echo ok
