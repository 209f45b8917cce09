#!/usr/bin/env bash
# LANGUAGE EN in the real program: start-up, QSOs, the menus and help, an edit, a delete and
# the exit, with every screen on the way read back for a byte of Japanese (anything outside
# ASCII but the frame lines); then the same in a locale that is not UTF-8, where the screen
# is ASCII through and through; and quentar's console in English.
source "$(dirname "$0")/e2e_lib.sh"

printf 'MYCALL JA1ZZZ\nLANGUAGE EN\n' > dak.cfg

# no_japanese WHAT [FRAMES]: the screen holds nothing outside ASCII, the single-line frame
# characters aside (none at all when FRAMES is "ascii").
no_japanese() {
    local screen
    screen=$(screen_text)
    [ "${2:-}" = ascii ] || screen=$(printf '%s' "$screen" | sed 's/[─│┌┐└┘]//g')
    if printf '%s' "$screen" | LC_ALL=C grep -q '[^ -~]'; then
        fail "$1: a byte outside ASCII on the screen: $(printf '%s' "$screen" | LC_ALL=C grep -n '[^ -~]' | head -3)"
    fi
}

# gone TEXT: waits until TEXT has left the screen (an Esc must be decided, alone, before
# the next key is sent, or the two would read as one Alt key).
gone() {
    local i
    for ((i = 0; i < 150; i++)); do
        screen_text | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "'$1' stays on the screen"
}

# see TEXT WHAT: waits for TEXT, then checks the screen.
see() {
    wait_for "$1" 20
    no_japanese "$2"
}

start_dak /cw
see "Please turn on CAPS LOCK" "Caps Lock reminder"
see "Enter the name of the log file. No extension is needed." "log name prompt"
text TEST
keys Enter
see "August 20, 1999" "title"
keys Space
see "States/Prov" "main screen"
qso W1AW CT
qso K2XX NY
wait_row 22 K2XX
wait_size TEST.bin 54
no_japanese "two QSOs logged"

text ,
see "   Recalculate    " "operation menu"
keys Escape
gone "Recalculate"
text h
see "Ctrl A   : to the start of the field" "help page 1"
keys PageDown
see "PgDn, ^  : super check" "help page 2"
keys PageDown
see "Alt X   : exit" "help page 3"
keys Escape
gone "Alt X   : exit"
keys M-c
see "CQ loop interval  2.0 sec" "CW functions menu"
keys Escape
gone "CQ loop interval"
text W3BB
keys Space
text PA
keys F9
see " New multiplier on this band" "state check"
keys Escape
gone "New multiplier on this band"
keys Enter
wait_size TEST.bin 81

# Edit mode: K2XX's exchange corrected, W1AW deleted.
keys Up Up
keys Enter
keys Space DC DC
text NJ
keys Enter
until_ok 10 "K2XX to read NJ" sh -c 'dd if=TEST.bin bs=1 skip=42 count=2 2>/dev/null | grep -q NJ'
no_japanese "edit mode"
keys Up
keys DC
see "Delete this QSO?  Are you sure?" "delete question"
keys Space
wait_size TEST.bin 54
text b
see "Move this & later QSOs to which band?" "band change question"
keys Escape
gone "Move this & later QSOs to which band?"
keys Escape  # out of edit mode: nothing on the screen tells, so the Esc gets its time alone
sleep 0.3
keys M-x
see "DAK will end.  Are you sure?" "exit question"
keys Space
status=$(wait_exit 15)
[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ "$(dd if=TEST.bin bs=1 skip=4 count=4 2>/dev/null)" = K2XX ] || fail "W1AW was not deleted"

# The converter follows LANGUAGE.
"$QUENTAR" TEST > quentar.out 2>&1 || fail "quentar failed: $(cat quentar.out)"
grep -q "completed" quentar.out || fail "quentar: $(cat quentar.out)"
"$QUENTAR" NOPE > quentar.out 2>&1 || true
grep -q "NOPE.BIN cannot be found" quentar.out || fail "quentar: $(cat quentar.out)"
if LC_ALL=C grep -q '[^ -~]' <(tr -d '\r\033' < quentar.out); then fail "quentar said: $(cat quentar.out)"; fi

# A locale that is not UTF-8: the English screen is plain ASCII, frames and all.
start_session "cd '$WORK' && LANG=C LC_ALL=C TERM=xterm-256color '$DAK' /cw TEST; echo \$? > '$WORK/status'; sleep 30"
see "August 20, 1999" "title in the C locale"
keys Space
see "States/Prov" "main screen in the C locale"
no_japanese "main screen in the C locale" ascii
text h
see "Ctrl A   : to the start of the field" "help in the C locale"
no_japanese "help in the C locale" ascii
keys Escape
gone "to the start of the field"
qso N5DD TX
wait_size TEST.bin 81
confirmed_exit
echo ok
