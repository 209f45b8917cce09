#!/usr/bin/env bash
# Edit mode in the real program: a QSO's exchange corrected, a forgotten QSO inserted, one
# deleted, the band of the first and all after it changed; the .bin and the .bak hold what
# each step should leave, during the run and after the exit.
source "$(dirname "$0")/e2e_lib.sh"

# records FILE: one "CALL:EXCHANGE:BAND" per record.
records() {
    local file=$1 n i
    n=$(($(stat -c %s "$file") / 27))
    for ((i = 0; i < n; i++)); do
        call=$(dd if="$file" bs=1 skip=$((i * 27 + 4)) count=10 2>/dev/null | tr -d ' ')
        exch=$(dd if="$file" bs=1 skip=$((i * 27 + 15)) count=4 2>/dev/null | tr -d ' ')
        band=$(od -An -tu1 -j $((i * 27 + 19)) -N1 "$file" | tr -d ' ')
        echo -n "$call:$exch:$band "
    done
}
# until_records FILE EXPECTED: waits for FILE to hold EXPECTED.
until_records() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ "$(records "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$1 holds '$(records "$1")', expected '$2'"
}

start_dak /cw EDIT
wait_title 20
keys Space
wait_for "States/Prov"
for q in "W1AW CT" "K2XX NY" "W3BB PA" "K4CC FL"; do
    set -- $q
    qso "$1" "$2"
done
wait_for "ALL      4"
until_records EDIT.bin "W1AW:CT:1 K2XX:NY:1 W3BB:PA:1 K4CC:FL:1 "

keys Up   # edit mode, on K4CC
keys Up   # W3BB
keys Enter
keys Space DC DC
text MD
keys Enter
until_records EDIT.bin "W1AW:CT:1 K2XX:NY:1 W3BB:MD:1 K4CC:FL:1 "

keys IC   # a forgotten QSO before W3BB
text N5DD
keys Space
text TX
keys Enter
until_records EDIT.bin "W1AW:CT:1 K2XX:NY:1 N5DD:TX:1 W3BB:MD:1 K4CC:FL:1 "

keys Up   # K2XX, logged by mistake
keys DC
wait_for "Hit ESC to cancel"
keys Space
until_records EDIT.bin "W1AW:CT:1 N5DD:TX:1 W3BB:MD:1 K4CC:FL:1 "
[ "$(records EDIT.bak)" = "W1AW:CT:1 K2XX:NY:1 W3BB:MD:1 K4CC:FL:1 " ] ||
    fail "after the delete EDIT.bak holds '$(records EDIT.bak)': the log before the insert"

# The cursor now stands on W1AW: all four to 7 MHz.
text b
wait_for "Hit ESC to cancel"
keys Down Down Enter
until_records EDIT.bin "W1AW:CT:2 N5DD:TX:2 W3BB:MD:2 K4CC:FL:2 "
[ "$(records EDIT.bak)" = "W1AW:CT:1 N5DD:TX:1 W3BB:MD:1 K4CC:FL:1 " ] ||
    fail "EDIT.bak holds '$(records EDIT.bak)', not the log before the band change"
# The insert pushed K4CC below the view; W3BB is on the last row, its band redrawn.
row 22 | grep -q "W3BB.*599MD  7 " || fail "row 22: $(row 22)"

keys Escape  # the log window shows the last QSOs again
for i in $(seq 50); do row 22 | grep -q "K4CC" && break; sleep 0.1; done
row 22 | grep -q "K4CC.*599FL  7 " || fail "row 22 after leaving: $(row 22)"
confirmed_exit
[ "$(records EDIT.bin)" = "W1AW:CT:2 N5DD:TX:2 W3BB:MD:2 K4CC:FL:2 " ] || fail "after the exit: $(records EDIT.bin)"
[ ! -e EDIT.bin.tmp ] || fail "a temporary file is left"
echo ok
