# Helpers for the program's end-to-end stories (sourced). Runs inside with-xvfb.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS WHAT COMMAND [ARGS...]: polls COMMAND until it succeeds.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$(( $(date +%s%N) + limit * 1000000000 ))
  until "$@"; do
    if (( $(date +%s%N) > deadline )); then
      fail "timed out after ${limit}s waiting for: $what"
    fi
    sleep 0.1
  done
}

# A private home, so the test never meets the user's history, settings or running program.
make_home() {
  local home
  home=$(mktemp -d)
  mkdir -p "$home/.local/share" "$home/.config"
  echo "$home"
}

# Runs the program in the background with HOME=$1; sets program_pid.
start_program() {
  local home=$1
  shift
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    "$@" >/dev/null 2>&1 &
  program_pid=$!
}

# The clipboard panel: a shown window of the program's that is wider than its tray icon.
panel_window() {
  local id width
  for id in $(xdotool search --onlyvisible --name '^Tessarine$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
    if [ -n "$width" ] && [ "$width" -ge 600 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

panel_shown() { panel_window >/dev/null; }
panel_hidden() { ! panel_window >/dev/null; }

active_window_is() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

active_window_named() {
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }
