/*
 * Writes each entry a folder enumeration reports into one byte string, and replays that string
 * later to another visitor in the same order. Recorder appends the entries; after each whole one
 * it may hand the record over, and it returns whether the walk or request still wants more. Replay
 * reads the same layout back with Take and TakeText. MountsNoted passes entries on and collects
 * the paths of mounted sub-folders. The record holds raw host-order bytes and a category pointer,
 * so only the process that wrote it can read it.
 */
#include "host/readahead/EntryRecord.h"

#include <cstring>

namespace vorandelix::host::readahead {

namespace {

// Entry after entry: a tag, the name's length and the name; a folder adds
// its identity and what kind of folder it is, an unreadable entry the code
// of why. Most entries are files, and a file takes five bytes besides its
// name.
enum Tag : char { kFile, kFolder, kUnreadable };
// The flags are separate bits combined into one byte, so a folder that is both reached through a
// link and a mount root stores 1|4 = 5.
enum Flag : char { kThroughLink = 1, kSystemView = 2, kMountRoot = 4 };

template <typename T>
void Put(std::string& record, const T& value) {
  record.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& record, std::string_view text) {
  Put(record, static_cast<std::uint32_t>(text.size()));
  record += text;
}

template <typename T>
T Take(const std::string& record, std::size_t& at) {
  T value;
  std::memcpy(&value, record.data() + at, sizeof value);
  // Moving `at` past the value lets the next Take or TakeText read the following field.
  at += sizeof value;
  return value;
}

std::string_view TakeText(const std::string& record, std::size_t& at) {
  const auto size = Take<std::uint32_t>(record, at);
  const std::string_view text(record.data() + at, size);
  at += size;
  return text;
}

}  // namespace

bool Recorder::Visit(const FolderEntry& entry) {
  if (entry.kind == EntryKind::File) {
    record_.push_back(kFile);
    PutText(record_, entry.name);
  } else {
    record_.push_back(kFolder);
    PutText(record_, entry.name);
    Put(record_, entry.id.device);
    Put(record_, entry.id.inode);
    record_.push_back(static_cast<char>((entry.throughLink ? kThroughLink : 0) |
                                        (entry.systemView ? kSystemView : 0) |
                                        (entry.mountRoot ? kMountRoot : 0)));
  }
  // The record is checked only after a whole entry is written, so no handed-over piece ever splits
  // an entry.
  MaybeHandOver();
  return Wanted();
}

bool Recorder::VisitUnreadable(std::string_view name, std::error_code error) {
  record_.push_back(kUnreadable);
  PutText(record_, name);
  Put(record_, error.value());
  // Only the category's address is stored, and Replay dereferences it.
  Put(record_, &error.category());
  MaybeHandOver();
  return Wanted();
}

bool MountsNoted::Visit(const FolderEntry& entry) {
  if (entry.kind == EntryKind::Folder && entry.mountRoot && !entry.systemView) {
    // The name is appended to `folder_` with no separator added.
    mounts.push_back(folder_ + std::string(entry.name));
  }
  return visitor_ == nullptr || visitor_->Visit(entry);
}

bool Replay(const std::string& record, EntryVisitor& visitor) {
  for (std::size_t at = 0; at < record.size();) {
    const char tag = record[at++];
    FolderEntry entry;
    entry.name = TakeText(record, at);
    if (tag == kUnreadable) {
      const int value = Take<int>(record, at);
      const auto* category = Take<const std::error_category*>(record, at);
      // As soon as the visitor declines, the rest of the record is left unread.
      if (!visitor.VisitUnreadable(entry.name, {value, *category})) return false;
      continue;
    }
    if (tag == kFolder) {
      entry.kind = EntryKind::Folder;
      entry.id.device = Take<std::uint64_t>(record, at);
      entry.id.inode = Take<std::uint64_t>(record, at);
      const char flags = record[at++];
      entry.throughLink = (flags & kThroughLink) != 0;
      entry.systemView = (flags & kSystemView) != 0;
      entry.mountRoot = (flags & kMountRoot) != 0;
    }
    if (!visitor.Visit(entry)) return false;
  }
  return true;
}

}  // namespace vorandelix::host::readahead
