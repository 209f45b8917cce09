#!/usr/bin/env bash
# A disk filled to the last byte while the contest runs: the QSO whose record no longer fits
# is refused with the I/O report and status 3, and the log is cut back to its last whole
# record (a size that is a multiple of 27), holding every QSO logged before.
source "$(dirname "$0")/e2e_lib.sh"
small_disk 64k

# 151 records end 19 bytes short of a page: the next record is cut where the page ends.
make_log DISK/FULL.bin 151
start_dak /cw DISK/FULL '2>err'
wait_title 20
keys Space
wait_for "ALL    151"
dd if=/dev/zero of=DISK/filler bs=4k 2>/dev/null || true
dd if=/dev/zero of=DISK/filler2 bs=1 2>/dev/null || true
qso W1AW CT
status=$(wait_exit 20)
[ "$status" = 3 ] || fail "exit status $status on a full disk, expected 3"
grep -q "^dak: I/O error: write DISK/FULL.bin: No space left on device; every QSO logged before is in DISK/FULL.bin, the last one was not logged$" err ||
    fail "report: $(cat err)"
size=$(stat -c %s DISK/FULL.bin)
[ "$size" = $((151 * 27)) ] || fail "FULL.bin holds $size bytes"
[ ! -e DISK/FULL.bin.partial ] || fail "a torn tail was left to set aside"

rm DISK/filler DISK/filler2
start_dak /cw DISK/FULL '2>err'
wait_title 20
keys Space
wait_for "ALL    151"
qso W1AW CT
wait_for "ALL    152"
confirmed_exit
[ "$(stat -c %s DISK/FULL.bin)" = $((152 * 27)) ] || fail "FULL.bin holds $(stat -c %s DISK/FULL.bin) bytes"
echo ok
