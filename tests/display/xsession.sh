#!/usr/bin/env bash
# Runs one command on an X display of its own: a private Xvfb server with a
# window manager, so a test sees what a desktop does (window-manager frames,
# input held by the server, native windows recreated) and parallel tests
# never share a pointer or a focus.
#
#   xsession.sh <command> [args...]
#
# FOTOLUX_WM names the window manager (openbox, the default, xfwm4, metacity,
# icewm, fluxbox, kwin_x11 or mutter); the command finds its name there too.
# FOTOLUX_GLX=1 keeps the server's GLX for a test that draws with GL: Mesa's
# start-up probe, which hops over every core whatever the pinning, stalls
# the server and the client for seconds on a busy machine, so everything
# else goes without GL. FOTOLUX_SCREEN sets the screen (default 1024x768).
# Listing the tests needs no display and starts none.
set -u
case " $* " in
*" --gtest_list_tests"*) exec "$@" ;;
esac

screen="${FOTOLUX_SCREEN:-1024x768}"
wm="${FOTOLUX_WM:-openbox}"
tmp="${TMPDIR:-/tmp}"
# Seconds each part gets to come up before it is started once more.
start_limit=20

# True while the process runs (a zombie has ended).
alive() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat="${stat##*) }"
    [ "${stat:0:1}" != Z ]
}

# Ends processes: TERM, then KILL whatever still runs after a short while.
# Never waits on them without a bound.
stop() {
    local pid left
    (($#)) || return 0
    kill -TERM "$@" 2>/dev/null
    for _ in $(seq 30); do
        left=
        for pid in "$@"; do alive "$pid" && left=1; done
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    kill -KILL "$@" 2>/dev/null
}

# What a run killed outright left behind: its folder, its server, window
# manager and command if they still run, and its display's socket and lock.
# Each run notes its own pid and those of what it started in its folder.
sweep() {
    local d pid name n lock
    for d in "$tmp"/fotolux-xsession.*; do
        [ -d "$d" ] || continue
        pid="$(cat "$d/owner" 2>/dev/null)"
        [ -n "$pid" ] && alive "$pid" && continue
        # A folder made a moment ago whose owner has not written itself yet.
        [ -z "$pid" ] && [ -n "$(find "$d" -maxdepth 0 -mmin -1)" ] && continue
        for name in command wm bus server; do
            pid="$(cat "$d/$name.pid" 2>/dev/null)"
            # Only if the pid is still the process that run started.
            [ -n "$pid" ] && alive "$pid" &&
                [ "$(cat "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f22)" = \
                    "$(cat "$d/$name.start" 2>/dev/null)" ] && stop "$pid"
        done
        n="$(head -n1 "$d/display" 2>/dev/null)"
        if [ -n "$n" ]; then
            lock="$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' ')"
            if [ -z "$lock" ] || ! alive "$lock"; then
                rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
            fi
        fi
        rm -rf "$d"
    done
}

# Notes a process started by this run, for a later run's sweep.
note() {
    echo "$2" >"$dir/$1.pid"
    cut -d' ' -f22 "/proc/$2/stat" >"$dir/$1.start" 2>/dev/null
}

sweep
dir="$(mktemp -d "$tmp/fotolux-xsession.XXXXXX")"
echo $$ >"$dir/owner"

xserver=
bus=
wm_pid=
child=
cleanup() {
    # shellcheck disable=SC2086
    stop $child $wm_pid $bus $xserver
    rm -rf "$dir"
}
trap cleanup EXIT
# A time-out's kill ends the test and the servers with the script.
trap 'exit 143' TERM INT HUP

# Waits until the test holds or the clock passes the limit, while the
# process named stays up.
await() {
    local pid=$1 until=$((SECONDS + start_limit))
    shift
    while ((SECONDS < until)); do
        "$@" && return 0
        alive "$pid" || return 1
        sleep 0.05
    done
    "$@"
}

# Starts a part; one that is not up within its time is ended and started
# once more. <start function> <its pid variable> <name> <its log>
start_twice() {
    "$1" && return 0
    stop "${!2}"
    "$1" && return 0
    echo "xsession: $3 did not start" >&2
    cat "$4" >&2
    exit 1
}

# -displayfd picks a free display number and writes it once the server
# accepts connections.
start_server() {
    local glx=(-extension GLX)
    [ "${FOTOLUX_GLX:-0}" = 1 ] && glx=()
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset "${glx[@]}" \
        3>"$dir/display" 2>"$dir/xvfb.log" &
    xserver=$!
    note server "$xserver"
    await "$xserver" test -s "$dir/display"
}
start_twice start_server xserver Xvfb "$dir/xvfb.log"
export DISPLAY=":$(head -n1 "$dir/display")"
mkdir -m 700 "$dir/runtime" "$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
# No session bus either: without an address libdbus would try to start one
# through the X server, which fails (and leaks in doing so, failing the
# sanitizer run).
export DBUS_SESSION_BUS_ADDRESS=disabled:
# Only the tests that draw with GL load it.
[ "${FOTOLUX_GLX:-0}" = 1 ] || export QT_XCB_GL_INTEGRATION=none

# Each window manager bare: its own defaults, a home of its own, nothing of
# the user's settings, no session manager and no compositing.
wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}
# xfwm4 takes even its defaults from the Xfce settings service, which it
# reaches through a session bus: one of its own, ended with the session.
start_bus() {
    [ -n "$bus" ] && return 0
    : >"$dir/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" \
        >>"$dir/wm.log" 2>&1 &
    bus=$!
    note bus "$bus"
    await "$bus" test -s "$dir/bus"
}
start_wm() {
    local cmd wm_bus=disabled:
    case "$wm" in
    openbox) cmd=(openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml) ;;
    xfwm4)
        start_bus || return 1
        wm_bus="$(head -n1 "$dir/bus")"
        cmd=(xfwm4 --compositor=off --sm-client-disable)
        ;;
    metacity) cmd=(metacity --sm-disable --no-composite) ;;
    icewm) cmd=(icewm) ;;
    fluxbox) cmd=(fluxbox) ;;
    kwin_x11) cmd=(kwin_x11) ;;
    mutter) cmd=(mutter --x11 --sm-disable) ;;
    *)
        echo "xsession: no window manager named $wm" >&2
        exit 2
        ;;
    esac
    HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" GSETTINGS_BACKEND=memory \
        NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$wm_bus" "${cmd[@]}" >>"$dir/wm.log" 2>&1 &
    wm_pid=$!
    note wm "$wm_pid"
    await "$wm_pid" wm_ready
}
start_twice start_wm wm_pid "$wm" "$dir/wm.log"
export FOTOLUX_WM="$wm" QT_QPA_PLATFORM=xcb

"$@" &
child=$!
note command "$child"
wait "$child"
rc=$?
child=
exit "$rc"
