#!/usr/bin/env bash
# Peak memory of loading damaged and extreme pictures of under 1 MB each (a
# text chunk claiming 2 GB, 30000 x 13333 pixels declared in a few kilobytes,
# a huge GIF screen, junk under a photo's name, and honest grey pictures as
# large as a file of that size may hold), whole and as a thumbnail, each in a
# process of its own. Prints the rise of the peak resident memory per load
# and fails when one passes LIMIT_MB (default 300).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
limit="${LIMIT_MB:-300}"

bench_build image_peak_memory
tool="$bench_build_dir/bench/image/image_peak_memory"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$tool" make "$dir"

worst=0
printf '%-40s %9s  %-5s  %-8s %8s  %s\n' file bytes mode outcome "peak+MB" size
for f in "$dir"/*; do
    for mode in load thumb; do
        read -r outcome mb size < <("$tool" "$mode" "$f")
        printf '%-40s %9d  %-5s  %-8s %8d  %s\n' "$(basename "$f")" "$(stat -c %s "$f")" \
            "$mode" "$outcome" "$mb" "$size"
        ((mb > worst)) && worst=$mb
    done
done
echo "largest rise: $worst MB (limit $limit MB)"
((worst <= limit))
