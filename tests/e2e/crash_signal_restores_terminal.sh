#!/usr/bin/env bash
# A crash signal (SIGSEGV, SIGABRT) ends dak as it would any program, with the signal's
# status, but the terminal comes back first: cooked mode with echo, the normal screen, the
# keypad in its normal mode, and every QSO logged before is in the log.
source "$(dirname "$0")/e2e_lib.sh"

for sig in SEGV ABRT; do
    rm -f stty.txt
    # Under the sanitizers their own SIGSEGV report would take the default action's place.
    start_session "cd '$WORK' && TERM=xterm-256color ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0 TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS:}handle_segv=0 '$DAK' /cw CRASH; echo \$? > '$WORK/status'; stty -a > '$WORK/stty.txt'; sleep 30"
    wait_title 20
    keys Space
    wait_for "States/Prov"
    if [ $sig = SEGV ]; then qso W1AW CT; n=1; else qso K2XX NY; n=2; fi
    wait_for "ALL      $n"
    [ "$(tm display-message -p -t dak '#{alternate_on}#{keypad_flag}')" = 11 ] ||
        fail "dak runs without the alternate screen and the application keypad"
    kill -$sig "$(dak_pid)"
    status=$(wait_exit)
    want=$((128 + $(kill -l $sig)))
    [ "$status" = "$want" ] || fail "SIG$sig: status $status, expected $want"
    until_ok 10 "stty -a after SIG$sig" test -s stty.txt
    grep -qw icanon stty.txt && grep -qw echo stty.txt ||
        fail "SIG$sig left the terminal raw: $(cat stty.txt)"
    flags=$(tm display-message -p -t dak '#{alternate_on}#{keypad_flag}')
    [ "$flags" = 00 ] || fail "SIG$sig left alternate screen/keypad flags at $flags"
done
[ "$(stat -c %s CRASH.bin)" = 54 ] || fail "CRASH.bin holds $(stat -c %s CRASH.bin) bytes"
echo ok
