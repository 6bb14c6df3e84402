# Sourced by the benchmark scripts: the Release build of the benchmark
# targets, and the tools they are compared with.

bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# BENCH_BUILD: an existing build folder configured with the benchmarks on,
# to build the targets in (default: a Release build of its own).
bench_build_dir="${BENCH_BUILD:-$bench_root/build/bench}"

# Installs the Debian packages that are missing (the comparison tools).
bench_need() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "installing ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install \
        -y -qq --no-install-recommends "${missing[@]}"; } >/dev/null; then
        echo "missing ${missing[*]}: install them with apt-get" >&2
        exit 1
    fi
}

# Builds the given targets in Release; a failing build shows its output.
bench_build() {
    local log
    log="$(mktemp)"
    if ! { { [ -n "${BENCH_BUILD:-}" ] ||
        cmake -S "$bench_root" -B "$bench_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DFOTOLUX_BUILD_BENCH=ON -DFOTOLUX_BUILD_TESTS=OFF; } &&
        cmake --build "$bench_build_dir" --target "$@"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "the benchmark build failed" >&2
        exit 1
    fi
    rm -f "$log"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds since the epoch, to the nanosecond, for timing the comparison tools.
now() { date +%s.%N; }
