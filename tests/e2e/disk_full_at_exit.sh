#!/usr/bin/env bash
# A log on a small disk filled to the last byte before Alt-X: the exit's rewrite fails with
# the I/O report and status 3, the log keeps all its QSOs, the next start finds them, and once
# there is room again the exit succeeds.
source "$(dirname "$0")/e2e_lib.sh"
small_disk 256k

start_dak /cw DISK/FULL '2>err'
wait_title 20
keys Space
wait_for "States/Prov"
for q in "W1AW CT" "K2XX NY" "VE3ABC ON"; do
    set -- $q
    qso "$1" "$2"
    wait_for "599$2"
done
wait_for "ALL      3"
log=$(cksum < DISK/FULL.bin)
# Every byte of the disk taken: whole blocks first, then what is left byte by byte.
dd if=/dev/zero of=DISK/filler bs=4k 2>/dev/null || true
dd if=/dev/zero of=DISK/filler2 bs=1 2>/dev/null || true
keys M-x
wait_for "Hit ESC to cancel"
keys Space
status=$(wait_exit 20)
[ "$status" = 3 ] || fail "exit status $status on a full disk, expected 3"
grep -q "^dak: I/O error: .*No space left on device; DISK/FULL.bin still holds the log" err ||
    fail "report: $(cat err)"
[ "$(cksum < DISK/FULL.bin)" = "$log" ] || fail "FULL.bin changed by the failed exit"
[ ! -e DISK/FULL.bin.tmp ] || fail "the failed rewrite left FULL.bin.tmp"

start_dak /cw DISK/FULL '2>err'
wait_title 20
keys Space
wait_for "ALL      3"
row 22 | grep -q "VE3ABC" || fail "row 22: $(row 22)"
rm DISK/filler DISK/filler2
confirmed_exit
[ "$(stat -c %s DISK/FULL.bin)" = 81 ] || fail "FULL.bin holds $(stat -c %s DISK/FULL.bin) bytes"
[ "$(cksum < DISK/FULL.bak)" = "$log" ] || fail "FULL.bak is not the log before the exit"
echo ok
