#!/usr/bin/env bash
# The running program keys the first serial port: F1 sends the CQ message and Tab the answer
# with the typed callsign; the DTR timeline, recorded with strace, decodes back to the texts.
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
# The tracer stops the keyer's thread at every line change: where it may, it runs with the
# keyer's real-time priority so the recorded timing is the keyer's, not the machine's load.
RT=""
if command -v chrt >/dev/null && chrt -f 10 true 2>/dev/null; then RT="chrt -f 10"; fi
start_dak_traced() {
    tm kill-server 2>/dev/null || true
    tm new-session -d -x 80 -y 25 -s dak \
        "cd '$WORK' && TERM=xterm-256color $RT strace -f -ttt -e trace=ioctl -o '$WORK/trace' '$DAK' $*; echo \$? > '$WORK/status'; sleep 30"
}
start_dak_traced /cw K1
wait_for "August 20, 1999" 30
keys Space
wait_for "DATA Window"
keys F1
sleep 10  # "CQ TEST JA1ZZZ" is about 150 units of 48 ms at 25 WPM
text W1AW
keys Tab
sleep 6
confirmed_exit 20

# Key-down and key-up times of DTR, then marks and gaps in dit units, then text.
decoded=$(awk '
    /TIOCMBIS/ && /TIOCM_DTR/ { if (!down) { t = $2; if (up_at) gaps[n] = t - up_at; down_at = t; down = 1 } }
    /TIOCMBIC/ && /TIOCM_DTR/ { if (down) { marks[++n] = $2 - down_at; up_at = $2; down = 0 } }
    END {
        split(".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- ...- .-- -..- -.-- --..", letters, " ")
        split("----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----.", digits, " ")
        for (i = 1; i <= 26; i++) code[letters[i]] = sprintf("%c", 64 + i)
        for (i = 1; i <= 10; i++) code[digits[i]] = i - 1
        dit = 1e9
        for (i = 1; i <= n; i++) if (marks[i] < dit) dit = marks[i]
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
    }' trace)
echo "keyed: $decoded"
[ "$decoded" = "CQ TEST JA1ZZZ | W1AW TU" ] || fail "keyed '$decoded'"
echo ok
