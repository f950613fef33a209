#!/usr/bin/env bash
# Runs a test program once on a virtual screen of its own under a real window
# manager (Xvfb with openbox), where windows get the frame and title bar that
# offscreen tests cannot see.
#   scripts/under_window_manager.sh WIDTHxHEIGHT program [arguments...]
# Where no window manager can start (Xvfb or openbox missing or failing), the
# program still runs, with TAVLO_NO_WINDOW_MANAGER naming the reason: its tests
# skip with that reason, and the script ends with 77, which CTest shows as a
# skipped test. Every wait is bounded; both servers are stopped at the end.
set -u

size="$1"
shift

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
kill_servers() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  wm_pid=""
  xvfb_pid=""
}
stop_servers() {
  kill_servers
  rm -rf "$work"
}
trap stop_servers EXIT

# Polls the command up to the given tenths of a second.
wait_for() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

tools_missing() {
  command -v Xvfb >/dev/null || { reason="Xvfb is not installed"; return 0; }
  command -v openbox >/dev/null || { reason="openbox is not installed"; return 0; }
  command -v xprop >/dev/null || { reason="xprop (x11-utils) is not installed"; return 0; }
  return 1
}

start_window_manager() {
  rm -f "$work/display"
  # Xvfb picks a free display and writes its number once it takes clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! wait_for 200 grep -q '[0-9]' "$work/display"; then
    reason="Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
    return 1
  fi
  export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
  # openbox without the user's settings: its own defaults only.
  XDG_CONFIG_HOME="$work/config" HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # Up once it announces itself and keeps its list of windows; a window
  # manager that ends at its start is not waited for.
  for _ in $(seq 200); do
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      reason="openbox ended at its start: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"
      return 1
    fi
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
       xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id"; then
      return 0
    fi
    sleep 0.1
  done
  reason="openbox did not start within 20 s: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"
  return 1
}

# A virtual screen started while another one ends can refuse its clients
# (seen with several test runs at once): openbox then cannot open it. Such a
# start is tried again on a new screen.
reason=""
started=""
if ! tools_missing; then
  for attempt in 1 2 3; do
    if start_window_manager; then
      started=1
      break
    fi
    echo "Attempt $attempt without a window manager: $reason"
    kill_servers
    sleep 0.5
  done
fi
if [ -n "$started" ]; then
  echo "Window manager openbox on $DISPLAY at $size"
  QT_QPA_PLATFORM=xcb timeout 900 "$@"
  exit $?
fi
echo "No window manager: $reason"
TAVLO_NO_WINDOW_MANAGER="$reason" QT_QPA_PLATFORM=offscreen timeout 900 "$@"
rc=$?
[ "$rc" -eq 0 ] && exit 77
exit "$rc"
