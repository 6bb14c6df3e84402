#!/usr/bin/env bash
# Times turning, cropping and brightening a 12-megapixel JPEG through the main
# window (click to preview and tile repainted) beside loading, the operation
# and saving at quality 100 done directly, and prints the ratio.
# BENCH_DATA: where the pictures are kept between runs (default /tmp).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
data="${BENCH_DATA:-/tmp/fotolux-import-bench}"

bench_build workspace_import_bench workspace_edit_bench
export QT_QPA_PLATFORM=offscreen FOTOLUX_NO_WEBENGINE=1
"$bench_build_dir/bench/workspace/workspace_import_bench" generate "$data/photos" 1 4000 3000
"$bench_build_dir/bench/workspace/workspace_edit_bench" "$data/photos/IMG_0000.jpg" "${ROUNDS:-5}"
