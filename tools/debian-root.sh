# What the tools that keep a Debian root of their own share (tools/wine32,
# the 32-bit Wine; tools/debian13, the current Debian release): making the
# root once for the machine, quietly and under a lock, and entering it with
# the machine's own files at their own paths.  Sourced, with $dir set to
# the root's folder (the root itself in $dir/root), $dir_variable naming
# the variable that may choose another folder, $what naming the root in
# messages and $made_by what makes it.

mirror=http://deb.debian.org/debian

# The folders of the machine that are the system's, and that the root has
# its own of; every other top-level folder (the checkouts, /tmp, /home...)
# is the machine's, at its own path, so that the paths handed to a program
# in the root and written by it mean the same files on both sides.
system_folders=" bin boot dev etc lib lib32 lib64 libx32 lost+found proc run sbin sys usr var "

# bind_machine NEW: the machine's /dev, /proc and /sys and its own folders
# in NEW, the root about to be entered (in a mount namespace of its own).
bind_machine() {
  for folder in dev proc sys; do
    mount --rbind "/$folder" "$1/$folder"
  done
  for path in /* /var/tmp; do
    name=${path#/}
    [ -d "$path" ] && [ ! -L "$path" ] || continue
    case "$system_folders" in *" $name "*) continue ;; esac
    mkdir -p "$1$path"
    mount --rbind "$path" "$1$path"
  done
}

# chroot_here NEW NAME COMMAND...: COMMAND in NEW, in the folder of the
# same path as this one's (or /).
chroot_here() {
  new=$1 name=$2
  shift 2
  exec chroot "$new" /bin/sh -c 'cd "$1" 2>/dev/null || cd /; shift; exec "$@"' "$name" "$(pwd)" "$@"
}

# in_new_root COMMAND...: COMMAND in the root being made ($dir.new/root),
# in a private mount namespace with the machine's /proc, /sys and /dev:
# what it mounts goes with it.
in_new_root() {
  unshare --mount --propagation private sh -c '
    new=$1; shift
    for folder in dev proc sys; do mount --rbind "/$folder" "$new/$folder"; done
    exec chroot "$new" "$@"' in_new_root "$dir.new/root" "$@"
}

# root_status: whether the root is made; if not, why (status 1).
root_status() {
  [ -f "$dir/made" ] && return 0
  reason="$what is not made ($dir: $made_by makes it)"
  [ ! -s "$dir.failed" ] || reason="$reason; making it failed: $(tail -n 3 "$dir.failed" | tr '\n' ' ')"
  echo "$reason"
  return 1
}

# make_root TOOL MINUTES: makes the root once, by `TOOL make-now` in a
# process of its own (as root, or through sudo), unless it is made.  One
# checkout makes it; another waits for it.  Quietly: the output only when
# it fails, and then its end kept for the status.
make_root() {
  [ -f "$dir/made" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    exec sudo env "$dir_variable=$dir" "$1" make
  fi
  mkdir -p "$(dirname "$dir")"
  exec 9>"$dir.lock"
  flock 9
  [ -f "$dir/made" ] && return 0
  # Where no mount namespace can be made (within a chroot, say), the
  # root could be neither made nor entered.
  if ! out=$(unshare --mount --propagation private true 2>&1); then
    echo "no mount namespace of its own for making it (unshare: $out)" >"$dir.failed"
    echo "velmok: could not make $what: no mount namespace of its own (unshare: $out)" >&2
    return 1
  fi
  echo "velmok: making $what in $dir (about $2 minutes, once)…" >&2
  if ! "$1" make-now </dev/null >"$dir.log" 2>&1; then
    tail -n 20 "$dir.log" >&2
    tail -n 3 "$dir.log" >"$dir.failed"
    rm -rf "$dir.new"
    echo "velmok: could not make $what (the whole output: $dir.log)" >&2
    return 1
  fi
  rm -f "$dir.log" "$dir.failed"
}

# debootstrap_root RELEASE: a minimal Debian RELEASE in $dir.new/root, with
# its updates and security updates, and apt's lists read.
debootstrap_root() {
  rm -rf "$dir" "$dir.new"
  mkdir -p "$dir.new"
  debootstrap --variant=minbase "$1" "$dir.new/root" "$mirror"
  cat >"$dir.new/root/etc/apt/sources.list" <<SOURCES
deb $mirror $1 main
deb $mirror $1-updates main
deb http://deb.debian.org/debian-security $1-security main
SOURCES
}

# finish_root: the root made is cleaned of apt's downloads and put in place.
finish_root() {
  in_new_root apt-get clean
  mkdir -p "$dir.new/mnt"
  touch "$dir.new/made"
  mv "$dir.new" "$dir"
}
