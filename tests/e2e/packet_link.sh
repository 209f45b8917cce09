#!/usr/bin/env bash
# Two logging positions on one telnet cluster: a small relay on 127.0.0.1 plays the cluster.
# Both log in with their MYCALL and capture the cluster's spot; position B types a link QSO
# in its terminal, position A logs it and replies, and B sees the reply; A posts a DX spot
# for the station on its entry line, and B's terminal shows it. When the cluster goes away,
# both main screens mark the lost link.
source "$(dirname "$0")/e2e_lib.sh"
RELAY=${RELAY:?path of the cluster_relay binary}

"$RELAY" "$WORK/port" 2> "$WORK/relay.log" &
relay=$!
trap 'kill $relay 2>/dev/null || true; tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
for ((i = 0; i < 50; i++)); do [ -s "$WORK/port" ] && break; sleep 0.1; done
port=$(cat "$WORK/port") || fail "the relay did not start"

# position NAME CALL: a directory with the state table and a dak.cfg on the relay.
position() {
    mkdir -p "$WORK/$1"
    cp "$WORK/tamr.dat" "$WORK/$1/"
    printf 'MYCALL %s\nTNC 127.0.0.1:%s\nLANGUAGE EN\n' "$2" "$port" > "$WORK/$1/dak.cfg"
    tm new-session -d -x 80 -y 25 -s "$1" \
        "cd '$WORK/$1' && TERM=xterm-256color '$DAK' /cw $1; echo \$? > '$WORK/$1/status'; sleep 30"
}
on() { tm send-keys -t "$1" "${@:2}"; }
type_on() { tm send-keys -t "$1" -l -- "$2"; }
# wait_on NAME TEXT: polls that position's screen for TEXT.
wait_on() {
    local i
    for ((i = 0; i < 150; i++)); do
        tm capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    echo "timed out waiting on $1 for: $2" >&2
    tm capture-pane -p -t "$1" >&2
    cat "$WORK/relay.log" >&2
    exit 1
}

position A JA1AAA
position B JA1BBB
for p in A B; do
    wait_title 15 $p
    on $p Space
    wait_on $p "States/Prov"
done

# The cluster's spot is captured at A without the terminal ever being opened.
for ((i = 0; i < 100; i++)); do grep -q "spots sent" "$WORK/relay.log" && break; sleep 0.1; done
grep -q "login JA1AAA" "$WORK/relay.log" || fail "A did not log in: $(cat "$WORK/relay.log")"
grep -q "login JA1BBB" "$WORK/relay.log" || fail "B did not log in: $(cat "$WORK/relay.log")"
# The spot may still be on its way when the window first opens: it is opened again until
# the spot shows.
shows_on() { tm capture-pane -p -t "$1" | grep -qF -- "$2"; }
for ((try = 0; try < 20; try++)); do
    on A M-p
    wait_on A "Terminal"
    # The menu remembers its last choice: Down reaches "DX spots" only the first time.
    if [ $try = 0 ]; then on A Down Enter; else on A Enter; fi
    wait_on A "DX spots"
    shows_on A "DX de K1TTT:     14025.0  W1AW" && break
    on A Space
    wait_on A "States/Prov"
done
wait_on A "DX de K1TTT:     14025.0  W1AW"
on A Space
wait_on A "States/Prov"
on A M-a
wait_on A "To ALL de K1TTT: QRV for the contest"
on A Space

# B sends a QSO over the link from its terminal; A logs it and replies.
on B M-t
wait_on B "Hello JA1BBB"
wait_on B " end"
shows_on B "Welcome to the test cluster" || fail "the cluster's bytes cleared B's screen"
shows_on B "odd bytes" || fail "no odd bytes line"
type_on B '\\\!SQ,1234,W1AW,599,MA,14'
on B Enter
wait_on B '$$$SQ'
wait_on B "QSO recorded"
for ((i = 0; i < 50; i++)); do [ "$(stat -c %s "$WORK/A/A.bin" 2>/dev/null)" = 27 ] && break; sleep 0.1; done
[ "$(stat -c %s "$WORK/A/A.bin")" = 27 ] || fail "A.bin holds $(stat -c %s "$WORK/A/A.bin") bytes"
call=$(dd if="$WORK/A/A.bin" bs=1 skip=4 count=10 2>/dev/null | tr -d ' ')
exch=$(dd if="$WORK/A/A.bin" bs=1 skip=15 count=4 2>/dev/null | tr -d ' ')
[ "$call:$exch" = "W1AW:MA" ] || fail "A logged $call:$exch"

# A posts a spot for the call on its entry line; B's terminal shows it.
type_on A K3LR
on A C-s
wait_on A "Frequency"
type_on A 21025.5
on A Enter
wait_on A "Comment"
type_on A "big sig"
on A Enter
wait_on A "ESC to cancel"
on A Space
wait_on B "DX 21025.5 K3LR big sig"

on B Escape
wait_on B "States/Prov"
# The cluster goes away: both main screens mark the lost link, without the terminal open.
shows_on A "no DXC" && fail "A marks its link lost while it runs"
kill $relay
wait "$relay" 2>/dev/null || true
wait_on A "no DXC"
wait_on B "no DXC"
for p in A B; do
    on $p M-x
    wait_on $p "Hit ESC to cancel"
    on $p Space
    for ((i = 0; i < 100; i++)); do [ -s "$WORK/$p/status" ] && break; sleep 0.1; done
    [ "$(cat "$WORK/$p/status" 2>/dev/null)" = 1 ] || fail "$p ended with $(cat "$WORK/$p/status" 2>/dev/null)"
done
[ "$(stat -c %s "$WORK/B/B.bin")" = 0 ] || fail "B logged something itself"
echo "ok"
