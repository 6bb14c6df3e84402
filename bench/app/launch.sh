#!/usr/bin/env bash
# Wall time from launching the client to its main window being mapped, under
# a private Xvfb display (the one-second splash included). Needs a Release
# build: bench/app/launch.sh [path/to/fotolux] [runs]
set -euo pipefail
bin="${1:-$(dirname "$0")/../../build/release/fotolux}"
runs="${2:-5}"
for p in xvfb xdotool; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null
done
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
work="$(mktemp -d)"
cd "$work"
for i in $(seq "$runs"); do
    start=$(date +%s%N)
    DISPLAY="$display" "$bin" >/dev/null 2>&1 &
    pid=$!
    DISPLAY="$display" xdotool search --sync --onlyvisible --name "Fotolux Snapmoor! " >/dev/null
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "run $i: $(((end - start) / 1000000)) ms to the main window"
done
rm -rf "$work"
