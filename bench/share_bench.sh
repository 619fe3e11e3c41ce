#!/usr/bin/env bash
# Times listbench on a network share beside fdfind (its default threads and
# eight), and find | sort -f. The share is made here, on loopback, and taken
# down on every exit:
#
#   - a tree of 30,000 empty files in 331 folders, half of them *.jpg or *.JPG
#     (30 folders of 10 sub-folders of 100 files);
#   - sshd on a free loopback port, with its own host key, its own client key
#     and its own authorized_keys, all in a temporary folder: nothing of the
#     machine's ssh set-up is read or changed;
#   - a TCP proxy in front of it that holds everything it carries DELAY ms in
#     each direction (bench/delay_proxy.py);
#   - an sshfs mount through the proxy with the client's caches off
#     (dir_cache=no, attr_timeout=0, entry_timeout=0), as a share seen afresh.
#
# Every command lists the share's *.jpg files at every level. The commands run
# round-robin, RUNS rounds after one untimed round, at each delay of DELAYS;
# for each delay it prints the median wall time of each command and
# listbench's time as a ratio of each, beside the targets at 0.5 ms: at most
# fdfind -j8's time, and an aim of half fdfind's default.
#
#   bench/share_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ (it needs the listbench target). Environment:
# RUNS=3 rounds; DELAYS="0.5 2 0" milliseconds; TREE_ROOT=/tmp/vorandelix-bench
# where the tree is made once and kept. Needs /dev/fuse and root (or a user
# allowed to mount with fusermount3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-3}
delays=${DELAYS:-0.5 2 0}
tree_root=${TREE_ROOT:-/tmp/vorandelix-bench}
listbench=$build/bench/listbench

die() { echo "share_bench: $*" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a whole number of rounds, 1 or more (got '$runs')"
[ -x "$listbench" ] || die "missing $listbench: build it with
  cmake --build $build --target listbench"
[ -e /dev/fuse ] || die "this machine has no /dev/fuse, so no sshfs share can be mounted here"

"$root/scripts/install-deps.sh" --packages openssh-server sshfs fd-find time python3

tree=$tree_root/share-30k
if [ ! -f "$tree/.complete" ]; then
  echo "making $tree (once)..."
  rm -rf "$tree"; mkdir -p "$tree"
  python3 "$root/bench/make_tree.py" "$tree" 30 10 100
  touch "$tree/.complete"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorandelix-share-XXXXXX")
mnt=$work/mnt
sshd_pid= proxy_pid=
cleanup() {
  if mountpoint -q "$mnt" 2>/dev/null; then
    fusermount3 -u "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true
  fi
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# --- sshd of its own ---------------------------------------------------------
mkdir -p "$mnt" "$work/ssh"
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/client_key"
cp "$work/ssh/client_key.pub" "$work/ssh/authorized_keys"
chmod 600 "$work/ssh/authorized_keys"
sshd_port=$(free_port)
cat >"$work/ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $sshd_port
HostKey $work/ssh/host_key
AuthorizedKeysFile $work/ssh/authorized_keys
PidFile $work/ssh/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
EOF
# sshd keeps its privilege-separation chroot here when it runs as root.
[ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/ssh/sshd_config" 2>"$work/sshd.log" &
sshd_pid=$!

# --- the delay proxy and the mount ------------------------------------------
proxy_port=
start_share() {  # start_share DELAY_MS
  proxy_port=$(free_port)
  python3 "$root/bench/delay_proxy.py" "$proxy_port" "$sshd_port" "$1" >"$work/proxy.out" 2>&1 &
  proxy_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    grep -q ready "$work/proxy.out" 2>/dev/null && break
    sleep 0.05
  done
  sshfs -p "$proxy_port" "$(id -un)@127.0.0.1:$tree" "$mnt" \
    -o IdentityFile="$work/ssh/client_key" -o IdentitiesOnly=yes \
    -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
    -o dir_cache=no -o attr_timeout=0 -o entry_timeout=0 -o negative_timeout=0 \
    || die "sshfs could not mount the share (sshd said: $(cat "$work/sshd.log"))"
  [ -d "$mnt/1" ] || [ -n "$(ls "$mnt")" ] || die "the share is mounted but empty"
}
stop_share() {
  fusermount3 -u "$mnt" 2>/dev/null || umount -l "$mnt"
  kill "$proxy_pid" 2>/dev/null; wait "$proxy_pid" 2>/dev/null || true
  proxy_pid=
}

out=$work/out
mkdir "$out"
run() {  # run KEY CMD...: one timed run, its wall time added to $out/KEY.times
  local key=$1; shift
  local start=$EPOCHREALTIME end
  if ! "$@" >"$out/$key.out" 2>"$out/$key.err"; then
    echo "share_bench: $key failed:" >&2
    cat "$out/$key.err" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f\n", b - a}' >>"$out/$key.times"
}
median() {
  sort -g "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
verdict() {  # verdict RATIO LIMIT
  awk -v r="$1" -v lim="$2" 'BEGIN{ print (r != "inf" && r + 0 <= lim + 0) ? "ok" : "MISSED" }'
}
row() { printf '  %-34s %9s  %6s  %-8s %s\n' "$@"; }

find_cmd=$(printf 'find %q -mindepth 1 -type f -iname %q | sort -f' "$mnt" '*.jpg')
echo "share_bench: $runs rounds after a warm-up round at each delay; ratio = listbench's median ÷ the command's"
for delay in $delays; do
  start_share "$delay"
  rm -f "$out"/*.times
  for round in $(seq 0 "$runs"); do
    run listbench "$listbench" --folder "$mnt" --levels all --pattern '*.jpg' --out "$out/list.txt"
    run serial "$listbench" --folder "$mnt" --levels all --pattern '*.jpg' --out "$out/serial.txt" --no-read-ahead
    run fd fdfind -u -t f -e jpg . "$mnt"
    run fd8 fdfind -j8 -u -t f -e jpg . "$mnt"
    run find bash -c "$find_cmd"
    if [ "$round" = 0 ]; then rm -f "$out"/*.times; fi  # the warm-up round
  done
  stop_share

  t_list=$(median "$out/listbench.times"); t_serial=$(median "$out/serial.times")
  t_fd=$(median "$out/fd.times"); t_fd8=$(median "$out/fd8.times"); t_find=$(median "$out/find.times")
  lines=$(wc -l <"$out/list.txt"); fd_lines=$(wc -l <"$out/fd.out"); find_lines=$(wc -l <"$out/find.out")
  echo
  echo "delay $delay ms each way: listbench lists $lines files, fdfind $fd_lines, find $find_lines"
  [ "$lines" = "$find_lines" ] || echo "  !!! COUNT MISMATCH between listbench and find !!!"
  row "command" "median s" "ratio" "target" ""
  row "listbench --levels all" "$(printf %.3f "$t_list")" "" "" ""
  row "listbench --no-read-ahead" "$(printf %.3f "$t_serial")" "$(ratio "$t_list" "$t_serial")" "" ""
  r=$(ratio "$t_list" "$t_fd8")
  if [ "$delay" = 0.5 ]; then
    row "fdfind -j8 -u -t f -e jpg" "$(printf %.3f "$t_fd8")" "$r" "<= 1.00" "$(verdict "$r" 1.00)"
  else
    row "fdfind -j8 -u -t f -e jpg" "$(printf %.3f "$t_fd8")" "$r" "" ""
  fi
  r=$(ratio "$t_list" "$t_fd")
  if [ "$delay" = 0.5 ]; then
    row "fdfind -u -t f -e jpg" "$(printf %.3f "$t_fd")" "$r" "aim 0.50" "$(verdict "$r" 0.50)"
  else
    row "fdfind -u -t f -e jpg" "$(printf %.3f "$t_fd")" "$r" "" ""
  fi
  row "find -iname | sort -f" "$(printf %.3f "$t_find")" "$(ratio "$t_list" "$t_find")" "" ""
done
