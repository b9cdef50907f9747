#!/usr/bin/env bash
# Runs the test command as on a fresh machine: in a minimal Debian 12 chroot (made with
# debootstrap when DIR holds none yet), on a clean clone of this repository's committed HEAD,
# with an empty environment. The run installs every package itself, so it shows that the
# scripts are complete. Needs root and debootstrap; keep DIR outside the repository.
# Usage: sudo scripts/test-in-chroot.sh DIR   (taskset -c 0-7 ... limits the cores it uses)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: $0 DIR}
mirror=http://deb.debian.org/debian

if [ ! -f "$dir/etc/debian_version" ]; then
  debootstrap --variant=minbase bookworm "$dir" "$mirror"
fi
cp /etc/resolv.conf "$dir/etc/resolv.conf"

clone="$dir/root/ascentra"
rm -rf "$clone"
git clone --quiet "$root" "$clone"
git -C "$clone" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"

mount -t proc proc "$dir/proc"
mount -t sysfs sys "$dir/sys"
mount --rbind /dev "$dir/dev"
mount --make-rslave "$dir/dev"
unmount() { umount -R "$dir/dev" || true; umount "$dir/sys" || true; umount "$dir/proc" || true; }
trap unmount EXIT

start=$(date +%s)
status=0
chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin CI=true \
  bash -c 'cd /root/ascentra && bash .ci/run' || status=$?
echo "test-in-chroot: exit status $status after $(( $(date +%s) - start )) s"
exit $status
