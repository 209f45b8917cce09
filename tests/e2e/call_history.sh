#!/usr/bin/env bash
# Last year's log becomes this year's call history: quentar --history writes it from a log
# dak made, and in the next contest a returning station's state stands predicted (yellow on
# blue) in the exchange field as soon as its call is typed; Enter logs it as shown, and a
# typed exchange replaces it.
source "$(dirname "$0")/e2e_lib.sh"
QUENTAR=${QUENTAR:?path of the quentar binary}

# The exchange cells of the entry line as the terminal draws them, colours included.
exchange_cells() { tm capture-pane -e -p -t dak | sed -n 23p; }
predicted() { exchange_cells | grep -q "44m$1"; }
plain() { ! exchange_cells | grep -q "44m"; }

start_dak /cw DX26
wait_title 20
keys Space
wait_for "DATA Window"
qso W1AW CT
wait_for "599CT"
qso VE2IM PQ
wait_for "599PQ"
qso K1AR MA
wait_for "599MA"
confirmed_exit

"$QUENTAR" --lang=en --history hist.csv DX26 > quentar.out || fail "quentar: $(cat quentar.out)"
grep -q "3 calls written to the call history: hist.csv" quentar.out || fail "$(cat quentar.out)"
grep -qx $'VE2IM,QC\r' hist.csv || fail "hist.csv: $(cat hist.csv)"

mkdir next
cp tamr.dat hist.csv next/
printf 'HISTORY hist.csv\n' > next/dak.cfg
cd next
start_session "cd '$WORK/next' && TERM=xterm-256color '$DAK' /cw /EN DX27; echo \$? > '$WORK/status'; sleep 30"
wait_title 20
keys Space
wait_for "DATA Window"

text W1AW
wait_cols 23 21 22 "CT"
until_ok 5 "CT shown as predicted" predicted CT
keys Enter
wait_for "W1AW       599CT"
# The line scrolls into the log in the log's colours, in the frame after the key's at most.
until_ok 5 "the logged line in the log's colours, not the prediction's" plain

# Today's code, as quentar wrote it; typing replaces it.
text VE2IM
wait_cols 23 21 22 "QC"
until_ok 5 "QC shown as predicted" predicted QC
keys Space
text ON
wait_cols 23 21 22 "ON"
predicted ON && fail "a typed exchange is shown as predicted"
keys Enter
wait_for "VE2IM      599ON"

# A station the history does not know gets nothing.
text K2XX
wait_cols 23 7 10 "K2XX"
cols_are 23 21 23 "   " || fail "K2XX got an exchange: $(row 23)"
keys C-k
confirmed_exit
[ "$(stat -c %s DX27.bin)" = 54 ] || fail "DX27.bin is not two records"
echo ok
