#!/usr/bin/env bash
# The bottom row at 80x25: the start's notices counted there, a failed backup copy told there
# without a popup (the next callsign keeps its first letter, typed at once after the QSO),
# and the notes window (Alt+O) with every note whole and its time.
source "$(dirname "$0")/e2e_lib.sh"

printf 'LANGUAGE EN\nBAK missing/\nSAVE 1\nWPM 99\n' > dak.cfg
start_dak /cw T
wait_title 20
keys Space
wait_row 24 "notes at start: Alt+O"  # two, and the sound device's where there is none
# Each QSO is followed by a backup copy that fails; the next call is typed straight on.
text "W5AAA"; keys Space; text "TX"; keys Enter
text "VA3XGU"; keys Space; text "ON"; keys Enter
wait_size T.bin 54
wait_row 24 "BAK copy failed: no folder..."
[ "$(dd if=T.bin bs=1 skip=4 count=5 2>/dev/null)" = W5AAA ] || fail "the first QSO is $(dd if=T.bin bs=1 skip=4 count=10 2>/dev/null)"
[ "$(dd if=T.bin bs=1 skip=31 count=6 2>/dev/null)" = VA3XGU ] || fail "the second QSO is $(dd if=T.bin bs=1 skip=31 count=10 2>/dev/null)"
screen_text | grep -qF "Hit any key" && fail "a popup waits for a key"

keys M-o
wait_for "Notes"
wait_for "dak.cfg line 4: \"WPM 99\" is not understood; WPM 35 is used"
wait_for "The BAK folder missing/ cannot take the backup copies: No such"
wait_for "BAK copy failed: no folder (missing/T.bin.tmp: No such"
screen_text | grep -qE '[0-2][0-9]:[0-5][0-9]:[0-5][0-9] BAK copy failed' || fail "no time before the note"
keys Escape
wait_for "States/Prov"
wait_row_without 24 "BAK copy failed"  # read whole, the note has gone from the row
confirmed_exit
echo "pass: notes on the bottom row and in the notes window"
