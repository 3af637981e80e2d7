#!/usr/bin/env bash
# The Windows build: cross-compiles vrc-panel.exe, vrc-cli.exe and the tests
# with mingw-w64 against the Windows Qt of the toolchain folder, lays out a
# folder that runs on Windows as it stands (the programs, the Qt and mingw
# runtime DLLs, the plugins, the user's guides), zips it as
# build-windows/vrc-panel-<version>-windows-x64.zip and makes an installer of
# it, build-windows/vrc-panel-<version>-windows-x64-setup.exe (NSIS).
#   --test   then installs it under Wine and runs the installed vrc-cli.exe on
#            its own DLLs, and runs the tests under Wine (ctest; further
#            arguments go to it)
# VRC_TOOLCHAINS names the toolchain folder (default ../shared/toolchains
# beside the repository): the Windows Qt, the mingw-w64 toolchain file,
# hidapi's source and its patch for Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchains=$(cd "${VRC_TOOLCHAINS:-$root/../shared/toolchains}" && pwd)
build=${VRC_WINDOWS_BUILD_DIR:-$root/build-windows}
run_tests=false
if [ "${1:-}" = "--test" ]; then
    run_tests=true
    shift
fi

"$root/scripts/install-deps.sh" mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    wine64 ninja-build nsis

# The Windows Qt, unpacked once (again when the archive changes).
qt_archive=$toolchains/qt-6.4.2-mingw64-posix.tar.xz
qt=$build/qt
mkdir -p "$build"
if [ ! -f "$qt/.unpacked" ] || [ "$qt_archive" -nt "$qt/.unpacked" ]; then
    rm -rf "$qt"
    tar -xJf "$qt_archive" -C "$build"
    touch "$qt/.unpacked"
fi
# The lab results server's client: libpq with OpenSSL and Qt's PostgreSQL
# driver built against it, laid into the Windows Qt where its own libraries
# and plugins are, so the cross-built tests find them as the programs do.
pgsql_archive=$toolchains/pgsql-15-qpsql-mingw64.tar.xz
pgsql=$build/pgsql
if [ ! -f "$pgsql/.unpacked" ] || [ "$pgsql_archive" -nt "$pgsql/.unpacked" ]; then
    rm -rf "$pgsql"
    mkdir -p "$pgsql"
    tar -xJf "$pgsql_archive" -C "$pgsql"
    touch "$pgsql/.unpacked"
fi
pgsql_dlls=(libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll)
for dll in "${pgsql_dlls[@]}"; do
    cp "$pgsql/libpq/bin/$dll" "$qt/bin/"
done
cp "$pgsql/qt-plugins/sqldrivers/qsqlpsql.dll" "$qt/plugins/sqldrivers/"

# Qt's own texts in Russian (the buttons of its dialogs), from Debian's
# qt6-translations-l10n: files that are the same on every platform.
mkdir -p "$qt/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm "$qt/translations/"

# The user's guides come from the Linux build's generator (it draws the
# window on the simulated instrument); the lab server's tests under Wine run
# beside its pgserver-host, which keeps their PostgreSQL server.
linux_build=${VRC_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$(nproc)" --target vrc_help pgserver-host

cmake -S "$root" -B "$build/cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows-toolchain.cmake" \
    -DVRC_WINDOWS_TOOLCHAIN="$toolchains" -DVRC_WINDOWS_QT="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DVRC_HIDAPI_SOURCE="$toolchains/hidapi_0.13.1.orig.tar.gz" \
    -DVRC_HIDAPI_PATCH="$toolchains/hidapi-0.13.1-wine-optional-cm-prop.diff" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
    -DVRC_PGSERVER_HOST_PROGRAM="$linux_build/tests/pgserver-host" \
    -DVRC_BUILD_BENCH=OFF -DVRC_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build/cross" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/cross/CMakeCache.txt")
name=vrc-panel-$version-windows-x64
dist=$build/$name
rm -rf "$dist"
mkdir -p "$dist"/{platforms,styles,sqldrivers,imageformats,tls,translations}
cp "$build/cross/src/app/vrc-panel.exe" "$build/cross/src/cli/vrc-cli.exe" "$dist/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Sql; do
    cp "$qt/bin/$dll.dll" "$dist/"
done
for dll in "${pgsql_dlls[@]}"; do
    cp "$qt/bin/$dll" "$dist/"
done
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libgcc_s_seh-1.dll" "$gcc_dir/libstdc++-6.dll" \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dist/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$dist/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
cp "$qt/plugins/sqldrivers/qsqlite.dll" "$qt/plugins/sqldrivers/qsqlpsql.dll" "$dist/sqldrivers/"
cp "$qt/plugins/imageformats/"*.dll "$dist/imageformats/"
cp "$qt/plugins/tls/"*.dll "$dist/tls/"
cp "$qt/translations/qtbase_ru.qm" "$dist/translations/"
cp "$linux_build"/help/help*.pdf "$dist/"
cp "$root/README.md" "$dist/README.md"
# The third-party licences the installer's licence page names.
mkdir -p "$dist/licenses"
cp -r "$pgsql/licenses/PostgreSQL" "$pgsql/licenses/OpenSSL" "$dist/licenses/"
cp "$root/packaging/windows/components.txt" "$dist/licenses/components.txt"
# The programs find their plugins and Qt's translations beside them.
printf '[Paths]\nPrefix = .\nPlugins = .\n' > "$dist/qt.conf"
rm -f "$build/$name.zip"
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
(cd "$build" && VRC_DIST=$dist VRC_VERSION=$version \
    cpack --config "$root/packaging/windows/installer.cmake" >/dev/null)
rm -rf "$build/_CPack_Packages"
echo "Windows build: $build/$name.zip, $build/$name-setup.exe"

if $run_tests; then
    # Installed silently into a fresh Wine prefix, the program must start
    # on what the installer brought alone: nothing else on the DLL path.
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/vrc-wine.XXXXXX")
    wine=/usr/lib/wine/wine64
    export WINEDEBUG=-all
    WINEPREFIX=$prefix "$wine" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$prefix "$wine" "$build/$name-setup.exe" /S
    info=$(WINEPREFIX=$prefix "$wine" 'C:\Program Files\VRC Panel\vrc-cli.exe' --simulate info --json)
    # The lab server's driver loads from the installed files: a server that
    # is not there is reached for, and refuses.
    lab=$(WINEPREFIX=$prefix "$wine" 'C:\Program Files\VRC Panel\vrc-cli.exe' \
        --results-server "host=127.0.0.1 port=9 dbname=vrc user=bench connect_timeout=5" \
        results list 2>&1 || true)
    WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    rm -rf "$prefix"
    if ! grep -q '"serialNumber": 251204' <<<"$info"; then
        echo "The installed vrc-cli.exe did not answer as it should: $info" >&2
        exit 1
    fi
    if grep -q "PostgreSQL driver" <<<"$lab" || ! grep -q "cannot be reached" <<<"$lab"; then
        echo "The installed vrc-cli.exe did not reach for the results server: $lab" >&2
        exit 1
    fi
    echo "Installed under Wine: vrc-cli.exe --simulate info --json answers, and reaches for a results server."

    # The unpacked zip's vrc-cli.exe, on the DLLs it carries, pushes two
    # benches' sessions to a real PostgreSQL server (one of them checking
    # its certificate) and lists them with their benches.
    if ! VRC_WINDOWS_QT="$qt" VRC_CLI="$dist/vrc-cli.exe" "$linux_build/tests/pgserver-host" \
        "$root/scripts/wine-run.sh" "$build/cross/tests/labsync/tst_labsync.exe" \
        twoBenchesPushAtOnce >"$build/zip-lab-check.log" 2>&1; then
        cat "$build/zip-lab-check.log" >&2
        echo "The unpacked zip's vrc-cli.exe did not push to the results server." >&2
        exit 1
    fi
    echo "From the unpacked zip under Wine: vrc-cli.exe pushes to a PostgreSQL server and lists the lab's sessions."

    cd "$build/cross"
    VRC_WINDOWS_QT="$qt" ctest --output-on-failure -j"$(nproc)" "$@"
fi
