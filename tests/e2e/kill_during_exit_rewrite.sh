#!/usr/bin/env bash
# kill -9 during the exit's rewrite of a 10,000-QSO log, again and again: at each step of the
# rewrite in turn (strace kills the program as it enters that system call) and at random
# moments. Every next start finds all 10,000 QSOs, whatever moment the kill hit.
source "$(dirname "$0")/e2e_lib.sh"

if ! command -v strace >/dev/null; then
    [ "${CI:-}" = true ] && { echo "FAIL: no strace to stop dak inside its rewrite" >&2; exit 1; }
    echo "skip: no strace"
    exit 77
fi

start_big() {
    start_dak /cw BIG
    wait_title 20
    keys Space
    wait_for "ALL  10000"
}

make_log BIG.bin 10000
# One clean exit first: its rewrite sets the new-multiplier flags, and from then on every
# rewrite writes the very same bytes.
start_big
confirmed_exit 30
original=$(cksum < BIG.bin)

# The exit's system calls, in order: fsync of the log, the temporary file written and
# fsynced, the old BIG.bak removed and the log linked to it, rename over BIG.bin, fsync of
# the directory. Each step names the call, its number, and whether BIG.bin.tmp and BIG.bak
# are there after a kill on entering it (which shows the kill hit that step).
steps="fsync:1:no:yes fsync:2:yes:yes link:1:yes:no rename:1:yes:yes fsync:3:no:yes"
steps="$steps random random random"
for step in $steps; do
    start_big
    [ ! -e BIG.bin.tmp ] || fail "$step: the leftover BIG.bin.tmp was not removed at start"
    keys M-x
    wait_for "Hit ESC to cancel"
    pid=$(dak_pid)
    if [ "$step" != random ]; then
        IFS=: read -r call nth tmp bak <<< "$step"
        strace -qq -o /dev/null -p "$pid" -e trace="$call" -e inject="$call:signal=SIGKILL:when=$nth" &
        for i in $(seq 100); do
            [ "$(awk '/^TracerPid/ {print $2}' /proc/"$pid"/status)" != 0 ] && break
            sleep 0.05
        done
        keys Space
        status=$(wait_exit 20)
        wait
        [ "$status" = 137 ] || fail "$step: dak ended with $status, not by the kill"
        [ "$([ -e BIG.bin.tmp ] && echo yes || echo no)" = "$tmp" ] || fail "$step: BIG.bin.tmp is not as expected"
        [ "$([ -e BIG.bak ] && echo yes || echo no)" = "$bak" ] || fail "$step: BIG.bak is not as expected"
    else
        keys Space
        sleep "0.0$((RANDOM % 40))"
        kill -9 "$pid" 2>/dev/null || true
    fi
    [ "$(stat -c %s BIG.bin)" = 270000 ] || fail "$step: BIG.bin holds $(stat -c %s BIG.bin) bytes"
    [ "$(cksum < BIG.bin)" = "$original" ] || fail "$step: BIG.bin changed"
done
start_big
confirmed_exit 30
[ "$(cksum < BIG.bin)" = "$original" ] || fail "the last exit changed BIG.bin"
[ "$(cksum < BIG.bak)" = "$original" ] || fail "BIG.bak is not the log before the exit"
echo ok
