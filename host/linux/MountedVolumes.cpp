#include "host/linux/MountedVolumes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace vorandelix::host {
namespace {

// The mount table writes space, tab, newline and backslash in names as a
// backslash and three octal digits.
std::string Unescape(std::string_view field) {
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool escape = field[i] == '\\' && field.size() - i >= 4 &&
                        isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
                        isOctal(field[i + 3]);
    if (escape) {
      out += static_cast<char>((field[i + 1] - '0') * 64 +
                               (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// True when `root` is `path` or one of the folders above it.
bool Holds(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  if (path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::istringstream line{std::string(text.substr(start, end - start))};
    start = end + 1;
    std::string device, root, type;
    if (!(line >> device >> root >> type)) continue;
    entries.push_back({Unescape(device), Unescape(root), Unescape(type)});
  }
  return entries;
}

bool IsRealFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 28> kPseudo = {
      "autofs",   "binfmt_misc", "bpf",        "cgroup",     "cgroup2",
      "configfs", "debugfs",     "devpts",     "devtmpfs",   "efivarfs",
      "fusectl",  "hugetlbfs",   "mqueue",     "nsfs",       "proc",
      "pstore",   "ramfs",       "rpc_pipefs", "securityfs", "selinuxfs",
      "sysfs",    "tmpfs",       "tracefs",    "fuse.gvfsd-fuse",
      "fuse.portal", "nfsd",     "rootfs",     "squashfs"};
  if (type.empty()) return false;
  return std::find(kPseudo.begin(), kPseudo.end(), type) == kPseudo.end();
}

VolumeKind KindOfFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 10> kNetwork = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ceph", "afs", "9p",
      "fuse.sshfs", "fuse.rclone"};
  static constexpr std::array<std::string_view, 2> kOptical = {"iso9660", "udf"};
  if (std::find(kNetwork.begin(), kNetwork.end(), type) != kNetwork.end()) {
    return VolumeKind::Network;
  }
  if (std::find(kOptical.begin(), kOptical.end(), type) != kOptical.end()) {
    return VolumeKind::Optical;
  }
  return VolumeKind::Unknown;
}

MountedVolumes::MountedVolumes(std::string mountTable)
    : mountTable_(std::move(mountTable)) {}

std::vector<MountEntry> MountedVolumes::ReadTable() const {
  std::ifstream in(mountTable_);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountTable(text.str());
}

std::vector<Volume> MountedVolumes::RealVolumes() {
  // A later mount on the same folder hides the earlier one.
  std::vector<Volume> volumes;
  for (const MountEntry& entry : ReadTable()) {
    std::erase_if(volumes, [&](const Volume& v) { return v.root == entry.root; });
    volumes.push_back({entry.root, entry.type, KindOfFileSystem(entry.type)});
  }
  std::erase_if(volumes, [](const Volume& v) {
    // Containers bind single files (/etc/hosts) into place; those are no
    // volume a user would open.
    return !IsRealFileSystem(v.fileSystem) || Holds("/proc", v.root) ||
           Holds("/sys", v.root) || Holds("/dev", v.root) || !IsFolder(v.root);
  });
  std::sort(volumes.begin(), volumes.end(),
            [](const Volume& a, const Volume& b) { return a.root < b.root; });
  return volumes;
}

Volume MountedVolumes::VolumeHolding(const std::string& path) {
  Volume best{"/", "", VolumeKind::Unknown};
  std::size_t bestLength = 0;
  for (const MountEntry& entry : ReadTable()) {
    if (Holds(entry.root, path) && entry.root.size() >= bestLength) {
      best = {entry.root, entry.type, KindOfFileSystem(entry.type)};
      bestLength = entry.root.size();
    }
  }
  return best;
}

}  // namespace vorandelix::host
