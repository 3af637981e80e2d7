# The stages of CI, sourced by .ci/run: each is timed, and the times are
# printed at the end.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

# The Windows cross-build and its tests under Wine. The toolchain folder (the
# Windows Qt, hidapi's source) lives beside the repository, not in it; a
# machine without it says so and skips the stage.
windows() {
    local toolchains=${VRC_TOOLCHAINS:-$root/../shared/toolchains}
    if [ ! -f "$toolchains/qt-6.4.2-mingw64-posix.tar.xz" ]; then
        echo "windows: SKIPPED, no toolchain folder at $toolchains (set VRC_TOOLCHAINS)"
        report+=("windows        skipped (no toolchain folder)")
        return 0
    fi
    "$root/scripts/build-windows.sh" --test
}

print_stage_times() {
    echo "=== stage times"
    printf '%s\n' "${report[@]}"
}
