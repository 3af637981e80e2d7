#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when
# they are missing. Uses apt-get as root, or through sudo.
#   --kernel-test  also what the hid_kernel test needs to boot its virtual
#                  machine; the kernel package itself is fetched by the test.
# Other arguments are further package names.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins libgl-dev libxcb1-dev
    qt6-translations-l10n libqt6sql6-sqlite
    postgresql libqt6sql6-psql openssl
    libhidapi-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core poppler-utils
)
kernel_test=false
for arg in "$@"; do
    case "$arg" in
    --kernel-test)
        kernel_test=true
        packages+=(qemu-system-x86 busybox-static cpio xz-utils)
        ;;
    *) packages+=("$arg") ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The hid_kernel test fetches the kernel package with apt-get download, which
# needs package lists that know it.
lists_needed=false
if $kernel_test && ! apt-cache show linux-image-amd64 >/dev/null 2>&1; then
    lists_needed=true
fi
[ ${#missing[@]} -eq 0 ] && ! $lists_needed && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}; run this as root or install sudo." >&2
    exit 1
fi

[ ${#missing[@]} -eq 0 ] || echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
[ ${#missing[@]} -eq 0 ] \
    || "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
