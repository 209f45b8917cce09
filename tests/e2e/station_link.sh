#!/usr/bin/env bash
# Two logging positions over 127.0.0.1, A listening and B connecting to it: a QSO logged at
# either is in the other's log; a station logged at both at once is kept twice in each log
# (both were made) and counted once, as a dupe is; a QSO inserted in edit mode goes over
# too; a typed text message shows at the other; a third program with the wrong LINKKEY is
# refused on both sides and hands nothing over.
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/station_positions.lib"

listening A
position B
start_position A
start_position B
wait_on A "LINK UP 1"
wait_on B "LINK UP 1"

# B's QSO is in A's log, A's in B's.
start=$(date +%s%N)
qso_on B W1AW MA
wait_records "$WORK/A/A.bin" 1
echo "B to A: $((($(date +%s%N) - start) / 1000000)) ms"
[ "$(calls_in "$WORK/A/A.bin")" = W1AW ] || fail "A logged $(calls_in "$WORK/A/A.bin")"
exch=$(dd if="$WORK/A/A.bin" bs=1 skip=15 count=4 2>/dev/null | tr -d ' ')
band=$(od -An -tu1 -j19 -N1 "$WORK/A/A.bin" | tr -d ' ')
[ "$exch:$band" = "MA:1" ] || fail "A logged W1AW as $exch on band $band"
start=$(date +%s%N)
qso_on A K1AR NH
wait_records "$WORK/B/B.bin" 2
echo "A to B: $((($(date +%s%N) - start) / 1000000)) ms"
calls_in "$WORK/B/B.bin" | grep -qx K1AR || fail "B's log lacks K1AR: $(calls_in "$WORK/B/B.bin")"
# The QSO A took from B went nowhere again: B holds W1AW once.
[ "$(count_of "$WORK/B/B.bin" W1AW)" = 1 ] || fail "W1AW came back to B"

# The same station logged at both at the same moment. When each passed its dupe check before
# the other's QSO came, both QSOs are kept in both logs (both were made), the later counted
# as a dupe; when one position had the other's QSO by the time Enter checked again, it shows
# the dupe and logs nothing. Either way both logs end the same, with one score.
type_on A W2XX; on A Space; type_on A NY
type_on B W2XX; on B Space; type_on B NY
on A Enter
on B Enter
kept=
for ((i = 0; i < 150; i++)); do
    na=$(count_of "$WORK/A/A.bin" W2XX) nb=$(count_of "$WORK/B/B.bin" W2XX)
    if [ "$na:$nb" = 2:2 ]; then kept=2; break; fi
    if [ "$na:$nb" = 1:1 ]; then
        for p in A B; do
            case "$(row_on $p 24)" in *W2XX*) kept=1; on $p Space ;; esac
        done
        [ -n "$kept" ] && break
    fi
    sleep 0.1
done
[ -n "$kept" ] || { tm capture-pane -p -t A >&2; tm capture-pane -p -t B >&2; fail "W2XX: A holds $na, B $nb"; }
echo "W2XX kept $kept times"
# One score at both: the DATA window's totals the same, the dupe not counted.
totals_on() { tm capture-pane -p -t "$1" | grep -oE "(ALL|SCR) +[0-9. ]+" | tr -s ' ' | tr '\n' '/'; }
for ((i = 0; i < 50; i++)); do
    [ "$(totals_on A)" = "$(totals_on B)" ] && break
    sleep 0.1
done
[ "$(totals_on A)" = "$(totals_on B)" ] || fail "A's totals $(totals_on A), B's $(totals_on B)"
totals_on A | grep -q "^ALL 3 3 1.0 /SCR 27 /$" || fail "A's totals $(totals_on A)"

# At A the station B logged is a dupe on the entry line: one dupe sheet.
type_on A W1AW
on A Tab
wait_on A "DUPE!!!"
on A Space
on A C-w

# A QSO inserted in edit mode at A goes to B as well.
on A Up
on A IC
type_on A N5DD
on A Space
type_on A TX
on A Enter
wait_records "$WORK/A/A.bin" $((3 + kept))
on A Escape
wait_records "$WORK/B/B.bin" $((3 + kept))
calls_in "$WORK/B/B.bin" | grep -qx N5DD || fail "B's log lacks N5DD: $(calls_in "$WORK/B/B.bin")"

# A text message typed at A (Alt+G) shows at B's bottom row.
on A M-g
wait_on A "Message"
type_on A "qsy to 14025"
on A Enter
wait_on B "QSY TO 14025"

# A third program with another key is refused; it hands nothing over.
position C "127.0.0.1:$LINK_PORT" "not the key"
start_position C
# The bottom row holds the start of the reason; the notes window (Alt+O) holds it whole.
wait_on C "拒否:"
on C M-o
wait_on C "相手が拒否: LINKKEY が違います"
on C Escape
wait_on A "拒否:"
on A M-o
wait_on A "拒否: LINKKEY が違います"
on A Escape
shows_on C "NO LINK" || fail "C shows a link"
qso_on C K9ZZ IL
wait_records "$WORK/C/C.bin" 1
sleep 1
calls_in "$WORK/A/A.bin" | grep -qx K9ZZ && fail "A took C's QSO"
shows_on A "LINK UP 1" || fail "A lost B"
exit_position C

exit_position A
exit_position B
# Both logs hold every QSO of the station.
all="K1AR N5DD W1AW W2XX "
[ "$kept" = 1 ] || all+="W2XX "
[ "$(calls_in "$WORK/A/A.bin" | sort | tr '\n' ' ')" = "$all" ] || fail "A: $(calls_in "$WORK/A/A.bin")"
[ "$(calls_in "$WORK/B/B.bin" | sort | tr '\n' ' ')" = "$all" ] || fail "B: $(calls_in "$WORK/B/B.bin")"
echo ok
