# Shared pieces of the end-to-end tests: the real program in a private tmux server at
# 80x25, keys sent with send-keys, the screen read back with capture-pane.
set -euo pipefail

DAK=${DAK:?path of the dak binary}
DATA=${DATA:?path of the data folder}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
SOCKET="dak-e2e-$$"
WORK=$(mktemp -d)
TRACE_DIR=
DISK_MOUNTED=
trap 'stop_rigd; tmux -L "$SOCKET" kill-server 2>/dev/null || true; [ -z "$DISK_MOUNTED" ] || umount "$WORK/DISK" 2>/dev/null || true; rm -rf "$WORK" ${TRACE_DIR:+"$TRACE_DIR"}' EXIT
cp "$DATA"/tamr.dat "$WORK"/
cd "$WORK"

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# free_port: a TCP port of 127.0.0.1 that the kernel has just handed out and let go. Tests run
# side by side, and ports made from their process numbers met: one test's radio daemon took
# another's link port.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# running PID: the process is there and has not ended (a zombie has: the first process of a
# container may never reap what the server leaves behind).
running() {
    local state
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# The radio daemon with its dummy radio on 127.0.0.1:$RIG_PORT, for the tests of the radio
# link. need_rigd steps aside without it (and fails in CI). start_rigd [LOG] starts it and
# waits until it answers; LOG, when named, keeps its most verbose log. The port is taken
# once, so a daemon started again is found at the same address. stop_rigd ends it, and so
# does the end of the test. radio ARGS... asks the daemon as rigctl.
RIGD=
RIG_PORT=
need_rigd() {
    command -v rigctld >/dev/null && command -v rigctl >/dev/null ||
        skip "rigctld and rigctl are needed (scripts/bootstrap installs them)"
}
start_rigd() {
    local i
    [ -n "$RIG_PORT" ] || RIG_PORT=$(free_port)
    if [ -n "${1:-}" ]; then
        rigctld -m 1 -T 127.0.0.1 -t "$RIG_PORT" -vvvvv > "$1" 2>&1 &
    else
        rigctld -m 1 -T 127.0.0.1 -t "$RIG_PORT" >/dev/null 2>&1 &
    fi
    RIGD=$!
    for ((i = 0; i < 50; i++)); do radio f >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "rigctld did not start"
}
stop_rigd() {
    [ -n "$RIGD" ] && kill "$RIGD" 2>/dev/null
    wait "$RIGD" 2>/dev/null || true
    RIGD=
}
radio() { rigctl -m 2 -r "127.0.0.1:$RIG_PORT" "$@"; }

# stop_server: ends the sessions and waits until the server and the programs in its panes are
# gone: a server still shutting down would take a new session down with it, and a dak still
# on its way out would hold its log's lock. tmux leaves its socket behind, so the socket
# tells nothing of the server.
stop_server() {
    local i p pids alive
    pids=$(tm list-sessions -F '#{pid}' 2>/dev/null | sort -u || true)
    for p in $(tm list-panes -a -F '#{pane_pid}' 2>/dev/null || true); do
        pids="$pids $p $(pgrep -P "$p" || true)"
    done
    tm kill-server 2>/dev/null || true
    for ((i = 0; i < 250; i++)); do
        alive=
        for p in $pids; do
            if running "$p"; then alive=$p; break; fi
        done
        [ -z "$alive" ] && return 0
        sleep 0.02
    done
}

# start_dak ARGS...: dak in a new 80x25 session; its exit status lands in $WORK/status.
start_dak() {
    start_session "cd '$WORK' && TERM=xterm-256color '$DAK' $*; echo \$? > '$WORK/status'; sleep 30"
}

# start_session COMMAND: a fresh 80x25 session running COMMAND, once the previous server is
# gone; should tmux still report the old server's exit, the session is asked for again.
start_session() {
    local i
    stop_server
    rm -f "$WORK/status"
    for i in 1 2 3 4 5; do
        tm new-session -d -x 80 -y 25 -s dak "$1" 2>/dev/null && return 0
        tm has-session -t dak 2>/dev/null && return 0
        sleep 0.2
    done
    fail "tmux would not start a session"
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

# wait_title [SECONDS] [SESSION]: waits for the title that ends every start. The Caps Lock
# reminder before it, which a terminal shows on every start since it cannot tell the key's
# state, is ended with a key as an operator ends it: it would hold each start three seconds.
# The key goes only when this call has seen the reminder come up, so well inside its three
# seconds, and never reaches the title; a reminder already up when the call began runs out
# on its own. Both languages' reminders name the CAPS key.
wait_title() {
    local limit=${1:-20} session=${2:-dak} i screen before=
    for ((i = 0; i < limit * 10; i++)); do
        screen=$(tm capture-pane -p -t "$session" 2>/dev/null || true)
        if grep -qF "August 20, 1999" <<< "$screen"; then return 0; fi
        if grep -qF "CAPS" <<< "$screen"; then
            [ "$before" = clear ] && tm send-keys -t "$session" Space
            before=up
        elif [ -z "$before" ]; then
            before=clear
        fi
        sleep 0.1
    done
    echo "timed out waiting for the title on $session" >&2
    tm capture-pane -p -t "$session" >&2
    return 1
}

# until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds; fails naming WHAT.
until_ok() {
    local limit=$1 what=$2 i
    shift 2
    for ((i = 0; i < limit * 10; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

row_has() { row "$1" | grep -qF -- "$2"; }
row_lacks() { ! row "$1" | grep -qF -- "$2"; }
cols_are() { [ "$(cols "$1" "$2" "$3")" = "$4" ]; }
size_is() { [ "$(stat -c %s "$1" 2>/dev/null || echo none)" = "$2" ]; }

# wait_row ROW TEXT / wait_row_without ROW TEXT / wait_cols ROW FIRST LAST TEXT /
# wait_size FILE BYTES: the screen or file state a test needs next, with a deadline.
wait_row() { until_ok "${3:-15}" "row $1 to show '$2'" row_has "$1" "$2"; }
wait_row_without() { until_ok "${3:-15}" "row $1 to lose '$2'" row_lacks "$1" "$2"; }
wait_cols() { until_ok "${5:-15}" "row $1 columns $2..$3 to read '$4'" cols_are "$1" "$2" "$3" "$4"; }
wait_size() { until_ok "${3:-15}" "$1 to hold $2 bytes" size_is "$1" "$2"; }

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

# skip REASON: a test that cannot run here steps aside (77), except in CI (CI=true), where a
# test that does not run is a failure with its reason: CI installs what every test needs.
skip() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: cannot run in CI: $*" >&2
        exit 1
    fi
    echo "skip: $*"
    exit 77
}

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

# start_dak_traced ARGS...: like start_dak, with every ioctl of the program (the key lines)
# recorded in $TRACE. Only the ioctl calls stop the traced program (a seccomp filter
# lets every other call through untouched), so the tracer adds nothing to the timing but at
# the line changes; where it may, it runs with the keyer's real-time priority.
# The trace goes to memory where it can: a write of the tracer that waits for the disk would
# hold the keyer at its next line change. TRACE names the file.
TRACE=$WORK/trace
start_dak_traced() {
    local rt=""
    if [ -z "$TRACE_DIR" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
        TRACE_DIR=$(mktemp -d -p /dev/shm dak-trace.XXXXXX)
        TRACE=$TRACE_DIR/trace
    fi
    if command -v chrt >/dev/null && chrt -f 10 true 2>/dev/null; then rt="chrt -f 10"; fi
    start_session "cd '$WORK' && TERM=xterm-256color $rt strace -f --seccomp-bpf -ttt -e trace=ioctl -o '$TRACE' '$DAK' $*; echo \$? > '$WORK/status'; sleep 30"
}

# key_ups: how many marks the traced program has keyed on DTR and ended so far.
key_ups() {
    awk '/TIOCMBIS/ && /TIOCM_DTR/ { down = 1 }
         /TIOCMBIC/ && /TIOCM_DTR/ { if (down) n++; down = 0 }
         END { print n + 0 }' "$TRACE" 2>/dev/null || echo 0
}

# wait_key_ups N [SECONDS]: polls the trace until the key line has gone up N times.
wait_key_ups() {
    local want=$1 limit=${2:-30} i
    for ((i = 0; i < limit * 10; i++)); do
        [ "$(key_ups)" -ge "$want" ] && return 0
        sleep 0.1
    done
    fail "the key line went up $(key_ups) times, expected $want"
}

# The one decoder of the keying tests: the DTR timeline of the trace as marks and gaps in
# dit units, then text. The dit is the median of the marks that are dits: the marks split
# in two groups around the threshold that separates them best (two means of the lengths),
# so one mark stretched by the tracer cannot move the unit; when the two groups are not
# apart by at least twice (a text of dits only, such as HI), every mark counts as a dit.
# keying FIRST LAST [text|dit|worst]: lines FIRST..LAST of the trace ("$" for its end);
# "text" (the default) the keyed text, with " " between words and "| " between
# transmissions; "dit" the dit in milliseconds; "worst" the mark furthest from one or three
# dits, as a fraction of its ideal length, and its number.
keying() {
    sed -n "${1},${2}p" "$TRACE" 2>/dev/null | awk -v report="${3:-text}" '
    /TIOCMBIS/ && /TIOCM_DTR/ { if (!down) { t = $2; if (up_at) gaps[n] = t - up_at; down_at = t; down = 1 } }
    /TIOCMBIC/ && /TIOCM_DTR/ { if (down) { marks[++n] = $2 - down_at; up_at = $2; down = 0 } }
    END {
        if (n == 0) { print ""; exit }
        split(".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- ...- .-- -..- -.-- --..", letters, " ")
        split("----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----.", digits, " ")
        for (i = 1; i <= 26; i++) code[letters[i]] = sprintf("%c", 64 + i)
        for (i = 1; i <= 10; i++) code[digits[i]] = i - 1
        lo = hi = marks[1]
        for (i = 1; i <= n; i++) { if (marks[i] < lo) lo = marks[i]; if (marks[i] > hi) hi = marks[i] }
        cut = (lo + hi) / 2
        for (round = 0; round < 10; round++) {
            s1 = c1 = s2 = c2 = 0
            for (i = 1; i <= n; i++) if (marks[i] < cut) { s1 += marks[i]; c1++ } else { s2 += marks[i]; c2++ }
            if (c1 && c2) cut = (s1 / c1 + s2 / c2) / 2
        }
        if (!(c1 && c2) || s2 / c2 < 2 * (s1 / c1)) cut = hi + 1
        m = 0
        for (i = 1; i <= n; i++) if (marks[i] < cut) short[++m] = marks[i]
        for (i = 2; i <= m; i++) { v = short[i]; for (j = i - 1; j >= 1 && short[j] > v; j--) short[j + 1] = short[j]; short[j + 1] = v }
        dit = m % 2 ? short[(m + 1) / 2] : (short[m / 2] + short[m / 2 + 1]) / 2
        if (report == "dit") { printf "%.2f\n", dit * 1000; exit }
        if (report == "worst") {
            worst = 0
            for (i = 1; i <= n; i++) {
                ideal = marks[i] < 2 * dit ? dit : 3 * dit
                e = (marks[i] - ideal) / ideal; if (e < 0) e = -e
                if (e > worst) { worst = e; at = i }
            }
            printf "%.3f mark %d\n", worst, at; exit
        }
        sign = ""; text = ""
        for (i = 1; i <= n; i++) {
            sign = sign (marks[i] > 2 * dit ? "-" : ".")
            if (i == n || gaps[i] > 2 * dit) {
                text = text ((sign in code) ? code[sign] : "?"); sign = ""
                if (i < n && gaps[i] > 5 * dit) text = text " "
                if (i < n && gaps[i] > 30 * dit) text = text "| "
            }
        }
        print text
    }'
}

# keyed_text: the whole trace's key line decoded back to text.
keyed_text() { keying 1 '$'; }

# key_down_line N: the line of the trace where the key line went down for the Nth time
# (empty before that), to decode the marks from there on apart.
key_down_line() {
    awk -v want="$1" '/TIOCMBIS/ && /TIOCM_DTR/ { if (!down && ++n == want) { print NR; exit } down = 1 }
         /TIOCMBIC/ && /TIOCM_DTR/ { down = 0 }' "$TRACE"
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

# small_disk SIZE: a tmpfs of SIZE (64k, 256k...) mounted on $WORK/DISK, to be filled; it
# needs root, and is unmounted when the test ends.
small_disk() {
    need_root_for "mounting a small tmpfs"
    mkdir -p "$WORK/DISK"
    mount -t tmpfs -o size="$1" tmpfs "$WORK/DISK" || skip "cannot mount a tmpfs"
    DISK_MOUNTED=1
}
