#!/usr/bin/env bash
# With no DAK.SPC of its own, dak takes the distribution's call list; the SuperCheck2
# window follows every key typed into the callsign field, the super check popup lists the
# same calls, and the window stays in place while QSOs are logged.
source "$(dirname "$0")/e2e_lib.sh"

CALL_LIST=${CALL_LIST:?path of the distribution call list}
if [ ! -f "$CALL_LIST" ]; then
    [ "${CI:-}" = true ] && { echo "FAIL: $CALL_LIST is missing (scripts/bootstrap installs it)" >&2; exit 1; }
    echo "skip: $CALL_LIST is not installed"
    exit 77
fi

# expected KEY: the first 16 calls of the list that hold KEY starting at position 1..10.
expected() {
    awk -v key="$1" '
        /^[;#]/ || $0 == "" { next }
        { e = substr($0, 1, 15); p = index(e, key); if (p > 0 && p <= 10) { print e; if (++n == 16) exit } }
    ' "$CALL_LIST"
}

# window_shows KEY: polls until rows 4..19 of the window show exactly the expected calls.
window_shows() {
    local want got i r
    want=$(expected "$1")
    for ((i = 0; i < 50; i++)); do
        got=""
        for r in $(seq 4 19); do
            line=$(cols "$r" 5 19)
            line=${line%"${line##*[! ]}"}
            [ -n "$line" ] && got+="$line"$'\n'
        done
        [ "${got%$'\n'}" = "$want" ] && return 0
        sleep 0.1
    done
    fail "window for $1 shows '${got}', expected '${want}'"
}

start_dak /cw E2E
wait_title 20
keys Space
wait_for "DATA Window"
keys M-e
wait_for "SuperCheck2"
wait_for "close"
typed=""
for c in W 1 A W; do
    text "$c"
    typed+=$c
    window_shows "$typed"
done

text "^"
wait_for "Super Check Partial"
wait_for "Hit any key"
row 12 | grep -qF "$(expected W1AW | head -n 1)" || fail "popup does not list $(expected W1AW | head -n 1)"
keys Space
for i in $(seq 50); do screen_text | grep -qF "Super Check Partial" || break; sleep 0.1; done
screen_text | grep -qF "Super Check Partial" && fail "the popup did not close"

keys Space
text MA
keys Enter
wait_for "599MA  3.5 *e"
# Logged: the window is still in place, empty, its frame whole.
row 3 | grep -qF "SuperCheck2" || fail "frame top: $(row 3)"
row 20 | grep -q "Alt-E.to.close" || fail "frame bottom: $(row 20)"
window_shows "@@@"
text K1
window_shows K1

keys M-e
for i in $(seq 50); do screen_text | grep -qF "SuperCheck2" || break; sleep 0.1; done
screen_text | grep -qF "SuperCheck2" && fail "the window did not close"
row 22 | grep -qF "W1AW" || fail "the log line is not back: $(row 22)"
confirmed_exit
echo ok
