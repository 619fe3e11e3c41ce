#include "host/linux/MountedVolumes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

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

// How long the drive list waits, all roots together, for the system to say
// which mount roots are folders.
constexpr std::chrono::milliseconds kRootsAnswer{250};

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

// The roots being asked about: a root whose answer has not come is not
// asked about again, so a mount that hangs holds one thread however often
// the drive list opens. The threads share it with the caller.
struct MountedVolumes::Asking {
  std::mutex mutex;
  std::condition_variable answered;
  std::set<std::string> roots;
};

MountedVolumes::MountedVolumes(std::string mountTable,
                               std::function<bool(const std::string&)> isFolder)
    : mountTable_(std::move(mountTable)),
      isFolder_(isFolder ? std::move(isFolder) : IsFolder),
      asking_(std::make_shared<Asking>()) {}

MountedVolumes::~MountedVolumes() = default;

std::vector<bool> MountedVolumes::AreFolders(const std::vector<std::string>& roots) {
  // Each root is asked about on a thread of its own: a mount that hangs (a
  // share gone away) holds that thread, never the window. A root that has
  // not answered in time is taken for the folder a mount root nearly always
  // is; only a file bound into place (/etc/hosts in a container) is not.
  struct Answers {
    std::vector<bool> folder;
    std::size_t waitingFor = 0;
  };
  auto answers = std::make_shared<Answers>();
  answers->folder.assign(roots.size(), true);
  std::unique_lock lock(asking_->mutex);
  for (std::size_t k = 0; k < roots.size(); ++k) {
    if (!asking_->roots.insert(roots[k]).second) continue;
    try {
      std::thread([asking = asking_, answers, k, root = roots[k], isFolder = isFolder_] {
        const bool folder = isFolder(root);
        const std::lock_guard guard(asking->mutex);
        asking->roots.erase(root);
        answers->folder[k] = folder;
        --answers->waitingFor;
        asking->answered.notify_all();
      }).detach();
      ++answers->waitingFor;
    } catch (const std::system_error&) {
      // No thread to be had: the root is taken for a folder.
      asking_->roots.erase(roots[k]);
    }
  }
  asking_->answered.wait_for(lock, kRootsAnswer, [&] { return answers->waitingFor == 0; });
  return answers->folder;
}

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
    return !IsRealFileSystem(v.fileSystem) || Holds("/proc", v.root) ||
           Holds("/sys", v.root) || Holds("/dev", v.root);
  });
  // Containers bind single files (/etc/hosts) into place; those are no
  // volume a user would open.
  std::vector<std::string> roots;
  roots.reserve(volumes.size());
  for (const Volume& volume : volumes) roots.push_back(volume.root);
  const std::vector<bool> folders = AreFolders(roots);
  std::size_t k = 0;
  std::erase_if(volumes, [&](const Volume&) { return !folders[k++]; });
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
