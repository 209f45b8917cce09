#!/usr/bin/env bash
# The running program keys the first serial port: F1 sends the CQ message and Tab the answer
# with the typed callsign; the DTR timeline, recorded with strace, decodes back to the texts
# and its dits are as long as the speed set says (25 WPM: 56 ticks of 858.2 us, 48.06 ms).
# Skipped (77) where there is no strace or no serial port to key; in CI that is a failure.
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || skip "no strace (scripts/bootstrap installs it)"
[ -w /dev/ttyS0 ] || skip "/dev/ttyS0 is not writable"

cat > dak.cfg <<'CFG'
MYCALL JA1ZZZ
CWPORT COM1
WPM 25
F1_A CQ TEST $M
F2_A $C TU
CFG
# Key-down and key-up times of DTR, then marks and gaps in dit units, then text. The dit is
# the median of the marks that are dits: the marks split in two groups around the
# threshold that separates them best, so one stray mark cannot move the unit.
# decode FIRST LAST [dit|worst]: lines FIRST..LAST of the trace ("$" for its end); "dit"
# prints the dit in milliseconds instead of the text, "worst" the mark furthest from one or
# three dits, as a fraction of its ideal length.
decode() {
    sed -n "${1},${2}p" "$TRACE" | awk -v report="${3:-}" '
    /TIOCMBIS/ && /TIOCM_DTR/ { if (!down) { t = $2; if (up_at) gaps[n] = t - up_at; down_at = t; down = 1 } }
    /TIOCMBIC/ && /TIOCM_DTR/ { if (down) { marks[++n] = $2 - down_at; up_at = $2; down = 0 } }
    END {
        if (n == 0) { print ""; exit }
        split(".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- ...- .-- -..- -.-- --..", letters, " ")
        split("----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----.", digits, " ")
        for (i = 1; i <= 26; i++) code[letters[i]] = sprintf("%c", 64 + i)
        for (i = 1; i <= 10; i++) code[digits[i]] = i - 1
        lo = hi = marks[1]
        for (i = 1; i <= n; i++) { if (marks[i] < lo) lo = marks[i]; if (marks[i] > hi) hi = marks[i] }
        cut = (lo + hi) / 2
        for (round = 0; round < 10; round++) {
            s1 = c1 = s2 = c2 = 0
            for (i = 1; i <= n; i++) if (marks[i] < cut) { s1 += marks[i]; c1++ } else { s2 += marks[i]; c2++ }
            if (c1 && c2) cut = (s1 / c1 + s2 / c2) / 2
        }
        m = 0
        for (i = 1; i <= n; i++) if (marks[i] < cut) short[++m] = marks[i]
        for (i = 2; i <= m; i++) { v = short[i]; for (j = i - 1; j >= 1 && short[j] > v; j--) short[j + 1] = short[j]; short[j + 1] = v }
        dit = m % 2 ? short[(m + 1) / 2] : (short[m / 2] + short[m / 2 + 1]) / 2
        if (report == "dit") { printf "%.2f\n", dit * 1000; exit }
        if (report == "worst") {
            worst = 0
            for (i = 1; i <= n; i++) {
                ideal = marks[i] < 2 * dit ? dit : 3 * dit
                e = (marks[i] - ideal) / ideal; if (e < 0) e = -e
                if (e > worst) { worst = e; at = i }
            }
            printf "%.3f mark %d\n", worst, at; exit
        }
        sign = ""; text = ""
        for (i = 1; i <= n; i++) {
            sign = sign (marks[i] > 2 * dit ? "-" : ".")
            if (i == n || gaps[i] > 2 * dit) {
                text = text ((sign in code) ? code[sign] : "?"); sign = ""
                if (i < n && gaps[i] > 5 * dit) text = text " "
                if (i < n && gaps[i] > 30 * dit) text = text "| "
            }
        }
        print text
    }'
}

# wait_keyed FIRST_LINE TEXT SECONDS: polls the recorded key line from FIRST_LINE on until
# it decodes to TEXT.
wait_keyed() {
    local i
    for ((i = 0; i < $3 * 10; i++)); do
        [ "$(decode "$1" '$')" = "$2" ] && return 0
        sleep 0.1
    done
    fail "keyed '$(decode "$1" '$')', expected '$2'"
}

start_dak_traced /cw K1
wait_for "August 20, 1999" 30
keys Space
wait_for "DATA Window"
keys F1
wait_keyed 1 "CQ TEST JA1ZZZ" 20  # about 150 units of 48 ms at 25 WPM
text W1AW
answer=$(($(wc -l < "$TRACE") + 1))  # the answer's line changes start after this
keys Tab
wait_keyed "$answer" "W1AW TU" 15
confirmed_exit 20

cq=$(decode 1 $((answer - 1)))
reply=$(decode "$answer" '$')
dit=$(decode 1 '$' dit)
worst=$(decode 1 '$' worst)
echo "keyed: '$cq' and '$reply', dit $dit ms, worst mark off by $worst"
[ "$cq" = "CQ TEST JA1ZZZ" ] || fail "the CQ keyed '$cq'"
[ "$reply" = "W1AW TU" ] || fail "the answer keyed '$reply'"
awk -v d="$dit" 'BEGIN { exit !(d > 48.06 * 0.97 && d < 48.06 * 1.03) }' ||
    fail "dit $dit ms, expected 48.06 ms within 3% at 25 WPM"
# Every element as long as its kind, the first after the idle keyer too. The tracer holds
# the keyer at each line change until it has logged it, and on a shared machine that can
# take a few milliseconds now and then; a third of the length is far beyond that and well
# short of an element of the wrong kind.
awk -v w="${worst%% *}" 'BEGIN { exit !(w < 0.33) }' || fail "a mark is off by $worst of its length"
echo ok
