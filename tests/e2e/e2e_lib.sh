# Shared pieces of the end-to-end tests: the real program in a private tmux server at
# 80x25, keys sent with send-keys, the screen read back with capture-pane.
set -euo pipefail

DAK=${DAK:?path of the dak binary}
DATA=${DATA:?path of the data folder}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
SOCKET="dak-e2e-$$"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
cp "$DATA"/tamr.dat "$WORK"/
cd "$WORK"

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# start_dak ARGS...: dak in a new 80x25 session; its exit status lands in $WORK/status.
# stop_server: ends the sessions and waits until the server is gone, since a server still
# shutting down would take a new session down with it.
stop_server() {
    local i
    tm kill-server 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do
        [ -e "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET" ] || break
        sleep 0.02
    done
}

start_dak() {
    stop_server
    rm -f "$WORK/status"
    tm new-session -d -x 80 -y 25 -s dak \
        "cd '$WORK' && TERM=xterm-256color '$DAK' $*; echo \$? > '$WORK/status'; sleep 30"
}

screen_text() { tm capture-pane -p -t dak; }

# wait_for TEXT [SECONDS]: polls the screen until TEXT shows.
wait_for() {
    local text=$1 limit=${2:-15} i
    for ((i = 0; i < limit * 10; i++)); do
        if screen_text | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $text" >&2
    screen_text >&2
    return 1
}

wait_exit() {
    local limit=${1:-15} i
    for ((i = 0; i < limit * 10; i++)); do
        [ -s "$WORK/status" ] && { cat "$WORK/status"; return 0; }
        sleep 0.1
    done
    echo "dak did not exit" >&2
    screen_text >&2
    return 1
}

keys() { tm send-keys -t dak "$@"; }

# row N of the screen (1-based)
row() { screen_text | sed -n "${1}p"; }

fail() {
    echo "FAIL: $*" >&2
    screen_text >&2 || true
    exit 1
}

# cols ROW FIRST LAST: the characters of screen row ROW in columns FIRST..LAST (1-based,
# counted in characters, so the frame's box characters count as one column each).
cols() {
    local line
    line=$(row "$1")
    echo "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

# confirmed_exit [SECONDS]: Alt-X, any key at the question; fails unless dak ends with 1.
confirmed_exit() {
    local status
    keys M-x
    wait_for "Hit ESC to cancel"
    keys Space
    status=$(wait_exit "${1:-15}")
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
}

# text TEXT: typed as it stands (never read as a tmux key name such as "DC" or "IC").
text() { tm send-keys -t dak -l -- "$1"; }

# qso CALL EXCHANGE: one QSO typed the usual way: callsign, Space, exchange, Enter.
qso() {
    text "$1"
    keys Space
    text "$2"
    keys Enter
}

# make_log FILE COUNT: a log of COUNT CW QSOs with W/VE calls K0..K<COUNT-1> in MA, bands in
# turn, written straight as 27-byte records.
make_log() {
    local file=$1 count=$2 i
    local bands=('\x00' '\x01' '\x02' '\x03' '\x04' '\x05')
    for ((i = 0; i < count; i++)); do
        printf "\x02\x11\xb0\x04%-10s\x08MA  ${bands[i % 6]}\x01\x09\x03\x00\x00\x00\x00" "K$i"
    done > "$file"
}

# dak_pid: the process id of the dak running in the session.
dak_pid() {
    local shell
    shell=$(tm display-message -p -t dak '#{pane_pid}')
    pgrep -P "$shell" -x dak
}

# need_root_for WHAT: a test that needs root is skipped without it, and fails in CI.
need_root_for() {
    [ "$(id -u)" = 0 ] && return 0
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1 needs root" >&2
        exit 1
    fi
    echo "skipped: $1 needs root" >&2
    exit 77
}
