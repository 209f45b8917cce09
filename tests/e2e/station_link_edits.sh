#!/usr/bin/env bash
# Three real positions as one station log: A listens, B and C connect to it. An exchange
# corrected and a QSO deleted in A's edit mode reach B, a QSO deleted at B reaches A, and C,
# started only afterwards, is made whole: all three end with the same QSOs and fields, and C's
# dupe sheet knows the correction and the deletes.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/station_positions.lib"

# records LOG: one "CALL:EXCHANGE:BAND" per record, sorted (each log holds them in the order
# they came to it).
records() {
    local file=$1 n i
    [ -f "$file" ] || return 0
    n=$(($(stat -c %s "$file") / 27))
    for ((i = 0; i < n; i++)); do
        call=$(dd if="$file" bs=1 skip=$((i * 27 + 4)) count=10 2>/dev/null | tr -d ' ')
        exch=$(dd if="$file" bs=1 skip=$((i * 27 + 15)) count=4 2>/dev/null | tr -d ' ')
        band=$(od -An -tu1 -j $((i * 27 + 19)) -N1 "$file" | tr -d ' ')
        echo "$call:$exch:$band"
    done | sort | tr '\n' ' '
}
# until_records LOG EXPECTED [SECONDS]
until_records() {
    local i
    for ((i = 0; i < ${3:-15} * 10; i++)); do
        [ "$(records "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$1 holds '$(records "$1")', expected '$2'"
}

listening A
position B
position C
start_position A
start_position B
wait_on A "LINK UP 1"
wait_on B "LINK UP 1"

qso_on A W1AW CT
qso_on A K2XX NY
qso_on B W3BB PA
qso_on B K4CC FL
qso_on B N5DD TX
all="K2XX:NY:1 K4CC:FL:1 N5DD:TX:1 W1AW:CT:1 W3BB:PA:1 "
until_records "$WORK/A/A.bin" "$all"
until_records "$WORK/B/B.bin" "$all"

# At A: K2XX's exchange corrected, W1AW deleted. A's log: W1AW K2XX W3BB K4CC N5DD.
on A Up # N5DD
on A Up # K4CC
on A Up # W3BB
on A Up # K2XX
on A Enter
on A Space DC DC
type_on A NJ
on A Enter
until_records "$WORK/A/A.bin" "K2XX:NJ:1 K4CC:FL:1 N5DD:TX:1 W1AW:CT:1 W3BB:PA:1 "
on A Up # W1AW
on A DC
wait_on A "Hit ESC to cancel"
on A Space
on A Escape
after="K2XX:NJ:1 K4CC:FL:1 N5DD:TX:1 W3BB:PA:1 "
until_records "$WORK/A/A.bin" "$after"
until_records "$WORK/B/B.bin" "$after"

# At B: N5DD, the last QSO, deleted.
on B Up
on B DC
wait_on B "Hit ESC to cancel"
on B Space
on B Escape
after="K2XX:NJ:1 K4CC:FL:1 W3BB:PA:1 "
until_records "$WORK/B/B.bin" "$after"
until_records "$WORK/A/A.bin" "$after"

# C starts late and is made whole from the others' logs.
start_position C
wait_on C "LINK UP 1"
until_records "$WORK/C/C.bin" "$after"
wait_on A "LINK UP 2"
# C's dupe sheet is the station's: K2XX is a dupe on 3.5, W1AW and N5DD are not.
type_on C K2XX
on C Tab
wait_on C "DUPE!!!"
on C Space
on C C-w
for call in W1AW N5DD; do
    type_on C "$call"
    on C Tab
    sleep 0.5
    shows_on C "DUPE!!!" && fail "C takes the deleted $call for a dupe"
    on C C-w
done
# The station window at C names the three positions, C first.
on C M-q
wait_on C "この運用席"
shows_on C "127.0.0.1:$LINK_PORT" || { tm capture-pane -p -t C >&2; fail "C's station window lacks A"; }
on C Escape

for p in A B C; do exit_position $p; done
for p in A B C; do
    [ "$(records "$WORK/$p/$p.bin")" = "$after" ] || fail "$p holds '$(records "$WORK/$p/$p.bin")' after the exit"
done
echo ok
