#!/usr/bin/env bash
# Each QSO is on the disk the moment it is logged, before any exit: after every logged QSO the
# .bin holds it, and after kill -9 the log has every QSO with its call and exchange.
source "$(dirname "$0")/e2e_lib.sh"

start_dak /cw DUR
wait_title 20
keys Space
wait_for "States/Prov"
calls=(W1AW K2XX VE3ABC N4ZZ W6YX)
exchanges=(CT NY ON FL CA)
for i in "${!calls[@]}"; do
    qso "${calls[i]}" "${exchanges[i]}"
    wait_for "ALL      $((i + 1))"  # counted in the totals: logged, not only typed
    [ "$(stat -c %s DUR.bin)" = $(((i + 1) * 27)) ] || fail "after QSO $((i + 1)) DUR.bin holds $(stat -c %s DUR.bin) bytes"
done
kill -9 "$(dak_pid)"
[ "$(wait_exit)" = 137 ] || fail "dak was not killed"
[ ! -e DUR.bak ] || fail "a rewrite ran: DUR.bak exists"
for i in "${!calls[@]}"; do
    call=$(dd if=DUR.bin bs=1 skip=$((i * 27 + 4)) count=10 2>/dev/null | tr -d ' ')
    exch=$(dd if=DUR.bin bs=1 skip=$((i * 27 + 15)) count=4 2>/dev/null | tr -d ' ')
    [ "$call:$exch" = "${calls[i]}:${exchanges[i]}" ] || fail "record $i is $call:$exch"
done
echo ok
