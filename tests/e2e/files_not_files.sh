#!/usr/bin/env bash
# A FIFO, or a link to a device, planted at each name dak and quentar open: neither program
# ever waits on it. Where the file is needed the program ends at once with one line naming
# the file and what it is, and a status; where it is advisory (the side file) the logger
# goes on. A link the operator made to a file of their own still reads as that file.
source "$(dirname "$0")/e2e_lib.sh"
QUENTAR=${QUENTAR:?path of the quentar binary}

n=0
# plant KIND NAME: KIND fifo (a named pipe), device (a link to /dev/zero) or link (the file
# moved aside and a link to it put in its place).
plant() {
    rm -f "$2"
    case $1 in
        fifo) mkfifo "$2" ;;
        device) ln -s /dev/zero "$2" ;;
        link) cp "$WORK/real.$2" "own.$2" && ln -s "own.$2" "$2" ;;
    esac
}

# fresh: a directory of its own for the next case, with the shipped files and a log of one QSO.
fresh() {
    n=$((n + 1))
    mkdir "$WORK/c$n"
    cd "$WORK/c$n"
    cp "$WORK/tamr.dat" "$DATA/dak.cfg" "$DATA/dak.cod" .
    printf 'K1AR\nW1AW\n' > DAK.SPC
    cp "$WORK/real.T.bin" T.bin
}

# dak_case KIND NAME STATUS TEXT: dak on log T with NAME planted ends with STATUS and TEXT on
# its error line; STATUS "runs": it reaches the entry line and ends as ever.
dak_case() {
    local kind=$1 name=$2 want=$3 said=${4:-} status
    fresh
    plant "$kind" "$name"
    start_session "cd '$WORK/c$n' && TERM=xterm-256color '$DAK' /cw T 2> '$WORK/c$n/err'; echo \$? > '$WORK/status'; sleep 30"
    if [ "$want" = runs ]; then
        wait_title 20 || fail "dak with $kind $name did not reach its title"
        keys Space
        wait_for "States/Prov"
        confirmed_exit
    else
        status=$(wait_exit 20) || fail "dak with $kind $name did not end: it waits on it"
        [ "$status" = "$want" ] || fail "dak with $kind $name ended with $status, expected $want"
        grep -qF -- "$said" err || fail "dak with $kind $name said: $(cat err)"
        [ "$(wc -l < err)" = 1 ] || fail "dak with $kind $name said more than one line: $(cat err)"
    fi
    cd "$WORK"
}

# quentar_case KIND NAME STATUS TEXT: the same for quentar T, within a limit of its own.
quentar_case() {
    local kind=$1 name=$2 want=$3 said=$4 status=0
    fresh
    rm -f T.bin
    cp "$WORK/real.T.bin" T.BIN
    plant "$kind" "$name"
    timeout 20 "$QUENTAR" T > out 2> err < /dev/null || status=$?
    [ "$status" != 124 ] || fail "quentar with $kind $name did not end: it waits on it"
    [ "$status" = "$want" ] || fail "quentar with $kind $name ended with $status, expected $want: $(cat err)"
    [ -z "$said" ] || grep -qF -- "$said" err || fail "quentar with $kind $name said: $(cat err)"
    cd "$WORK"
}

# The log of one QSO every case starts from, made by dak itself.
start_dak /cw T
wait_title 20
keys Space
wait_for "States/Prov"
qso W1AW CT
wait_size T.bin 27
confirmed_exit
cp T.bin real.T.bin
cp T.bin real.T.BIN
cp "$DATA/dak.cfg" real.dak.cfg
cp tamr.dat real.tamr.dat

fifo="a FIFO (named pipe), not a regular file"
device="a device, not a regular file"
dak_case fifo dak.cfg 3 "dak: I/O error: open dak.cfg: $fifo"
dak_case fifo dak.cod 3 "open dak.cod: $fifo"
dak_case fifo tamr.dat 3 "open tamr.dat: $fifo"
dak_case fifo DAK.SPC 3 "open DAK.SPC: $fifo"
dak_case fifo T.bin 3 "open T.bin: $fifo"
dak_case fifo T.mem 3 "open T.mem: $fifo"
dak_case fifo T.lock 9 "lock T.lock: $fifo"
dak_case fifo T.frq runs
dak_case fifo T.bin.tmp runs  # a leftover of an interrupted save: removed, never opened
dak_case device dak.cfg 3 "open dak.cfg: $device"
dak_case device T.bin 3 "open T.bin: $device"
dak_case device tamr.dat 3 "open tamr.dat: $device"
dak_case link dak.cfg runs
dak_case link tamr.dat runs

quentar_case fifo T.BIN 3 "quentar: I/O error: open T.BIN: $fifo"
quentar_case fifo T.MEM 3 "open T.MEM: $fifo"
quentar_case fifo T.TXT 3 "open T.TXT: $fifo"
quentar_case fifo dak.cfg 3 "open dak.cfg: $fifo"
quentar_case fifo T.TXT.new 0 ""  # the temporary name is made anew, never opened
quentar_case device T.BIN 3 "open T.BIN: $device"
quentar_case link T.BIN 0 ""
grep -q "completed" "$WORK/c$n/out" || fail "quentar through a link: $(cat "$WORK/c$n/out")"
echo "pass: no FIFO, device or link at a name was waited on"
