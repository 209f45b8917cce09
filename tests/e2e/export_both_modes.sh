#!/usr/bin/env bash
# A log of both modes typed into the real program (CW one run, phone the next) with the
# logger's own Canadian codes and tamr.dat's aliases, then exported: one Cabrillo file per
# contest with today's codes and the score of each contest, and an ADIF file of every QSO.
source "$(dirname "$0")/e2e_lib.sh"

QUENTAR=${QUENTAR:?path of the quentar binary}
# The Cabrillo keywords are dak.cfg lines the logger reads past.
printf 'MYCALL JA1ZZZ\nNAME Taro Yamada\nADDRESS 1-2-3 Chuo\nEMAIL ja1zzz@example.jp\n' > dak.cfg

# wait_records N: until the log on the disk holds N records.
wait_records() {
    local i
    for ((i = 0; i < 150; i++)); do
        [ "$(stat -c %s TEST.bin 2>/dev/null || echo 0)" = $(($1 * 27)) ] && return 0
        sleep 0.1
    done
    fail "TEST.bin does not hold $1 records"
}

log_qsos() {
    local n=$1
    shift
    for q in "$@"; do
        set -- $q
        qso "$1" "$2"
        n=$((n + 1))
        wait_records $n
    done
}

start_dak /cw TEST
wait_for "August 20, 1999" 20
keys Space
wait_for "States/Prov"
log_qsos 0 "K1AR CON" "VE2IM PQ" "VO1AA NF" "VO2AA LAB" "K6XX CAL"
confirmed_exit

start_dak TEST
wait_for "August 20, 1999" 20
keys Space
wait_for "States/Prov"
log_qsos 5 "W6AA CA" "VE3EJ ONT"
confirmed_exit

"$QUENTAR" --cabrillo --adif TEST > quentar.out || fail "quentar failed: $(cat quentar.out)"
grep -q "TEST.bin holds CW and phone QSOs: one Cabrillo file for each contest" quentar.out ||
    fail "no word of the two files: $(cat quentar.out)"
[ ! -e TEST.log ] || fail "TEST.log written for a log of both modes"

# exchanges FILE: the received exchange of every QSO line.
exchanges() { tr -d '\r' < "$1" | awk '$1 == "QSO:" { printf "%s ", $11 }'; }
score() { tr -d '\r' < "$1" | sed -n 's/^CLAIMED-SCORE: //p'; }

[ "$(exchanges TEST-CW.log)" = "CT QC NL NL CA " ] || fail "CW exchanges: $(exchanges TEST-CW.log)"
[ "$(exchanges TEST-SSB.log)" = "CA ON " ] || fail "SSB exchanges: $(exchanges TEST-SSB.log)"
# CW: 5 QSOs, 15 points, 3.5 MHz CT QC NL CA: 60. Phone: 2 QSOs, 6 points, CA ON: 12 (the
# logger marked CA as worked on the band, in CW).
[ "$(score TEST-CW.log)" = 60 ] || fail "CW score $(score TEST-CW.log)"
[ "$(score TEST-SSB.log)" = 12 ] || fail "SSB score $(score TEST-SSB.log)"
tr -d '\r' < TEST-SSB.log | grep -qx "NAME: Taro Yamada" || fail "no NAME in the header"
tr -d '\r' < TEST-SSB.log | grep -qx "CONTEST: ARRL-DX-SSB" || fail "SSB contest"

[ "$(grep -c '<EOR>' TEST.adi)" = 7 ] || fail "TEST.adi does not hold 7 records"
for state in CT QC NL CA ON; do
    grep -q "<STATE:2>$state " TEST.adi || fail "no STATE $state in TEST.adi"
done
grep -q "VE_PROV" TEST.adi && fail "VE_PROV written"
LC_ALL=C grep -q '[^ -~]' <(tr -d '\r\n' < TEST.adi) && fail "TEST.adi holds bytes beyond ASCII"
echo ok
