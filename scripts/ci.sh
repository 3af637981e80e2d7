#!/usr/bin/env bash
# Everything CI checks, stage by stage, and how long each stage took:
# the tests (the kernel-level HID test among them), the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, every fuzz target for
# a minute from its seeds, and the Debian package installed into a clean root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
sanitized=$root/build-sanitize
report=()

stage() {
    local name=$1
    shift
    local start=$SECONDS
    echo "=== $name"
    "$@"
    report+=("$(printf '%-14s %4d s' "$name" $((SECONDS - start)))")
}

# One clang build serves both: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets on the same libraries.
sanitized_build() {
    cmake -S "$root" -B "$sanitized" -DCMAKE_CXX_COMPILER=clang++ -DVRC_SANITIZE=ON -DVRC_FUZZ=ON \
        -DVRC_BUILD_BENCH=OFF -DVRC_BUILD_TOOLS=OFF >/dev/null
    cmake --build "$sanitized" -j"$jobs"
}

sanitized_suite() {
    # The kernel-level test runs its own programs in a virtual machine.
    (cd "$sanitized" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs" -E '^hid_kernel$')
}

fuzzing() {
    local work=$sanitized/fuzz/work failed=0
    rm -rf "$work"
    # Each target from a copy of its seeds, as many at once as there are cores.
    printf '%s\n' "$root"/fuzz/corpus/*/ | xargs -P "$jobs" -I{} bash -c '
        target=$(basename "{}")
        mkdir -p "$0/$target/corpus" "$0/$target/findings"
        cp "{}"* "$0/$target/corpus/"
        cd "$0/$target/findings"
        if "$1/fuzz/$target" -max_total_time=60 -max_len=12400 -print_final_stats=1 \
            ../corpus >../log 2>&1; then
            echo "$target: $(grep -m1 -o "number_of_executed_units: [0-9]*" ../log) runs"
        else
            echo "$target: FOUND A FAULT"; tail -40 ../log; exit 1
        fi' "$work" "$sanitized" || failed=1
    return $failed
}

package() {
    (cd "$root/build" && rm -rf packages && cpack -G DEB >/dev/null)
    "$root/packaging/test-deb.sh" "$root"/build/packages/vrc-panel_*_amd64.deb
}

stage install "$root/scripts/install-deps.sh" --kernel-test \
    clang libclang-rt-14-dev debootstrap desktop-file-utils dpkg-dev
stage tests "$root/test.sh"
stage "clang build" sanitized_build
stage sanitizers sanitized_suite
stage fuzzing fuzzing
stage package package

echo "=== stage times"
printf '%s\n' "${report[@]}"
