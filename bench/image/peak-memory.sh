#!/usr/bin/env bash
# Peak memory of damaged and extreme pictures on every way the client takes
# them: a text chunk claiming 2 GB, 30000 x 13333 pixels declared in a few
# kilobytes, a huge GIF screen, junk under a photo's name, and honest pictures
# as large as the loader accepts from a small file (grey JPEGs, cut-outs with
# transparency as GIF, PNG and TIFF, a flat RGB PNG, a 1-bit bitmap).
#
# Each picture is taken each way in a process of its own (see PeakMemory.cpp):
# read whole (load), as a tile (thumb), saved as JPEG (jpeg), edited in the
# library (library) and prepared for upload (copy). Prints the rise of the
# peak resident memory in MB for each, and fails when one passes LIMIT_MB
# (default 300). MODES picks some of the ways (default all).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
limit="${LIMIT_MB:-300}"
read -r -a modes <<<"${MODES:-load thumb jpeg library copy}"

bench_build image_peak_memory
tool="$bench_build_dir/bench/image/image_peak_memory"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/samples"
"$tool" make "$dir/samples"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

worst=0
printf '%-38s %9s %-12s' file bytes size
for mode in "${modes[@]}"; do printf ' %8s' "$mode"; done
printf '\n'
for f in "$dir"/samples/*; do
    size=-
    line=""
    for mode in "${modes[@]}"; do
        # Each run works on a copy: the library's edits write over the photo.
        cp "$f" "$dir/$(basename "$f")"
        read -r outcome mb shape < <("$tool" "$mode" "$dir/$(basename "$f")" 2>/dev/null)
        rm -f "$dir/$(basename "$f")"
        [ "$size" != - ] || [ "$outcome" = refused ] || [ "$shape" = 0x0 ] || size=$shape
        case "$outcome" in
        refused) cell="-$mb" ;;
        failed) cell="!$mb" ;;
        *) cell="$mb" ;;
        esac
        line+="$(printf ' %8s' "$cell")"
        ((mb > worst)) && worst=$mb
    done
    printf '%-38s %9d %-12s%s\n' "$(basename "$f")" "$(stat -c %s "$f")" "$size" "$line"
done
echo "MB over the process's own peak before the work; -N: refused (after N MB), !N: failed"
echo "largest rise: $worst MB (limit $limit MB)"
((worst <= limit))
