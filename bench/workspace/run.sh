#!/usr/bin/env bash
# Times loading a folder of 100 generated 12-megapixel JPEGs into library tiles
# (the real import: count, progress window, worker, one tile per picture),
# beside the machine's limit for the same files in the same run: every core
# decoding at libjpeg-turbo's 1/8 scale (djpeg, one process per file), and
# `vipsthumbnail -s 72`; then the memory of a library of 500 photos.
#
# Installs libjpeg-turbo-progs and libvips-tools (for the comparison only).
# BENCH_DATA: where the pictures are kept between runs (default /tmp).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
data="${BENCH_DATA:-/tmp/fotolux-import-bench}"
rounds="${ROUNDS:-5}"

bench_need libjpeg-turbo-progs libvips-tools bc
bench_build workspace_import_bench
bench="$bench_build_dir/bench/workspace/workspace_import_bench"
export QT_QPA_PLATFORM=offscreen FOTOLUX_NO_WEBENGINE=1

photos="$data/photos"
if [ ! -f "$photos/IMG_0099.jpg" ]; then
    echo "generating 100 pictures of 4000 x 3000 in $photos"
    "$bench" generate "$photos" 100 4000 3000
fi
cat "$photos"/*.jpg >/dev/null # every tool reads from the page cache

# Turn about, so a change in the machine's load falls on both alike.
ours_runs=()
djpeg_runs=()
for r in $(seq "$rounds"); do
    ours_runs+=("$("$bench" load "$photos" 1 | tee /dev/stderr |
        sed -n 's/^best \([0-9.]*\) ms.*/\1/p')")
    t0=$(now)
    (cd "$photos" && ls -- *.jpg | xargs -P "$(nproc)" -n 1 djpeg -scale 1/8 -outfile /dev/null)
    djpeg_runs+=("$(echo "($(now) - $t0) * 1000" | bc -l)")
    echo "round $r: djpeg ${djpeg_runs[-1]} ms" >&2
done
ours=$(printf '%s\n' "${ours_runs[@]}" | median)
djpeg_ms=$(printf '%s\n' "${djpeg_runs[@]}" | median)

out=$(mktemp -d)
vips_ms=$(for r in $(seq "$rounds"); do
    t0=$(now)
    vipsthumbnail -s 72 -o "$out/%s.jpg" "$photos"/*.jpg
    echo "($(now) - $t0) * 1000" | bc -l
done | median)
rm -rf "$out"

# 500 photos: five names for each picture (hard links, no extra disk).
many="$data/many"
if [ ! -f "$many/p4_IMG_0099.jpg" ]; then
    mkdir -p "$many"
    for k in 0 1 2 3 4; do
        for f in "$photos"/*.jpg; do ln -f "$f" "$many/p${k}_$(basename "$f")"; done
    done
fi
memory=$("$bench" load "$many" 1 | tee /dev/stderr | grep '^best')
mem=$(sed -n 's/.*resident \([0-9.]*\) MB.*/\1/p' <<<"$memory")
peak=$(sed -n 's/.*peak \([0-9.]*\) MB.*/\1/p' <<<"$memory")

printf '\n%-44s %10s\n' "100 x 12 MP JPEG (median of $rounds, $(nproc) cores)" "ms"
printf '%-44s %10.0f\n' "library import (folder to laid-out tiles)" "$ours"
printf '%-44s %10.0f\n' "djpeg -scale 1/8, $(nproc) at a time" "$djpeg_ms"
printf '%-44s %10.0f\n' "vipsthumbnail -s 72 (one process)" "$vips_ms"
printf 'import / djpeg = %.2f (goal <= 1.10); import / vipsthumbnail = %.2f\n' \
    "$(echo "$ours / $djpeg_ms" | bc -l)" "$(echo "$ours / $vips_ms" | bc -l)"
printf 'resident memory with 500 photos: %s MB (goal < 100); peak during the load %s MB\n' \
    "$mem" "$peak"
