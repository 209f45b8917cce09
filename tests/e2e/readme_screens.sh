#!/usr/bin/env bash
# The README's pictures hold the screens the program draws today: each picture is made anew
# from the real dak and its text compared with the picture in docs/screens, so a change to a
# screen that leaves the pictures behind fails here (`make screenshots` makes them anew).
source "$(dirname "$0")/e2e_lib.sh"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

command -v python3 >/dev/null || skip "python3 is needed to read the pictures"
lib=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/faketime/libfaketime.so.1
[ -e "$lib" ] || skip "libfaketime is needed for the pictures' fixed clock (scripts/bootstrap installs it)"

"$ROOT/scripts/screenshots" "$DAK" "$WORK/shots" || fail "the pictures could not be made"
pictures=("$ROOT"/docs/screens/*.svg)
[ ${#pictures[@]} -ge 6 ] || fail "docs/screens holds ${#pictures[@]} pictures, not the six the README shows"
for picture in "${pictures[@]}"; do
    name=$(basename "$picture")
    [ -e "$WORK/shots/$name" ] || fail "$name is in docs/screens but no longer made"
    if ! diff <(python3 "$ROOT/scripts/screen2svg" --text "$picture") \
              <(python3 "$ROOT/scripts/screen2svg" --text "$WORK/shots/$name") >"$WORK/diff"; then
        cat "$WORK/diff" >&2
        fail "$name no longer shows the screen dak draws (make screenshots)"
    fi
done
for made in "$WORK"/shots/*.svg; do
    [ -e "$ROOT/docs/screens/$(basename "$made")" ] || fail "$(basename "$made") is made but not in docs/screens"
done
echo "pass: ${#pictures[@]} pictures match the screens"
