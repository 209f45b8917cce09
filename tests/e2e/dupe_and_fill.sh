#!/usr/bin/env bash
# A dupe on the band is refused with the earlier QSO shown; the same station on another band
# gets its exchange filled in at once; the DATA window counts both bands.
source "$(dirname "$0")/e2e_lib.sh"

start_dak /cw E2E
wait_title 20
keys Space
wait_for "DATA Window"
qso W1AW MA
wait_for "599MA  3.5 *e"
text W1AW
keys Enter
# The earlier QSO on row 24, over the log window's lower border.
wait_row 24 "W1AW"
row 24 | grep -q "W1AW.*599MA.*3.5" || fail "row 24 does not show the earlier QSO: $(row 24)"
keys Space
wait_row_without 24 "W1AW"
keys b
wait_for "Zones 7MHz"
text W1AW
keys Space
wait_cols 23 21 22 "MA"
keys Enter
wait_for "599MA  7   *e"
cols 17 55 79 | grep -q "3.5      1   1" || fail "DATA 3.5: $(row 17)"
cols 18 55 79 | grep -q "7      1   1" || fail "DATA 7: $(row 18)"
row 22 | grep -q "ALL      2   2" || fail "DATA ALL: $(row 22)"
row 23 | grep -q "SCR         12" || fail "DATA SCR: $(row 23)"
confirmed_exit
[ "$(stat -c %s E2E.bin)" = 54 ] || fail "E2E.bin is not two records"
echo ok
