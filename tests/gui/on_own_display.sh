#!/usr/bin/env bash
# Runs a command on a display of its own: a fresh Xvfb with openbox beside it (maximising and
# focus need a window manager), both ended when the command ends; the command's exit status is
# this script's. Tests on one display share the keyboard focus, so GUI test programs that run
# side by side each start one of these. Xvfb picks a free display number itself and reports it
# (-displayfd): programs started at the same moment, by this run or anyone else's, never race
# for one.
#   on_own_display.sh <program> [arguments...]
set -u

screen="1600x1000x24"
ready_seconds=60

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora_display.XXXXXX")
xvfb_pid=""
wm_pid=""
finish() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT

# Xvfb writes the display number to the file once it accepts clients.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + ready_seconds))
until grep -q '[0-9]' "$work/display" 2>/dev/null; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "error: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
unset WAYLAND_DISPLAY XAUTHORITY

openbox >/dev/null 2>&1 &
wm_pid=$!
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "error: openbox did not start on $DISPLAY" >&2
    exit 1
  fi
  sleep 0.1
done

"$@"
