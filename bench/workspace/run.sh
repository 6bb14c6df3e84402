#!/usr/bin/env bash
# Times loading a folder of 100 generated 12-megapixel JPEGs into library tiles
# (the real import: count, progress window, worker, one tile per picture),
# beside `djpeg -scale 1/8` and `vipsthumbnail -s 72` on the same files in the
# same run; then the memory of a library of 500 photos.
#
# Needs libjpeg-turbo-progs and libvips-tools (for the comparison only).
# BENCH_DATA: where the pictures are kept between runs (default /tmp).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/bench"
data="${BENCH_DATA:-/tmp/fotolux-import-bench}"
rounds=3

for tool in djpeg vipsthumbnail; do
    command -v "$tool" >/dev/null || {
        echo "missing $tool: apt-get install libjpeg-turbo-progs libvips-tools" >&2
        exit 1
    }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFOTOLUX_BUILD_BENCH=ON -DFOTOLUX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target workspace_import_bench >/dev/null
bench="$build/bench/workspace/workspace_import_bench"
export QT_QPA_PLATFORM=offscreen FOTOLUX_NO_WEBENGINE=1

photos="$data/photos"
if [ ! -f "$photos/IMG_0099.jpg" ]; then
    echo "generating 100 pictures of 4000 x 3000 in $photos"
    "$bench" generate "$photos" 100 4000 3000
fi
cat "$photos"/*.jpg >/dev/null # every tool reads from the page cache

best() { sort -n | head -1; }
now() { date +%s.%N; }

ours=$("$bench" load "$photos" "$rounds" | tee /dev/stderr | sed -n 's/^best \([0-9.]*\) ms.*/\1/p')

djpeg_ms=$(for r in $(seq "$rounds"); do
    t0=$(now)
    for f in "$photos"/*.jpg; do djpeg -scale 1/8 "$f" >/dev/null; done
    echo "($(now) - $t0) * 1000" | bc -l
done | best)

out=$(mktemp -d)
vips_ms=$(for r in $(seq "$rounds"); do
    t0=$(now)
    vipsthumbnail -s 72 -o "$out/%s.jpg" "$photos"/*.jpg
    echo "($(now) - $t0) * 1000" | bc -l
done | best)
rm -rf "$out"

# 500 photos: five names for each picture (hard links, no extra disk).
many="$data/many"
if [ ! -f "$many/p4_IMG_0099.jpg" ]; then
    mkdir -p "$many"
    for k in 0 1 2 3 4; do
        for f in "$photos"/*.jpg; do ln -f "$f" "$many/p${k}_$(basename "$f")"; done
    done
fi
mem=$("$bench" load "$many" 1 | tee /dev/stderr | sed -n 's/.*resident \([0-9.]*\) MB.*/\1/p')

printf '\n%-34s %10s\n' "100 x 12 MP JPEG (best of $rounds)" "ms"
printf '%-34s %10.0f\n' "library import (tiles)" "$ours"
printf '%-34s %10.0f\n' "djpeg -scale 1/8" "$djpeg_ms"
printf '%-34s %10.0f\n' "vipsthumbnail -s 72" "$vips_ms"
printf 'import / djpeg = %.2f (goal <= 1.10); import / vipsthumbnail = %.2f (goal < 1)\n' \
    "$(echo "$ours / $djpeg_ms" | bc -l)" "$(echo "$ours / $vips_ms" | bc -l)"
printf 'resident memory with 500 photos: %s MB (goal < 100)\n' "$mem"
