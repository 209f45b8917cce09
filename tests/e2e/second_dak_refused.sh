#!/usr/bin/env bash
# One writer per log: a second dak on a log in use says so in one line and ends with status
# 9 without touching the files; two started at the same moment leave exactly one running.
source "$(dirname "$0")/e2e_lib.sh"

# second NAME SESSION: another dak on log NAME in its own session; status and stderr in
# SESSION.status and SESSION.err.
second() {
    tm new-session -d -x 80 -y 25 -s "$2" \
        "cd '$WORK' && TERM=xterm-256color '$DAK' /cw $1 2> '$WORK/$2.err'; echo \$? > '$WORK/$2.status'; sleep 30"
}
wait_file() {
    local i
    for ((i = 0; i < 150; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
    fail "no $1"
}

start_dak /cw TEST
wait_title 20
keys Space
wait_for "States/Prov"
qso W1AW CT
wait_for "ALL      1"
before=$(ls -l --time-style=+%s.%N TEST.*)
second TEST two
wait_file two.status
[ "$(cat two.status)" = 9 ] || fail "second dak ended with $(cat two.status), expected 9"
[ "$(cat two.err)" = "dak: the log TEST.bin is in use by another dak (TEST.lock is locked)" ] ||
    fail "second dak said: $(cat two.err)"
[ "$(ls -l --time-style=+%s.%N TEST.*)" = "$before" ] || fail "the second dak touched the log files"
qso K2XX NY  # the first goes on
wait_for "ALL      2"
confirmed_exit
[ "$(stat -c %s TEST.bin)" = 54 ] || fail "TEST.bin holds $(stat -c %s TEST.bin) bytes"

# Two at once on a new log: one runs, the other is refused.
stop_server
second RACE a
second RACE b
for i in $(seq 150); do
    [ -s a.status ] || [ -s b.status ] && break
    sleep 0.1
done
refused=$(cat a.status b.status 2>/dev/null || true)
[ "$refused" = 9 ] || fail "of two started together, the statuses were: $refused"
running=a
[ -s a.status ] && running=b
for i in $(seq 150); do
    tm capture-pane -p -t "$running" | grep -q "August 20, 1999" && break
    sleep 0.1
done
tm capture-pane -p -t "$running" | grep -q "August 20, 1999" || fail "the other one is not running"
[ ! -s "$running.status" ] || fail "both ended"
echo ok
