#!/usr/bin/env bash
# A CW log and a phone log typed into the real program with the logger's own Canadian codes
# and tamr.dat's aliases; the CW log refused for phone; the two joined into a log of both
# modes (as older versions wrote one), which opens with each mode its own contest, and is
# exported: one Cabrillo file per contest with today's codes and the score of each contest,
# and an ADIF file of every QSO.
source "$(dirname "$0")/e2e_lib.sh"

QUENTAR=${QUENTAR:?path of the quentar binary}
# The Cabrillo keywords are dak.cfg lines the logger reads past.
printf 'MYCALL JA1ZZZ\nNAME Taro Yamada\nADDRESS 1-2-3 Chuo\nEMAIL ja1zzz@example.jp\n' > dak.cfg

# log_qsos LOG N QSO...: each "CALL EXCHANGE" typed, then waited for until LOG holds it;
# LOG holds N records before the first.
log_qsos() {
    local log=$1 n=$2
    shift 2
    for q in "$@"; do
        set -- $q
        qso "$1" "$2"
        n=$((n + 1))
        wait_size "$log" $((n * 27))
    done
}

start_dak /cw TEST
wait_title 20
keys Space
wait_for "States/Prov"
log_qsos TEST.bin 0 "K1AR CON" "VE2IM PQ" "VO1AA NF" "VO2AA LAB" "K6XX CAL"
confirmed_exit
# files: every file here but the exit status, with its size and modification time.
files() { find . -maxdepth 1 -type f ! -name status -printf '%f %s %T@\n' | sort; }

# One log, one contest: the CW log opened for phone is refused before any file changes.
before=$(files)
start_dak TEST
wait_for "dak: TEST.bin holds CW QSOs: start with /CW, or name another log for phone"
[ "$(wait_exit)" = 9 ] || fail "a CW log opened for phone did not end with status 9"
[ "$(files)" = "$before" ] || fail "the refused start changed the files: $(files)"

start_dak PH
wait_title 20
keys Space
wait_for "States/Prov"
log_qsos PH.bin 0 "W6AA CA" "VE3EJ ONT"
confirmed_exit

# A log of both modes, as the logger wrote it before a log was one contest, opens; each mode
# is its own contest: K6XX, worked on 3.5 MHz CW, is no dupe there on phone (its exchange is
# filled in), W6AA is; the DATA window counts the phone QSOs alone.
cat TEST.bin PH.bin > BOTH.bin
start_dak BOTH
wait_title 20
keys Space
wait_for "States/Prov"
text K6XX
keys Space
wait_cols 23 21 22 CA
keys Enter
wait_size BOTH.bin $((8 * 27))
wait_for "ALL      3   2"
wait_for "SCR         18"
text W6AA
keys Space
wait_for "DUPE!!!!"
keys Space
confirmed_exit
[ "$(stat -c %s BOTH.bin)" = $((8 * 27)) ] || fail "BOTH.bin holds $(stat -c %s BOTH.bin) bytes"

"$QUENTAR" --lang=en --cabrillo --adif BOTH > quentar.out || fail "quentar failed: $(cat quentar.out)"
grep -q "BOTH.bin holds CW and phone QSOs: one Cabrillo file for each contest" quentar.out ||
    fail "no word of the two files: $(cat quentar.out)"
[ ! -e BOTH.log ] || fail "BOTH.log written for a log of both modes"

# exchanges FILE: the received exchange of every QSO line.
exchanges() { tr -d '\r' < "$1" | awk '$1 == "QSO:" { printf "%s ", $11 }'; }
score() { tr -d '\r' < "$1" | sed -n 's/^CLAIMED-SCORE: //p'; }

[ "$(exchanges BOTH-CW.log)" = "CT QC NL NL CA " ] || fail "CW exchanges: $(exchanges BOTH-CW.log)"
[ "$(exchanges BOTH-SSB.log)" = "CA ON CA " ] || fail "SSB exchanges: $(exchanges BOTH-SSB.log)"
# CW: 5 QSOs, 15 points, 3.5 MHz CT QC NL CA: 60. Phone: 3 QSOs, 9 points, CA ON: 18.
[ "$(score BOTH-CW.log)" = 60 ] || fail "CW score $(score BOTH-CW.log)"
[ "$(score BOTH-SSB.log)" = 18 ] || fail "SSB score $(score BOTH-SSB.log)"
tr -d '\r' < BOTH-SSB.log | grep -qx "NAME: Taro Yamada" || fail "no NAME in the header"
tr -d '\r' < BOTH-SSB.log | grep -qx "CONTEST: ARRL-DX-SSB" || fail "SSB contest"

[ "$(grep -c '<EOR>' BOTH.adi)" = 8 ] || fail "BOTH.adi does not hold 8 records"
for state in CT QC NL CA ON; do
    grep -q "<STATE:2>$state " BOTH.adi || fail "no STATE $state in BOTH.adi"
done
grep -q "VE_PROV" BOTH.adi && fail "VE_PROV written"
LC_ALL=C grep -q '[^ -~]' <(tr -d '\r\n' < BOTH.adi) && fail "BOTH.adi holds bytes beyond ASCII"
echo ok
