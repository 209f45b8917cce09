#!/usr/bin/env bash
# The voice memory of the real program on ALSA file devices: Shift+F1 records what the
# microphone file says, F1 plays it back into the speaker file. Without a device that opens,
# dak says so and runs on.
source "$(dirname "$0")/e2e_lib.sh"

# 12 s of a ramp as the microphone: every sample differs from its neighbours.
perl -e 'print pack("s<*", map { $_ % 30000 + 1 } 0 .. 12 * 22050 - 1)' > mic.raw
cat > asound.conf <<CONF
pcm.voice { type asym playback.pcm "speaker" capture.pcm "microphone" }
pcm.speaker { type file file "$WORK/played.raw" format raw slave { pcm { type null } } }
pcm.microphone { type file file "$WORK/heard.raw" infile "$WORK/mic.raw" format raw
                 slave { pcm { type null } } }
pcm.default { type null }
CONF
printf 'LANGUAGE EN\nMYCALL JA1ZZZ\nSOUND ON\n' > dak.cfg

# start_dak_with ENV: dak K1 on the ALSA configuration above. A server that was just killed
# may still be on its way out when the next session asks for it: the start is tried again.
start_dak_with() {
    local i
    tm kill-server 2>/dev/null || true
    rm -f "$WORK/status"
    for ((i = 0; i < 50; i++)); do
        tm new-session -d -x 80 -y 25 -s dak \
            "cd '$WORK' && TERM=xterm-256color ALSA_CONFIG_PATH='$WORK/asound.conf' $1 '$DAK' K1; echo \$? > '$WORK/status'; sleep 30" \
            2>/dev/null && return 0
        sleep 0.1
    done
    fail "no tmux session"
}

# size_at_least FILE BYTES [SECONDS]: polls until FILE holds at least BYTES.
size_at_least() {
    local i
    for ((i = 0; i < ${3:-15} * 10; i++)); do
        [ -f "$1" ] && [ "$(stat -c %s "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "$1 has fewer than $2 bytes"
}

start_dak_with "DAK_VOICE_DEVICE=voice"
wait_title 30
keys Space
wait_for "DATA Window"
keys S-F1
wait_for "Voice Memory #1a"
wait_for "Press any key to start, ESC to cancel."
keys Space
wait_for "Recording... 2 sec"
keys Space
wait_for "Recording finished."
keys Enter
wait_for "Recording saved."
size=$(stat -c %s ZVOICE1A.RAW)
[ "$size" -gt 0 ] && [ $((size % 512)) -eq 0 ] || fail "ZVOICE1A.RAW has $size bytes"
cmp -n "$size" ZVOICE1A.RAW mic.raw || fail "the recording is not what the microphone said"

keys F1
size_at_least played.raw "$size"
confirmed_exit
cmp -n "$size" played.raw ZVOICE1A.RAW || fail "F1 did not play the recording"

# No device: the operator is told, and the logger runs on phone as before.
start_dak_with "DAK_VOICE_DEVICE=no_such_device"
wait_for "No sound device for the voice memory (no_such_device" 30
wait_title 30
keys Space
wait_for "DATA Window"
keys S-F1
wait_for "Message #1a"  # the CW message editor, as on phone without a sound card
keys Escape
confirmed_exit
echo ok
