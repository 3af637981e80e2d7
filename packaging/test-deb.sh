#!/usr/bin/env bash
# Installs a built vrc-panel package into a clean Debian 12 root and starts
# both programs from it. Needs root, debootstrap and the Debian mirror.
#   packaging/test-deb.sh build/packages/vrc-panel_<version>_amd64.deb [ROOT]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-/tmp/vrc-deb-root}

if [ ! -x "$root/usr/bin/apt-get" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT

cp "$deb" "$root/tmp/vrc-panel.deb"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive QT_QPA_PLATFORM=offscreen "$@"; }
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends --reinstall /tmp/vrc-panel.deb >/dev/null

in_root vrc-panel --version
in_root vrc-cli --version
# What the package promises besides the programs.
for f in /usr/share/applications/vrc-panel.desktop /usr/share/man/man1/vrc-cli.1.gz \
    /usr/share/bash-completion/completions/vrc-cli /usr/share/icons/hicolor/48x48/apps/vrc-panel.png; do
    in_root test -f "$f" || { echo "missing in the package: $f" >&2; exit 1; }
done
if [ -n "$(dpkg-deb -c "$deb" | grep -F help.pdf)" ]; then
    in_root test -f /usr/lib/vrc-panel/help.pdf
fi
in_root vrc-cli --simulate info | head -3
echo "The package installs and runs on a clean Debian 12."
