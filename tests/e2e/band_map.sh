#!/usr/bin/env bash
# The band map on a skimmer feed and the radio daemon's dummy radio: Alt+D shows the spots of
# the radio's band with the radio's frequency among them; Ctrl+Up tunes the radio to the next
# spot and puts its call into the empty callsign field, the next one replaces a call the map
# put there, never a typed one; a QSO logged marks its spot worked at once, and the next key
# passes it; Alt+D gives the windows beneath back.
source "$(dirname "$0")/e2e_lib.sh"
RELAY=${RELAY:?path of the cluster_relay binary}
need_rigd

# radio_at HZ: waits until the dummy radio stands on HZ.
radio_at() {
    local i f
    for i in $(seq 50); do
        f=$(radio f 2>/dev/null || true)
        [ "$f" = "$1" ] && return 0
        sleep 0.1
    done
    fail "radio at ${f:-nothing}, expected $1"
}
# map_row CALL: the band map's line of a call.
map_row() { screen_text | cut -c 34-79 | grep -F -- " $1 " || true; }
map_row_has() { map_row "$1" | grep -qF -- "$2"; }

cat > spots.txt <<'EOF'
DX de EA5WU-#:  21025.0  K1ABC        CW 24 dB 28 WPM CQ             1234Z
DX de DL1XX-#:  21025.1  K1ABC        CW 20 dB 28 WPM CQ             1234Z
DX de EA5WU-#:  21031.5  W1AW         CW 22 dB 30 WPM CQ             1234Z
DX de EA5WU-#:  21012.2  K6XX         CW 14 dB 26 WPM CQ             1234Z
DX de EA5WU-#:  21038.0  N4AF         CW 18 dB 27 WPM CQ             1234Z
DX de EA5WU-#:  21033.3  KH6XX        CW 24 dB 28 WPM CQ             1234Z
DX de EA5WU-#:  21040.0  DL1ABC       CW 24 dB 28 WPM CQ             1234Z
DX de W3LPL:    21300.0  W5XX         USB loud                       1234Z
EOF
"$RELAY" "$WORK/port" "$WORK/spots.txt" 2> "$WORK/relay.log" &
relay=$!
trap 'kill $relay 2>/dev/null || true; stop_rigd; tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
for ((i = 0; i < 50; i++)); do [ -s "$WORK/port" ] && break; sleep 0.1; done
port=$(cat "$WORK/port") || fail "the relay did not start"

start_rigd
radio F 21020000
printf 'MYCALL JA1ZZZ\nRIG 2 127.0.0.1:%s\nTNC 127.0.0.1:%s\n' "$RIG_PORT" "$port" > dak.cfg
start_dak /cw /EN E2E
wait_title 20
keys Space
wait_for "21020.0 kHz"
until_ok 15 "the feed" grep -q "feed sent" "$WORK/relay.log"

keys M-d
wait_for "Band map 21MHz CW"
wait_for "K1ABC"
# The radio's frequency stands between the spots below and above it; DX, phone and the
# other band stay off the map; the two reports of K1ABC are one spot.
until_ok 5 "every spot on the map" map_row_has N4AF "new"
screen_text | sed -n 7,22p | cut -c 34-79 | grep -q " 21020.0 " ||
    fail "no marker for the radio: $(screen_text)"
for gone in KH6XX DL1ABC W5XX; do
    screen_text | grep -qF "$gone" && fail "$gone is on the map"
done
map_row_has K1ABC "21025.1" || fail "K1ABC: $(map_row K1ABC)"
[ "$(map_row K1ABC | awk '{print $(NF-1)}')" = 2 ] || fail "K1ABC spotters: $(map_row K1ABC)"

# The next spot up: the radio goes there and the call into the empty field.
keys C-Up
radio_at 21025100
wait_cols 23 7 11 "K1ABC"
# The next one replaces the call the map put there.
keys C-Up
radio_at 21031500
wait_cols 23 7 10 "W1AW"
cols_are 23 11 16 "      " || fail "the map's call was not replaced whole: $(row 23)"

# Logged: the spot is a dupe at once, and the next key passes it.
keys Space
text CT
keys Enter
wait_for "W1AW       599CT"
until_ok 5 "W1AW marked worked" map_row_has W1AW "dupe"
keys C-Down
radio_at 21025100
wait_cols 23 7 11 "K1ABC"
keys C-Up
radio_at 21038000
wait_cols 23 7 10 "N4AF"
keys C-Down C-Down
radio_at 21012200
wait_cols 23 7 10 "K6XX"

# A call typed is the operator's: the radio moves, the call stays.
keys C-k
text K2XX
keys C-Up
radio_at 21025100
wait_cols 23 7 10 "K2XX"
cols_are 23 11 11 " " || fail "the typed call was changed: $(row 23)"

# Alt+D again: the windows beneath, as they stand now.
keys M-d
wait_for "Zones 21MHz"
wait_for "DATA Window"
screen_text | grep -q "Band map" && fail "the map is still shown"
keys C-k
confirmed_exit
[ "$(stat -c %s E2E.bin)" = 27 ] || fail "E2E.bin is not one record"
echo ok
