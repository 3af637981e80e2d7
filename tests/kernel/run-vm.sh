#!/usr/bin/env bash
# Boots the hid_kernel guest program in a QEMU virtual machine on Debian's own
# kernel, with hid, hid-generic and uhid loaded, and passes its result on.
#
#   run-vm.sh --guest PROGRAM --cache DIR --work DIR [-- GUEST-ARGUMENTS]
#
# The kernel package is fetched with apt-get download into the cache folder
# once; the initramfs (busybox, the modules, PROGRAM and its shared libraries)
# is packed into the work folder on each run. The guest reports through QEMU's
# isa-debug-exit device. Exit status: 0 passed, 1 failed, 77 skipped because
# something the machine needs cannot be had here.
# VRC_KERNEL_VM_TIMEOUT bounds the virtual machine's run, in seconds (300).
set -euo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

guest='' cache='' work=''
guest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
    --guest) guest=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --) shift; guest_args=("$@"); break ;;
    *) echo "usage: $0 --guest PROGRAM --cache DIR --work DIR [-- ARGS]" >&2; exit 2 ;;
    esac
done
[ -x "$guest" ] && [ -n "$cache" ] && [ -n "$work" ] || fail "missing or wrong arguments"

[ "$(uname -m)" = x86_64 ] || skip "the virtual machine is an x86_64 one"
for tool in qemu-system-x86_64 busybox cpio ldd; do
    command -v "$tool" >/dev/null 2>&1 \
        || skip "$tool is not installed (scripts/install-deps.sh --kernel-test installs it)"
done

# The uncompressed kernel found after the xz magic of a bzImage, when it has a
# PVH entry note (Xen note 0x12): QEMU then boots it directly, which spares the
# guest decompressing itself under emulation (a few seconds of TCG).
extract_vmlinux() {
    local offset
    for offset in $(LC_ALL=C grep -abo $'\xfd7zXZ' "$1" | cut -d: -f1); do
        tail -c +$((offset + 1)) "$1" | xz -dc >"$2" 2>/dev/null || true
        if [ "$(head -c 4 "$2" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] \
            && readelf -n "$2" 2>/dev/null | grep -q 'note type: (0x00000012)'; then
            return 0
        fi
    done
    rm -f "$2"
    return 1
}

# Debian's current kernel image: its bzImage (or vmlinux) and the three modules.
fetch_kernel() {
    [ -f "$cache/ready" ] && return 0
    local tool package deb module found
    for tool in apt-cache apt-get dpkg-deb tar xz; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is needed to fetch the Debian kernel"
    done
    package=$(apt-cache depends linux-image-amd64 2>/dev/null \
        | sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)
    [ -n "$package" ] || skip "apt knows no linux-image-amd64 package (apt-get update first)"

    rm -rf "$cache"
    mkdir -p "$cache/download" "$cache/deb" "$cache/modules"
    echo "hid_kernel: fetching $package into $cache"
    if ! (cd "$cache/download" && apt-get download -q "$package") >"$cache/apt.log" 2>&1; then
        skip "cannot download $package: $(grep -m1 '^E:' "$cache/apt.log" || tail -n 1 "$cache/apt.log")"
    fi
    deb=$(ls "$cache"/download/*.deb)
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$cache/deb" --wildcards \
        './boot/vmlinuz-*' '*/drivers/hid/hid.ko*' '*/drivers/hid/hid-generic.ko*' \
        '*/drivers/hid/uhid.ko*' || fail "$package lacks the kernel or its HID modules"

    # busybox insmod takes plain modules only.
    for module in hid hid-generic uhid; do
        found=$(find "$cache/deb" -path "*/drivers/hid/$module.ko*" | head -n 1)
        case "$found" in
        *.ko) cp "$found" "$cache/modules/$module.ko" ;;
        *.ko.xz) xz -dc "$found" >"$cache/modules/$module.ko" ;;
        *.ko.gz) gzip -dc "$found" >"$cache/modules/$module.ko" ;;
        *.ko.zst) zstd -dc "$found" >"$cache/modules/$module.ko" ;;
        *) fail "$package has no $module module" ;;
        esac
    done
    local bzimage
    bzimage=$(ls "$cache"/deb/boot/vmlinuz-*)
    if ! command -v readelf >/dev/null 2>&1 || ! extract_vmlinux "$bzimage" "$cache/vmlinux"; then
        cp "$bzimage" "$cache/vmlinuz"
    fi
    echo "$package" >"$cache/package"
    rm -rf "$cache/download" "$cache/deb"
    touch "$cache/ready"
}

root="$work/root"
libdirs=''

# Copies the shared libraries a program needs, and the loader, to the same
# paths under the initramfs.
copy_libraries() {
    local listing line lib
    listing=$(ldd "$1" 2>&1) || return 0 # static
    while IFS= read -r line; do
        line=${line#"${line%%[![:space:]]*}"}
        case "$line" in
        *"not found"*) fail "$1 needs ${line%% *}, which is not installed" ;;
        *"=> /"*) lib=${line#*=> } ;;
        /*) lib=$line ;;
        *) continue ;;
        esac
        lib=${lib%% (*}
        [ -e "$root$lib" ] && continue
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
        case ":$libdirs:" in
        *":$(dirname "$lib"):"*) ;;
        *) libdirs="${libdirs:+$libdirs:}$(dirname "$lib")" ;;
        esac
    done <<<"$listing"
}

build_initramfs() {
    rm -rf "$work"
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,modules}
    cp -L "$(command -v busybox)" "$root/bin/busybox"
    cp -L "$guest" "$root/guest"
    # The guest's debug information only makes the image larger.
    if command -v strip >/dev/null 2>&1; then
        strip --strip-debug "$root/guest"
    fi
    copy_libraries "$root/bin/busybox"
    copy_libraries "$guest"
    cp "$cache"/modules/*.ko "$root/modules/"

    local args=''
    if [ ${#guest_args[@]} -gt 0 ]; then
        args=$(printf ' %q' "${guest_args[@]}")
    fi
    cat >"$root/init" <<EOF
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in hid hid-generic uhid; do
    insmod /modules/\$module.ko || echo "hid_kernel: insmod \$module failed"
done
cd /tmp
# A test function that hangs is ended, and named, long before QEMU's limit.
env VRC_KERNEL_GUEST=1 LD_LIBRARY_PATH=$libdirs LC_ALL=C.UTF-8 HOME=/tmp \\
    QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=60000 /guest$args
status=\$?
echo "hid_kernel: guest program ended with status \$status"
# isa-debug-exit: QEMU exits with 1 for 0, 3 for 1.
if [ \$status -eq 0 ]; then code='\\000'; else code='\\001'; fi
printf "\$code" | dd of=/dev/port bs=1 seek=244 count=1 2>/dev/null
poweroff -f
EOF
    chmod +x "$root/init"
    # Left uncompressed: inflating it under emulation costs more than loading it.
    (cd "$root" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio"
}

fetch_kernel
build_initramfs

kernel="$cache/vmlinux"
[ -f "$kernel" ] || kernel="$cache/vmlinuz"
limit=${VRC_KERNEL_VM_TIMEOUT:-300}
echo "hid_kernel: booting $(cat "$cache/package") ($(basename "$kernel")) under QEMU (TCG)"
set +e
timeout -k 10 "$limit" qemu-system-x86_64 -accel tcg -m 512M -nodefaults -no-reboot \
    -display none -serial stdio -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
    -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1 rdinit=/init" </dev/null 2>&1 \
    | tr -d '\r' | tee "$work/console.log"
status=${PIPESTATUS[0]}
set -e
case $status in
1) echo "hid_kernel: passed" ;;
3) fail "checks failed in the virtual machine (console above and in $work/console.log)" ;;
124 | 137) fail "the virtual machine did not finish within $limit s" ;;
*) fail "the virtual machine ended without a result (QEMU status $status)" ;;
esac
