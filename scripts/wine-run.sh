#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine, as CTest's emulator
# (CMAKE_CROSSCOMPILING_EMULATOR): a Wine prefix of its own per run, Qt's and
# mingw's DLLs on the path, the offscreen platform. A QtTest program's log
# to standard output comes out empty under Wine, so a test writes its log to
# a file, printed here when it ends.
# A new prefix costs wineboot several seconds, so the first run makes one
# and every run starts from a copy of it.
#   VRC_WINDOWS_QT       the unpacked Windows Qt (its bin holds the DLLs)
#   VRC_WINE_KEEP        keep the Wine prefix (for looking at it afterwards)
#   VRC_WINE_TEMPLATE    where the prefix to copy is kept (default: beside
#                        the Windows Qt)
set -uo pipefail

program=$1
shift
qt=${VRC_WINDOWS_QT:?set VRC_WINDOWS_QT to the unpacked Windows Qt}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

template=${VRC_WINE_TEMPLATE:-$qt/../wine-prefix}
prefix=
log=$(mktemp "${TMPDIR:-/tmp}/vrc-wine-log.XXXXXX")
cleanup() {
    if [ -n "$prefix" ]; then
        WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null
        [ -n "${VRC_WINE_KEEP:-}" ] || rm -rf "$prefix"
    fi
    rm -f "$log" "$log".*
}
trap cleanup EXIT

winpath() { printf 'Z:%s' "${1//\//\\}"; }
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$(winpath "$qt/bin");$(winpath "$gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib)"
# Wine passes no QT_* variables on; these arrive as QT_QPA_PLATFORM and
# QT_QPA_FONTDIR. The offscreen platform on Windows reads its fonts from one
# folder only: Linux's DejaVu, so text is measured as in the Linux tests.
export WINEQT_QPA_PLATFORM=offscreen
export WINEQT_QPA_FONTDIR=$(winpath /usr/share/fonts/truetype/dejavu)
# Made once, under a lock, by whichever run comes first.
(
    flock 9
    if [ ! -f "$template/.made" ]; then
        rm -rf "$template"
        mkdir -p "$template"
        WINEPREFIX=$template "$wine" wineboot --init >/dev/null 2>&1
        WINEPREFIX=$template "$(dirname "$wine")/wineserver" -w
        touch "$template/.made"
    fi
) 9>"$template.lock"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vrc-wine.XXXXXX")
cp -a "$template/." "$prefix/"
export WINEPREFIX=$prefix

qtest=false
case "$(basename "$program")" in tst_*) qtest=true ;; esac
if $qtest; then
    "$wine" "$program" "$@" -o "$(winpath "$log"),txt" </dev/null
    status=$?
    # One log, or one per test class (tests/support/testmain.cpp), in order.
    [ -s "$log" ] && cat "$log"
    for ((n = 1; ; n++)); do
        [ -f "$log.$n" ] || break
        cat "$log.$n"
    done
else
    "$wine" "$program" "$@"
    status=$?
fi
exit $status
