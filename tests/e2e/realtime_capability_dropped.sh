#!/usr/bin/env bash
# A copy of dak given cap_sys_nice, as `make install` gives it, run by a normal user: its
# keyer clock runs at real-time priority, and once the entry line is up no thread of it
# holds the capability any more.
source "$(dirname "$0")/e2e_lib.sh"
need_root_for "giving a copy of dak a capability and running it as another user"
command -v setcap >/dev/null || skip "no setcap (scripts/bootstrap installs libcap2-bin)"
command -v setpriv >/dev/null || skip "no setpriv"

user=$(id -u nobody 2>/dev/null) || skip "no user nobody"
group=$(id -g nobody)
chmod 755 "$WORK"
cp "$DAK" "$WORK/dak-cap"
chmod 755 "$WORK/dak-cap"
setcap cap_sys_nice+ep "$WORK/dak-cap" 2>/dev/null || skip "this file system keeps no capabilities"
mkdir run
cp tamr.dat run/
chmod 777 run
start_session "cd '$WORK/run' && TERM=xterm-256color setpriv --reuid=$user --regid=$group --clear-groups '$WORK/dak-cap' /cw CAP; echo \$? > '$WORK/status'; sleep 30"
wait_title 20
keys Space
wait_for "States/Prov"
pid=$(pgrep -P "$(tm display-message -p -t dak '#{pane_pid}')" -x dak-cap) || fail "no dak process"
[ "$(stat -c %u /proc/$pid)" = "$user" ] || fail "dak does not run as the normal user"
# ThreadSanitizer starts a background thread of its own just before the program's first
# thread, with the capability the program still held then: that one is not dak's to drop.
foreign=0
grep -q __tsan_init "$DAK" && foreign=1
for task in /proc/$pid/task/*; do
    for set in CapEff CapPrm CapInh; do
        value=$(awk -v s="$set:" '$1 == s { print $2 }' "$task/status")
        [ "$value" = 0000000000000000 ] && continue
        if [ "$foreign" = 1 ] && [ "$(basename "$task")" != "$pid" ] &&
           ! ps -L -o tid=,cls= -p "$pid" | grep -qE "^ *$(basename "$task") +FF"; then
            foreign=0
            break
        fi
        fail "thread $(basename "$task") of $pid ($(cat "$task/comm")) still holds $set $value"
    done
done
# The tick thread is the one at real-time priority (SCHED_FIFO).
ps -L -o cls= -p "$pid" | grep -qw FF || fail "no thread of dak runs at real-time priority: $(ps -L -o tid,cls,rtprio -p "$pid")"
confirmed_exit
echo ok
