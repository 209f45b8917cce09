#!/usr/bin/env bash
# The operation menu and the windows it and the entry keys open, in the real program: both
# maps, the help pages, memory left, the text page, the scratch sheet, the time entry, and
# the exit from the menu.
source "$(dirname "$0")/e2e_lib.sh"

cp "$DATA"/DAK.SUB "$WORK"/

# wait_gone TEXT: polls until TEXT has left the screen (a key sent at once after Esc would
# reach the program as Alt with that key).
wait_gone() {
    local i
    for ((i = 0; i < 150; i++)); do
        screen_text | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "still on the screen: $1"
}

start_dak /cw E2E
wait_title 20
keys Space
wait_for "DATA Window"
qso W2XX NY
wait_for "599NY  3.5 *e"

# "," opens the menu; item 6 is the grid.
text ","
wait_for "States/Prov map 2"
for i in 1 2 3 4 5; do keys Down; done
keys Enter
wait_for "* Worked    . Needed"
row 8 | grep -qF " 3.5......*" || fail "NY not marked on 3.5: $(row 8)"
keys Space
wait_gone "* Worked"

# Esc opens the menu on the item chosen last; the next one is the named list.
keys Escape
wait_for "States/Prov map 1"
keys Down Enter
wait_for "PageUp, PageDown, ESC"
screen_text | grep -qF "NY New York               |.*....|" || fail "page 1 line of NY"
keys PPage
wait_for "North Dakota"
keys Escape
wait_gone "North Dakota"
# Alt+M opens it again on the page left last.
keys M-m
wait_for "North Dakota"
keys Escape
wait_gone "North Dakota"

keys M-z
wait_for "* Worked"
keys Escape
wait_gone "* Worked"

# Help: End opens it; Page Down turns to page 2, Page Up twice wraps to page 3.
keys End
wait_for "Help"
keys NPage
wait_for "Shift F10"
keys PPage PPage
wait_for "States/Prov map 2"
keys Escape
wait_gone "States/Prov map 2"

keys M-l
wait_for "bytes available for"
screen_text | grep -qE "[0-9]+ more QSOs" || fail "no QSO count"
keys Space
wait_gone "bytes available for"

text "_"
wait_for "quick reference"
keys Space
wait_for "DATA Window"

# A scratch note, then taken into the entry line.
keys M-s
wait_for "Scratch Sheet"
keys Enter
wait_for "exchange"
text "14025 K1ABC MA"
keys Enter
keys M-s
wait_for "14025  K1ABC       MA"
keys Down Enter
for i in $(seq 50); do [ "$(cols 23 7 11)" = "K1ABC" ] && break; sleep 0.1; done
[ "$(cols 23 7 11)" = "K1ABC" ] || fail "note not taken: $(row 23)"
[ "$(cols 23 21 22)" = "MA" ] || fail "exchange not taken: $(row 23)"

# The time typed in.
keys v
wait_for "Time"
text "2359"
keys Enter
for i in $(seq 50); do [ "$(cols 23 2 5)" = "2359" ] && break; sleep 0.1; done
[ "$(cols 23 2 5)" = "2359" ] || fail "time not set: $(row 23)"
keys Enter
wait_for "2359 K1ABC      599MA"

# Exit from the menu's last item, cancelled once, then confirmed.
text ","
wait_for "States/Prov map 2"
keys Down Enter
wait_for "Hit ESC to cancel"
keys Escape
wait_gone "Hit ESC to cancel"
text ","
wait_for "States/Prov map 2"
keys Enter
wait_for "Hit ESC to cancel"
keys Space
status=$(wait_exit)
[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ "$(stat -c %s E2E.bin)" = 54 ] || fail "E2E.bin is not two records"
echo ok
