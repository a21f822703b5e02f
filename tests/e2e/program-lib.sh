# shellcheck shell=bash
# Helpers for the program's end-to-end stories (sourced). Runs inside with-xvfb.

fail() {
  echo "FAIL: $*" >&2
  # A report that stumbles (a window gone meanwhile) must not cut the rest short.
  [ -n "${DISPLAY:-}" ] && (set +e; x_state_report) >&2
  exit 1
}

# skip_or_fail WHY: the story cannot run its real subject here. It skips (exit 77) on a
# developer's machine and fails under CI (CI=true), where everything it needs must be there.
skip_or_fail() {
  if [ "${CI:-}" = true ]; then
    fail "cannot run under CI: $*"
  fi
  echo "SKIP: $*"
  exit 77
}

# What the X server and the window manager hold, printed when a story fails: which window
# is active and which has the input focus, and each managed window's state.
x_state_report() {
  local id log
  echo "--- X state at the failure"
  xprop -root _NET_ACTIVE_WINDOW _NET_CLIENT_LIST _NET_CURRENT_DESKTOP _NET_SUPPORTING_WM_CHECK \
    _NET_SYSTEM_TRAY_S0 2>&1
  echo "xdotool getactivewindow: $(xdotool getactivewindow 2>&1)"
  echo "xdotool getwindowfocus: $(xdotool getwindowfocus 2>&1)"
  echo "pointer: $(xdotool getmouselocation 2>&1); last tray click: ${tray_click:-none}"
  for id in $(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    echo "client $id:"
    xprop -id "$id" WM_NAME _NET_WM_PID WM_CLASS WM_HINTS WM_PROTOCOLS WM_STATE _NET_WM_STATE \
      _NET_WM_DESKTOP _NET_WM_USER_TIME _NET_WM_USER_TIME_WINDOW WM_TRANSIENT_FOR 2>&1 | sed 's/^/  /'
    xwininfo -id "$id" 2>&1 | grep -E 'Map State|Absolute upper-left|Width|Height' | sed 's/^/  /'
  done
  echo "processes: $(ps -o pid=,stat=,comm= --ppid $$ 2>/dev/null | tr '\n' ';')"
  for log in "${program_logs[@]}"; do
    [ -s "$log" ] || continue
    echo "the program printed ($log):"
    tail -n 20 "$log"
  done
  echo "window tree:"
  xwininfo -root -tree 2>&1 | grep -v '(has no name): ()  1x1+' | head -n 120
  echo "---"
}

# wait_until SECONDS WHAT COMMAND [ARGS...]: polls COMMAND until it succeeds.
# TESSARINE_TEST_TIME_SCALE (a whole number, default 1) stretches every limit for a slower
# build of the program, as scripts/sanitize's is.
wait_until() {
  local limit=$(( $1 * ${TESSARINE_TEST_TIME_SCALE:-1} )) what=$2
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

# Runs the program in the background with HOME=$1; sets program_pid. What it prints goes
# to a log in that home, shown when the story fails.
program_logs=()
start_program() {
  local home=$1
  shift
  local log="$home/program-${#program_logs[@]}.log"
  program_logs+=("$log")
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    "$@" >"$log" 2>&1 &
  # shellcheck disable=SC2034  # read by the stories
  program_pid=$!
}

# wait_until_watching SECONDS DB: waits until the program records copies into the history
# file DB. It watches the clipboard only from the end of its start-up on, and never records
# what the clipboard held then, so a copy made before is lost by design; an existing file
# says nothing about how far the start-up is. Copies a new probe text every second until
# the program has recorded one.
watch_calls=0
wait_until_watching() {
  watch_calls=$((watch_calls + 1))
  watch_db=$2
  watch_copied=0
  watch_copied_at=0
  wait_until "$1" "the program to record copies" probe_recorded
}
probe_recorded() {
  local recorded now
  if (( watch_copied > 0 )); then
    recorded=$(sqlite3 -readonly "$watch_db" \
      "SELECT COUNT(*) FROM clipboard_items WHERE textPreview LIKE 'watch probe $watch_calls.%'" 2>/dev/null) || true
    [ "${recorded:-0}" -eq 0 ] || return 0
  fi
  now=$(date +%s%N)
  if (( now - watch_copied_at >= 1000000000 )); then
    watch_copied=$((watch_copied + 1))
    watch_copied_at=$now
    printf 'watch probe %s.%s' "$watch_calls" "$watch_copied" | xclip -selection clipboard -i
  fi
  return 1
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

# The program's tray icon, once the tray has taken it in and shows it: prints its window's
# id. Until the tray embeds it, the icon's window is a window of its own at the screen's top
# left corner, where a click meets nothing; a tray slow to answer (a loaded machine) keeps
# it there long enough to be found. So only an icon inside another window counts.
tray_icon_window() {
  local id info
  # awk reads the whole tree: leaving early would kill xwininfo with SIGPIPE, which
  # pipefail turns into a failure whenever xwininfo had more to write.
  for id in $(xwininfo -root -tree 2>/dev/null | awk '
    /"Tessarine": \("tessarine"/ { split($(NF-1), size, /[x+]/); if (size[1] < 64) print $1 }'); do
    info=$(xwininfo -id "$id" -children 2>/dev/null) || continue
    grep -q 'Parent window id: .*(the root window)' <<<"$info" && continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    echo "$id"
    return 0
  done
  return 1
}

# tray_icon_position ID: the centre of the icon's window on the screen, as it is now.
tray_icon_position() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { if (w == "") exit 1; print x + int(w / 2), y + int(h / 2) }'
}

# Clicks the middle of the program's tray icon where the tray shows it at this moment.
click_tray_icon() {
  local id x y
  wait_until 30 "the tray to show the program's icon" tray_icon_window >/dev/null
  id=$(tray_icon_window)
  read -r x y < <(tray_icon_position "$id")
  tray_click="icon $id at $x,$y"
  xdotool mousemove --sync "$x" "$y" click 1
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

# The windows the window manager manages, as xprop writes their ids.
managed_windows() {
  xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true
}

# Whether none of the windows ID... exists any more or is still managed.
windows_let_go() {
  local managed id
  managed=$(managed_windows)
  for id in "$@"; do
    # xwininfo without an id waits for a click on a window.
    [ -n "$id" ] || continue
    xwininfo -id "$id" >/dev/null 2>&1 && return 1
    grep -qx "$id" <<<"$managed" && return 1
  done
  return 0
}

# stop_program PID [SIGNAL]: ends the program (with SIGTERM unless SIGNAL names another) and
# waits until the window manager has let go of its windows, and the tray of its icon. The X
# server gives the next program the ended one's id base, so its windows take the same ids; a
# window manager still unmanaging an old window would send its late requests to the new
# window of that id (and openbox lost the focus for good that way), and a tray ignores a
# request to dock an id it still holds.
stop_program() {
  local pid=$1 id windows=()
  for id in $(managed_windows); do
    if [ "$(xprop -id "$id" -notype _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$')" = "$pid" ]; then
      windows+=("$id")
    fi
  done
  # The tray's holder of the icon: it is destroyed once the tray has forgotten the icon.
  if id=$(tray_icon_window) && [ "$(xprop -id "$id" -notype _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$')" = "$pid" ]; then
    id=$(xwininfo -id "$id" -children 2>/dev/null | awk '/Parent window id:/ { print $4 }') || true
    [ -z "$id" ] || windows+=("$id")
  fi
  kill -s "${2:-TERM}" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wait_until 10 "the window manager and the tray to let go of the windows of process $pid" \
    windows_let_go "${windows[@]}"
}

# A desktop switch leaves the shown panel behind (the window manager hides it, unmapping its
# frame or the window itself); the next hot key opens it on the desktop the user is on.
check_hot_key_after_desktop_switch() {
  local panel_id panel_desktop
  xdotool key --clearmodifiers super+shift+v
  wait_until 10 "the panel after the hot key" panel_shown
  panel_id=$(panel_window)
  wait_until 10 "the panel to take the keyboard" active_window_is "$panel_id"
  xdotool set_desktop 1
  wait_until 10 "the switch to the second desktop" on_desktop 1
  wait_until 10 "the panel to be left on the first desktop" panel_hidden
  xdotool key --clearmodifiers super+shift+v
  wait_until 10 "the panel on the second desktop after one hot key" panel_shown
  panel_id=$(panel_window)
  panel_desktop=$(xdotool get_desktop_for_window "$panel_id" 2>/dev/null || echo unknown)
  [ "$panel_desktop" = 1 ] || fail "the panel opened on desktop $panel_desktop"
  xdotool key Escape
  wait_until 5 "Esc to hide the panel" panel_hidden
  xdotool set_desktop 0
  wait_until 10 "the switch back to the first desktop" on_desktop 0
  echo "ok: after a desktop switch one hot key opens the panel on the new desktop"
}

on_desktop() { [ "$(xdotool get_desktop 2>/dev/null)" = "$1" ]; }
