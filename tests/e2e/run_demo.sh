#!/usr/bin/env bash
# `make run`'s demo start: dak runs in a directory seeded from data/, and its confirmed exit
# ends the command with status 0, not as a failure; `make run ARGS=/EN` starts it in English.
source "$(dirname "$0")/e2e_lib.sh"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

tm kill-server 2>/dev/null || true
tm new-session -d -x 80 -y 25 -s dak \
    "cd '$WORK' && TERM=xterm-256color '$ROOT/scripts/run-demo' '$DAK' '$WORK/demo'; echo \$? > '$WORK/status'; sleep 30"
wait_for "File name" 30
keys Enter  # the log name offered, "log"
wait_title 20
[ -f "$WORK/demo/dak.cfg" ] || fail "the demo directory was not seeded from data/"
keys Space
wait_for "DATA Window"
keys M-x
wait_for "Hit ESC to cancel"
keys Space
status=$(wait_exit 15)
[ "$status" = 0 ] || fail "the demo start ended with status $status after the confirmed exit"

start_session "cd '$WORK' && TERM=xterm-256color '$ROOT/scripts/run-demo' '$DAK' '$WORK/demo' /EN; echo \$? > '$WORK/status'; sleep 30"
wait_for "Enter the name of the log file. No extension is needed." 30
keys Escape
status=$(wait_exit 15)
[ "$status" = 0 ] || fail "the English demo start ended with status $status after Esc"
echo ok
