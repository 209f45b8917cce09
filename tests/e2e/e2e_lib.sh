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
start_dak() {
    tm kill-server 2>/dev/null || true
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
