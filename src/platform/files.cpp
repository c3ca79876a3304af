#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <mutex>

#include "platform/paths.h"

namespace plat {

bool ReadWholeFile(std::string_view stored, std::vector<uint8_t>& out) {
  std::string path = ResolvePath(stored);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  ::close(fd);
  out.swap(data);
  return true;
}

namespace {
bool WriteAll(int fd, const uint8_t* p, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

namespace {
// A file the user made read-only is kept as it is: opening it for writing
// would fail, so replacing it behind the user's back must too. The mode
// bits decide, not access(2), which lets root write anything.
bool IsWriteProtected(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;  // not there yet: it may be made
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempSuffix = 6;  // the XXXXXX of mkostemp
constexpr size_t kNameMax = 255;

// "NAME.tmp-XXXXXX", as WriteFileAtomic names its temporaries.
bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kTempMark.size() + kTempSuffix) return false;
  const size_t mark = name.size() - kTempSuffix - kTempMark.size();
  if (mark == 0 || name.substr(mark, kTempMark.size()) != kTempMark) return false;
  for (char c : name.substr(name.size() - kTempSuffix))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}
}  // namespace

namespace {
// The file a save lands in: a symbolic link (a slot linked into a synced
// folder) is followed to its final target, so the link stays a link. A
// dangling link names the file to make. Empty on a loop of links.
std::string FinalTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return {};
    link.resize(static_cast<size_t>(n));
    if (link[0] != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  return {};
}

// A fresh file "BASE.tmp-XXXXXX" made with `mode` (the umask applies), as
// mkostemp would but with a mode of our choosing: a new save gets the mode
// the umask gives, as a plain open would make it.
int MakeTemporary(const std::string& base, mode_t mode, std::string* made) {
  static const char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static std::atomic<uint64_t> counter{0};
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t seed = (static_cast<uint64_t>(ts.tv_nsec) << 20) ^ static_cast<uint64_t>(::getpid()) << 40;
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t v = seed + (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    std::string name = base + ".tmp-";
    for (int i = 0; i < static_cast<int>(kTempSuffix); ++i, v /= 62) name += kAlnum[v % 62];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      *made = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool SyncFolder(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  ::fsync(dfd);
  ::close(dfd);
  return true;
}

// Where no file can be made beside the target (a folder the player may not
// write) but the target itself may be written, it is written in place, as
// the original opens and rewrites the existing file.
bool WriteInPlace(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}
}  // namespace

bool WriteFileAtomic(std::string_view stored, const void* data, size_t size) {
  const std::string resolved = ResolvePath(stored);
  if (resolved.empty()) return false;
  const std::string path = FinalTarget(resolved);
  if (path.empty() || IsWriteProtected(path)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary carries the target's name where it fits, so a leftover
  // after a crash says what it was; a name near the file system's limit
  // gets a short one instead of failing the save.
  const std::string base = name.size() + 12 <= kNameMax ? path : dir + "/.t4save";
  // An existing file keeps its permission bits and, where the system
  // allows, its owner and group; the temporary is private until then.
  std::string tmp;
  int fd = MakeTemporary(base, exists ? 0600 : 0666, &tmp);
  if (fd < 0) {
    if (!exists || ::access(path.c_str(), W_OK) != 0) return false;
    if (!WriteInPlace(path, bytes, size)) return false;
    NotePathChanged(path);
    return true;
  }
  bool ok = true;
  if (exists) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not allowed to hand the file over: it stays the writer's.
    }
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd, bytes, size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  NotePathChanged(path);
  if (path != resolved) NotePathChanged(resolved);
  SyncFolder(dir);
  return true;
}

void RemoveWriteLeftovers(std::string_view folder) {
  const std::string base(folder);
  for (const std::string& name : ListDirectory(folder, false, true)) {
    if (!IsTemporaryName(name)) continue;
    DeleteFile(base + "\\" + name);
  }
}

bool AppendToFile(std::string_view stored, std::string_view bytes) {
  static std::mutex appendLock;
  std::lock_guard<std::mutex> guard(appendLock);
  std::string path = ResolvePath(stored);
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace plat
