#!/usr/bin/env bash
# Three positions: A listens (LINK :port) and passes each change on; B and C connect to it.
# A QSO logged at any one of them is in the logs of the other two, once, and a text message
# from B shows at A and at C.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/station_positions.lib"

listening A
position B
position C
start_position A
start_position B
start_position C
wait_on A "LINK UP 2"
wait_on B "LINK UP 1"
wait_on C "LINK UP 1"

qso_on B W1AW MA
qso_on C K2XX NY
qso_on A VE3AAA ON
for p in A B C; do wait_records "$WORK/$p/$p.bin" 3; done
sleep 1
for p in A B C; do
    [ "$(calls_in "$WORK/$p/$p.bin" | sort | tr '\n' ' ')" = "K2XX VE3AAA W1AW " ] ||
        fail "$p holds: $(calls_in "$WORK/$p/$p.bin" | tr '\n' ' ')"
done

on B M-g
wait_on B "Message"
type_on B "need NY on 21"
on B Enter
wait_on A "NEED NY ON 21"
wait_on C "NEED NY ON 21"

for p in A B C; do exit_position $p; done
echo ok
