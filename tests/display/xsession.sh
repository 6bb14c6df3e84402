#!/usr/bin/env bash
# Runs one command on an X display of its own: a private Xvfb server with the
# openbox window manager, so a test sees what a desktop does (window-manager
# frames, input held by the server, native windows recreated) and parallel
# tests never share a pointer or a focus.
#
#   xsession.sh <command> [args...]
#
# FOTOLUX_SCREEN sets the screen (default 1024x768). Listing the tests needs
# no display and starts none.
set -u
case " $* " in
*" --gtest_list_tests"*) exec "$@" ;;
esac

screen="${FOTOLUX_SCREEN:-1024x768}"
dir="$(mktemp -d)"
cleanup() {
    [ -n "${child:-}" ] && kill "$child" 2>/dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# A time-out's kill ends the test and the servers with the script.
trap 'exit 143' TERM INT

# -displayfd picks a free display number and writes it once the server
# accepts connections.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" \
    2>"$dir/xvfb.log" &
xserver=$!
for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$xserver" 2>/dev/null || break
    sleep 0.05
done
if ! [ -s "$dir/display" ]; then
    echo "xsession: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime"
# No session bus either: without an address libdbus would try to start one
# through the X server, which fails (and leaks in doing so, failing the
# sanitizer run).
export DBUS_SESSION_BUS_ADDRESS=disabled:

# A bare openbox: its default theme and a configuration that asks nothing of
# the user's home.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$dir/wm.log" 2>&1 &
wm=$!
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    echo "xsession: openbox did not start" >&2
    cat "$dir/wm.log" >&2
    exit 1
fi

"$@" &
child=$!
wait "$child"
rc=$?
child=
exit "$rc"
