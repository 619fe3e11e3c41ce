# A network share on loopback for the share benchmark and the share test,
# sourced by them: sshd on a free loopback port with its own host key, client
# key and authorized_keys, in a folder of the caller's; optionally a proxy
# that delays what it carries (bench/delay_proxy.py); and an sshfs mount
# through it with the client's caches off, as a share seen afresh. Nothing of
# the machine's own ssh set-up is read or changed.
#
#   share_start_sshd WORK       sshd for this session, keys and log in WORK
#   share_mount FOLDER MNT [DELAY_MS]
#                               mounts FOLDER at MNT, through the delay proxy
#                               when DELAY_MS is given
#   share_unmount MNT           unmounts and ends the proxy
#   share_stop                  unmounts what is mounted, ends sshd and proxy
#
# share_missing prints why no share can be made here (empty when it can).

share_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
share_sshd_pid= share_proxy_pid= share_mounted= share_port= share_work=

share_missing() {
  [ -e /dev/fuse ] || { echo "this machine has no /dev/fuse"; return; }
  command -v sshfs >/dev/null || { echo "sshfs is not installed"; return; }
  [ -x /usr/sbin/sshd ] || { echo "openssh-server is not installed"; return; }
  if [ "$(id -u)" -ne 0 ] && ! command -v fusermount3 >/dev/null; then
    echo "fusermount3 is missing, and only root mounts without it"
  fi
}

share_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

share_start_sshd() {
  share_work=$1
  mkdir -p "$share_work/ssh"
  ssh-keygen -q -t ed25519 -N '' -f "$share_work/ssh/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$share_work/ssh/client_key"
  cp "$share_work/ssh/client_key.pub" "$share_work/ssh/authorized_keys"
  chmod 600 "$share_work/ssh/authorized_keys"
  share_port=$(share_free_port)
  cat >"$share_work/ssh/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $share_port
HostKey $share_work/ssh/host_key
AuthorizedKeysFile $share_work/ssh/authorized_keys
PidFile $share_work/ssh/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
CONFIG
  # sshd keeps its privilege-separation chroot here when it runs as root.
  [ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
  /usr/sbin/sshd -D -e -f "$share_work/ssh/sshd_config" 2>"$share_work/sshd.log" &
  share_sshd_pid=$!
}

share_mount() {
  local folder=$1 mnt=$2 delay=${3:-} port=$share_port i
  if [ -n "$delay" ]; then
    port=$(share_free_port)
    python3 "$share_root/bench/delay_proxy.py" "$port" "$share_port" "$delay" >"$share_work/proxy.out" 2>&1 &
    share_proxy_pid=$!
    for ((i = 0; i < 100; i++)); do
      grep -q ready "$share_work/proxy.out" 2>/dev/null && break
      sleep 0.05
    done
  fi
  # sshd may still be starting: the first tries can be refused.
  for ((i = 0; i < 50; i++)); do
    if sshfs -p "$port" "$(id -un)@127.0.0.1:$folder" "$mnt" \
         -o IdentityFile="$share_work/ssh/client_key" -o IdentitiesOnly=yes \
         -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
         -o dir_cache=no -o attr_timeout=0 -o entry_timeout=0 -o negative_timeout=0 \
         2>"$share_work/sshfs.err"; then
      share_mounted=$mnt
      return 0
    fi
    sleep 0.1
  done
  echo "sshfs could not mount the share: $(cat "$share_work/sshfs.err"); sshd said: $(cat "$share_work/sshd.log")" >&2
  return 1
}

share_unmount() {
  fusermount3 -u "$1" 2>/dev/null || umount -l "$1" 2>/dev/null || true
  share_mounted=
  if [ -n "$share_proxy_pid" ]; then
    kill "$share_proxy_pid" 2>/dev/null
    wait "$share_proxy_pid" 2>/dev/null || true
    share_proxy_pid=
  fi
}

share_stop() {
  [ -n "$share_mounted" ] && share_unmount "$share_mounted"
  if [ -n "$share_sshd_pid" ]; then
    kill "$share_sshd_pid" 2>/dev/null
    wait "$share_sshd_pid" 2>/dev/null || true
    share_sshd_pid=
  fi
}
