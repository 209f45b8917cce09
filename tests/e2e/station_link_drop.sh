#!/usr/bin/env bash
# No QSO is lost to a drop or a restart. B logs a burst of 50 QSOs; in the middle the
# connection is cut, and what A missed comes once B has reconnected. Then A is killed in the
# middle of a second burst and B is killed after it, both outright; started again, B knows
# from its own log and identity file what A lacks, and A ends with all 80 of B's QSOs, once
# each.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/station_positions.lib"
CUTTER=${CUTTER:?path of the link_cutter binary}

# call N: a distinct callsign for QSO N.
LETTERS=ABCDEFGHIJKLMNOPQRSTUVWXYZ
call() { echo "K$(($1 % 10))X${LETTERS:$(($1 / 26 % 26)):1}${LETTERS:$(($1 % 26)):1}"; }

# B reaches A through a forwarder that can cut the connection as a pulled cable does.
"$CUTTER" "$WORK/cutter-port" "$LINK_PORT" 2> "$WORK/cutter.log" &
cutter=$!
trap 'kill $cutter 2>/dev/null || true; tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
for ((i = 0; i < 50; i++)); do [ -s "$WORK/cutter-port" ] && break; sleep 0.1; done
[ -s "$WORK/cutter-port" ] || fail "the forwarder did not start"
listening A
position B "127.0.0.1:$(cat "$WORK/cutter-port")"
start_position A
start_position B
wait_on A "LINK UP 1"
wait_on B "LINK UP 1"

for ((n = 0; n < 50; n++)); do
    qso_on B "$(call $n)" MA
    if [ $n = 24 ]; then
        wait_records "$WORK/A/A.bin" 1
        kill -USR1 $cutter
        for ((i = 0; i < 50; i++)); do grep -q cut "$WORK/cutter.log" && break; sleep 0.1; done
        grep -q cut "$WORK/cutter.log" || fail "the forwarder did not cut the link"
    fi
done
wait_records "$WORK/B/B.bin" 50
wait_records "$WORK/A/A.bin" 50 30
wait_on B "LINK UP 1" 30

# A goes in the middle of the second burst, and B after it, with lines still owed to A.
for ((n = 50; n < 80; n++)); do
    qso_on B "$(call $n)" MA
    if [ $n = 60 ]; then
        wait_records "$WORK/A/A.bin" 51
        kill_position A
    fi
done
wait_records "$WORK/B/B.bin" 80
wait_on B "NO LINK"
kill_position B
[ "$(stat -c %s "$WORK/B/B.qid")" = $((80 * 56)) ] || fail "B.qid holds $(stat -c %s "$WORK/B/B.qid") bytes"
start_position A
start_position B
wait_records "$WORK/A/A.bin" 80 30
sleep 1
for ((n = 0; n < 80; n++)); do
    c=$(call $n)
    [ "$(count_of "$WORK/A/A.bin" "$c")" = 1 ] || fail "A holds $c $(count_of "$WORK/A/A.bin" "$c") times"
done
[ "$(stat -c %s "$WORK/A/A.bin")" = $((80 * 27)) ] || fail "A holds $(($(stat -c %s "$WORK/A/A.bin") / 27)) records"
wait_on B "LINK UP 1"
exit_position A
exit_position B
echo ok
