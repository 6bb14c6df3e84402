#!/usr/bin/env bash
# Times the upload preparation of 20 generated 12-megapixel JPEGs (cut to the
# print's aspect, saved at quality 100) beside `vips crop … [Q=100]` over the
# same cuts, in turn in the same run, and prints the ratio.
#
# Installs libvips-tools (for the comparison only).
# BENCH_DATA: where the pictures are kept between runs (default /tmp).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
data="${BENCH_DATA:-/tmp/fotolux-import-bench}"
rounds="${ROUNDS:-5}"
count=20

bench_need libvips-tools bc
bench_build workspace_import_bench order_prepare_bench
"$bench_build_dir/bench/workspace/workspace_import_bench" generate "$data/photos" "$count" 4000 3000
bench="$bench_build_dir/bench/order/order_prepare_bench"
photos="$data/photos"
cuts="$("$bench" cuts "$photos" "$count")"
cat "$photos"/*.jpg >/dev/null # both read from the page cache

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
ours_runs=()
vips_runs=()
for r in $(seq "$rounds"); do
    ours_runs+=("$("$bench" prepare "$photos" "$count" | sed -n 's/^prepared [0-9]* in \([0-9.]*\) ms/\1/p')")
    t0=$(now)
    while read -r file left top width height; do
        vips crop "$photos/$file" "$out/$file[Q=100]" "$left" "$top" "$width" "$height"
    done <<<"$cuts"
    vips_runs+=("$(echo "($(now) - $t0) * 1000" | bc -l)")
    echo "round $r: preparation ${ours_runs[-1]} ms, vips crop ${vips_runs[-1]} ms" >&2
done
ours=$(printf '%s\n' "${ours_runs[@]}" | median)
vips_ms=$(printf '%s\n' "${vips_runs[@]}" | median)

printf '\n%-40s %10s\n' "$count x 12 MP JPEG (median of $rounds)" "ms"
printf '%-40s %10.0f\n' "upload preparation (cut, quality 100)" "$ours"
printf '%-40s %10.0f\n' "vips crop [Q=100], one process a photo" "$vips_ms"
printf 'preparation / vips crop = %.2f (goal <= 1.00)\n' "$(echo "$ours / $vips_ms" | bc -l)"
