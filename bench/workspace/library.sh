#!/usr/bin/env bash
# Big folders: loads folders of 2,000, 5,000 and 10,000 photos (1600 x 1200
# JPEG) into library tiles, each in a fresh client, and prints the time and
# the resident memory a photo costs. Each folder is opened three ways:
#   no cache   the desktop's thumbnail cache cannot be written: every photo
#              is decoded, as before the client used the cache;
#   first      an empty cache: every photo is decoded and its thumbnail stored;
#   again      the same folder once more: the thumbnails come from the cache.
# Goals: 10,000 photos in 320 MB resident (about 32 kB a photo from 100 on),
# the second open of 10,000 within 2 s on 4 cores, the first no slower than
# without the cache.
#
# BENCH_DATA: where the pictures and the cache are kept (default /tmp).
# CORES: the cores the client may use (default 4). COUNTS: the folder sizes.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
data="${BENCH_DATA:-/tmp/fotolux-library-bench}"
cores="${CORES:-4}"
counts="${COUNTS:-100 2000 5000 10000}"

bench_need bc
bench_build workspace_import_bench
bench="$bench_build_dir/bench/workspace/workspace_import_bench"
export QT_QPA_PLATFORM=offscreen FOTOLUX_NO_WEBENGINE=1

photos="$data/photos"
if [ ! -f "$photos/IMG_0099.jpg" ]; then
    echo "generating 100 pictures of 1600 x 1200 in $photos" >&2
    "$bench" generate "$photos" 100 1600 1200
fi

# A folder of n photos: names of its own for each, hard links to the 100
# pictures (no extra disk; every name is a photo of its own to the cache).
folder_of() {
    local n=$1 dir="$data/folder-$1"
    if [ ! -f "$dir/.complete" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        # One process for all the links: a command per photo took minutes.
        perl -e 'my ($src, $dst, $n) = @ARGV;
            for my $i (0 .. $n - 1) {
                link(sprintf("%s/IMG_%04d.jpg", $src, $i % 100), sprintf("%s/P%05d.jpg", $dst, $i))
                    or die "P$i: $!\n";
            }' "$photos" "$dir" "$n"
        touch "$dir/.complete"
    fi
    cat "$dir"/*.jpg >/dev/null # read from the page cache by every run alike
    echo "$dir"
}

# One load in a fresh client: "ms resident_MB before_MB cpu_ms ui_ms
# write_ms write_cpu_ms", the last two the cache's writer after the tiles.
load() {
    local dir=$1 cache=$2 out
    out=$(XDG_CACHE_HOME="$cache" taskset -c "0-$((cores - 1))" "$bench" load "$dir" 1 2>/dev/null |
        tee -a "$data/log")
    echo "$(sed -n 's/^best \([0-9.]*\) ms; tiles [0-9]*; resident \([0-9.]*\) MB (before load \([0-9.]*\) MB).*/\1 \2 \3/p' <<<"$out")" \
        "$(sed -n 's/.*CPU \([0-9]*\) ms, of it the user-interface thread \([0-9]*\) ms/\1 \2/p' <<<"$out")" \
        "$(sed -n 's/^cache written \([0-9.]*\) ms after the tiles; CPU \([0-9]*\) ms/\1 \2/p' <<<"$out")"
}

: >"$data/log"
blocked="$data/blocked-cache"
touch "$blocked" # a file: no cache folder can be made under it
# CPU: the whole client's CPU time over the load, and the user-interface
# thread's; on a busy machine they tell what the wall clock does not.
printf '%-7s %-9s %9s %9s %11s %10s %9s %8s %9s %10s\n' photos open "ms" "ms/photo" "resident MB" \
    "kB/photo" "CPU ms" "UI ms" "write ms" "write CPU"
declare -A first_mb
for n in $counts; do
    dir=$(folder_of "$n")
    cache="$data/cache-$n"
    rm -rf "$cache"
    for way in "no cache" first again; do
        case $way in
        "no cache") out=$(load "$dir" "$blocked") ;;
        *) out=$(load "$dir" "$cache") ;;
        esac
        read -r ms mb before cpu ui wms wcpu <<<"$out"
        kb=$(echo "($mb - $before) * 1024 / $n" | bc -l)
        printf '%-7s %-9s %9.0f %9.3f %11.1f %10.1f %9s %8s %9.0f %10s\n' "$n" "$way" "$ms" \
            "$(echo "$ms / $n" | bc -l)" "$mb" "$kb" "$cpu" "$ui" "$wms" "$wcpu"
        [ "$way" = first ] && first_mb[$n]=$mb
    done
done
# The cost of one more photo, between the smallest and the largest folder.
set -- $counts
low=$1
high=${!#}
if [ "$low" != "$high" ]; then
    printf 'memory a photo between %s and %s photos: %.1f kB (goal about 32)\n' "$low" "$high" \
        "$(echo "(${first_mb[$high]} - ${first_mb[$low]}) * 1024 / ($high - $low)" | bc -l)"
fi
echo "goals: 10000 photos <= 320 MB resident; again <= 2000 ms on $cores cores; first <= no cache"
