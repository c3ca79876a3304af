// The one place where stored Windows paths meet the file system.
//
// A stored path is walked one CP932 character at a time (so the trail byte
// 0x5C of a double-byte character is never taken for a separator), split at
// '\' and '/', and each component is looked up in its folder's listing: first
// as converted to UTF-8, then as its raw bytes (files copied over without
// conversion), then as Windows compares names (NameOpens). A component that
// matches nothing keeps its UTF-8 spelling, so new files get sensible names.
//
// Listings are cached per folder (keyed by the folder's absolute path). The
// program's own changes drop the affected listings; a miss re-reads a folder
// whose modification time moved, or whose listing was read so soon after a
// change that a later change could share the same time stamp.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"

namespace plat {
namespace {

bool IsCp932Pair(std::string_view s, size_t i) {
  if (i + 1 >= s.size()) return false;
  auto lead = static_cast<unsigned char>(s[i]);
  auto trail = static_cast<unsigned char>(s[i + 1]);
  return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

// Components of a stored path; empty ones (doubled separators) are dropped.
std::vector<std::string_view> SplitStored(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (size_t i = 0; i < s.size();) {
    if (IsCp932Pair(s, i)) {
      i += 2;
      continue;
    }
    if (s[i] == '\\' || s[i] == '/') {
      if (i > begin) parts.push_back(s.substr(begin, i - begin));
      begin = i + 1;
    }
    ++i;
  }
  if (s.size() > begin) parts.push_back(s.substr(begin));
  return parts;
}

// CP932 characters that converters write with two Unicode spellings: the
// JIS one and the Windows one. Names are keyed by the Windows spelling.
struct SameCharacter {
  char32_t other, key;
};
constexpr SameCharacter kSameCharacters[] = {
    {U'\u301C', U'\uFF5E'},  // WAVE DASH, FULLWIDTH TILDE
    {U'\u2014', U'\u2015'},  // EM DASH, HORIZONTAL BAR
    {U'\u2212', U'\uFF0D'},  // MINUS SIGN, FULLWIDTH HYPHEN-MINUS
    {U'\u2016', U'\u2225'},  // DOUBLE VERTICAL LINE, PARALLEL TO
    {U'\u00A2', U'\uFFE0'},  // CENT SIGN, FULLWIDTH CENT SIGN
    {U'\u00A3', U'\uFFE1'},  // POUND SIGN, FULLWIDTH POUND SIGN
    {U'\u00AC', U'\uFFE2'},  // NOT SIGN, FULLWIDTH NOT SIGN
    // A plain Shift-JIS converter writes the byte 0x7E as an overline;
    // CP932 and the game mean a tilde.
    {U'\u203E', U'~'},
};

// The letters whose case Windows folds when it compares file names, as far
// as CP932 can write them: upper-case first..last fold onto the lower case
// `delta` above. Only case folds: a full-width letter stays apart from its
// ASCII one, as it does on Windows.
struct CaseRange {
  char32_t first, last, delta;
};
constexpr CaseRange kCaseRanges[] = {
    {U'A', U'Z', 0x20},
    {U'\u0391', U'\u03A1', 0x20},  // Greek capital alpha to rho
    {U'\u03A3', U'\u03A9', 0x20},  // sigma to omega
    {U'\u0401', U'\u0401', 0x50},  // Cyrillic capital io
    {U'\u0410', U'\u042F', 0x20},  // Cyrillic capital a to ya
    {U'\u2160', U'\u2169', 0x10},  // Roman numerals one to ten
    {U'\uFF21', U'\uFF3A', 0x20},  // full-width Latin capitals
};

char32_t FoldCharacter(char32_t c) {
  for (const SameCharacter& s : kSameCharacters)
    if (c == s.other) return s.key;
  for (const CaseRange& r : kCaseRanges)
    if (c >= r.first && c <= r.last) return c + r.delta;
  return c;
}

// Length of the well-formed UTF-8 character at s[i], 0 when none starts there.
size_t Utf8Length(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

char32_t DecodeUtf8(std::string_view s, size_t i, size_t len) {
  if (len == 1) return static_cast<unsigned char>(s[i]);
  char32_t c = static_cast<unsigned char>(s[i]) & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

// Every character a name folds onto lies below U+10000.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The key two names share when Windows takes them for the same file.
// Bytes that are not UTF-8 are kept as they are.
std::string FoldName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size();) {
    const size_t len = Utf8Length(utf8, i);
    if (len == 0) {
      out += utf8[i++];
      continue;
    }
    const char32_t c = DecodeUtf8(utf8, i, len);
    const char32_t folded = FoldCharacter(c);
    if (folded == c)
      out.append(utf8.substr(i, len));
    else
      AppendUtf8(out, folded);
    i += len;
  }
  return out;
}

// Windows drops the dots and blanks that end a name it is asked for. A
// name of nothing else ("." and ".." above all) is left to the caller.
std::string_view DropTrailingDotsAndBlanks(std::string_view name) {
  const size_t last = name.find_last_not_of(". ");
  return last == std::string_view::npos ? name : name.substr(0, last + 1);
}

// A name, in the forms a name on disk is compared with.
struct Requested {
  std::string raw;   // its CP932 bytes (a file copied without conversion)
  std::string utf8;  // as converted for this system
  std::string key;   // FoldName of utf8
  explicit Requested(std::string_view stored) : raw(stored), utf8(Cp932ToUtf8(raw)), key(FoldName(utf8)) {}
};

// A name the game asks for: what Windows looks for when asked for it.
Requested Asked(std::string_view stored) { return Requested(DropTrailingDotsAndBlanks(stored)); }

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0, len = 0; i < s.size(); i += len)
    if ((len = Utf8Length(s, i)) == 0) return false;
  return true;
}

// A name on disk is read as UTF-8, or as CP932 bytes when it is not UTF-8.
std::string DiskKey(const std::string& onDisk) {
  return FoldName(IsValidUtf8(onDisk) ? onDisk : Cp932ToUtf8(onDisk));
}

// A name on disk in the program's form: CP932 when it converts both ways
// without loss, else its raw bytes (which the resolver matches as they are).
std::string DiskNameToStored(const std::string& name) {
  if (!IsValidUtf8(name)) return name;
  std::string cp = Utf8ToCp932(name);
  return Cp932ToUtf8(cp) == name ? cp : name;
}

std::string CurrentDirectoryOs() {
  std::string buf(512, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return buf;
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
}

void SplitOs(std::string_view s, std::vector<std::string>& parts) {
  size_t begin = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '/') {
      std::string_view p = s.substr(begin, i - begin);
      begin = i + 1;
      if (p.empty() || p == ".") continue;
      if (p == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.emplace_back(p);
    }
  }
}

std::string JoinAbsolute(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out;
}

// The absolute, lexically normalised form of an OS path.
std::string AbsoluteKey(std::string_view osPath) {
  std::vector<std::string> parts;
  if (osPath.empty() || osPath[0] != '/') SplitOs(CurrentDirectoryOs(), parts);
  SplitOs(osPath, parts);
  return JoinAbsolute(parts);
}

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  // False when the folder changed so shortly before it was read that a
  // later change could carry the same time stamp.
  bool settled = false;
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> folded;  // folded UTF-8 -> name on disk
};

constexpr long long kSettleNanoseconds = 100'000'000;
constexpr size_t kMaxCachedFolders = 1024;

std::mutex g_cacheLock;
std::unordered_map<std::string, Listing> g_cache;  // under g_cacheLock

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool SameStamp(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

struct DiskEntry {
  std::string name;
  unsigned char type;
};

void AddEntry(Listing& l, std::string name) {
  // Several spellings of one name: take the smallest, so the choice does
  // not depend on the order the file system lists them in.
  auto [it, added] = l.folded.emplace(DiskKey(name), name);
  if (!added && name < it->second) it->second = name;
  l.names.insert(std::move(name));
}

bool ReadListing(const std::string& dir, Listing& out, std::vector<DiskEntry>* entries) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  Listing l;
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
  l.settled = Nanoseconds(now) - Nanoseconds(st.st_mtim) >= kSettleNanoseconds;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (entries) entries->push_back({name, e->d_type});
    AddEntry(l, std::move(name));
  }
  ::closedir(d);
  out = std::move(l);
  return true;
}

// The entry of a folder that a name the game asks for opens: one spelled
// exactly as asked first, then one that Windows takes for the same name.
std::optional<std::string> Match(const Listing& l, const Requested& r) {
  if (l.names.count(r.utf8)) return r.utf8;
  if (l.names.count(r.raw)) return r.raw;
  if (auto it = l.folded.find(r.key); it != l.folded.end()) return it->second;
  return std::nullopt;
}

void Remember(const std::string& dir, Listing&& l) {
  if (g_cache.size() >= kMaxCachedFolders && !g_cache.count(dir)) g_cache.clear();
  g_cache[dir] = std::move(l);
}

// The name on disk of one component inside the folder dir (absolute), or
// nothing when the folder cannot be read or holds no such entry.
std::optional<std::string> FindInFolder(const std::string& dir, const Requested& r) {
  std::lock_guard<std::mutex> guard(g_cacheLock);
  auto it = g_cache.find(dir);
  if (it == g_cache.end()) {
    Listing l;
    if (!ReadListing(dir, l, nullptr)) return std::nullopt;
    auto found = Match(l, r);
    Remember(dir, std::move(l));
    return found;
  }
  if (auto found = Match(it->second, r)) return found;
  // A miss: the entry may have been made since the folder was read.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    g_cache.erase(it);
    return std::nullopt;
  }
  if (it->second.settled && SameStamp(it->second, st)) return std::nullopt;
  if (!ReadListing(dir, it->second, nullptr)) {
    g_cache.erase(it);
    return std::nullopt;
  }
  return Match(it->second, r);
}

}  // namespace

std::string ResolvePath(std::string_view stored) {
  // Paths often come from fixed-size buffers: nothing after a NUL counts.
  stored = stored.substr(0, stored.find('\0'));
  if (stored.empty()) return std::string();
  const bool absolute = IsAbsolutePath(stored);

  // keyParts: the absolute folder being walked (for the listings);
  // osParts and ups: the result, relative paths staying relative.
  std::vector<std::string> keyParts;
  bool canLook = true;  // false: the current directory is gone, so nothing relative can be found
  if (!absolute) {
    std::string cwd = CurrentDirectoryOs();
    canLook = !cwd.empty();
    SplitOs(cwd, keyParts);
  }
  std::vector<std::string> osParts;
  size_t ups = 0;
  size_t unresolved = 0;  // trailing osParts below a folder that does not exist
  for (std::string_view part : SplitStored(stored)) {
    if (part == ".") continue;
    if (part == "..") {
      // Folded away by name as the system the projects come from does.
      if (!keyParts.empty()) keyParts.pop_back();
      if (!osParts.empty()) {
        osParts.pop_back();
        if (unresolved > 0) --unresolved;
      } else if (!absolute) {
        ++ups;
      }
      continue;
    }
    const Requested asked = Asked(part);
    std::optional<std::string> found;
    if (canLook && unresolved == 0) {
      const std::string dir = JoinAbsolute(keyParts);
      found = FindInFolder(dir, asked);
      // A folder on this system may end in a dot or a blank (one above the
      // project, named in an absolute path); no Windows project names one,
      // so it is found by its whole name only when nothing else matches.
      if (!found && asked.raw.size() != part.size()) found = FindInFolder(dir, Requested(part));
    }
    if (!found) ++unresolved;
    // A new file takes the name Windows would give it.
    std::string name = found ? *found : asked.utf8;
    keyParts.push_back(name);
    osParts.push_back(std::move(name));
  }

  std::string out;
  if (absolute) return JoinAbsolute(osParts);
  for (size_t i = 0; i < ups; ++i) out += out.empty() ? ".." : "/..";
  for (const std::string& p : osParts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out.empty() ? "." : out;
}

bool NameOpens(std::string_view requested, std::string_view onDisk) {
  Listing one;
  AddEntry(one, std::string(onDisk));
  return Match(one, Asked(requested)).has_value();
}

void NotePathChanged(std::string_view osPath) {
  std::string key = AbsoluteKey(osPath);
  size_t slash = key.rfind('/');
  std::string parent = slash == 0 || slash == std::string::npos ? std::string(1, '/') : key.substr(0, slash);
  std::lock_guard<std::mutex> guard(g_cacheLock);
  g_cache.erase(key);
  g_cache.erase(parent);
}

bool FileExists(std::string_view stored) {
  struct stat st {};
  return ::stat(ResolvePath(stored).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool DirectoryExists(std::string_view stored) {
  struct stat st {};
  return ::stat(ResolvePath(stored).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool PathExists(std::string_view stored) {
  struct stat st {};
  return ::stat(ResolvePath(stored).c_str(), &st) == 0;
}
bool CreateDirectory(std::string_view stored) {
  std::string p = ResolvePath(stored);
  if (p.empty()) return false;
  bool made = ::mkdir(p.c_str(), 0777) == 0;
  if (made) NotePathChanged(p);
  struct stat st {};
  return made || (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}
bool DeleteFile(std::string_view stored) {
  std::string p = ResolvePath(stored);
  if (p.empty() || ::unlink(p.c_str()) != 0) return false;
  NotePathChanged(p);
  return true;
}

std::vector<std::string> ListDirectory(std::string_view stored, bool wantDirs, bool wantFiles) {
  std::vector<std::string> out;
  std::string os = ResolvePath(stored);
  if (os.empty()) return out;
  std::string dir = AbsoluteKey(os);
  Listing l;
  std::vector<DiskEntry> entries;
  if (!ReadListing(dir, l, &entries)) return out;
  {
    std::lock_guard<std::mutex> guard(g_cacheLock);
    Remember(dir, std::move(l));
  }
  for (const DiskEntry& e : entries) {
    bool isDir = e.type == DT_DIR;
    if (e.type == DT_UNKNOWN || e.type == DT_LNK) {
      struct stat st {};
      std::string full = dir == "/" ? "/" + e.name : dir + "/" + e.name;
      // A link that leads nowhere is still an entry of the folder; whoever
      // opens it learns that it cannot be read.
      isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir ? wantDirs : wantFiles) out.push_back(DiskNameToStored(e.name));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string GetCurrentDirectory() {
  std::string os = CurrentDirectoryOs();
  if (os.empty()) return os;
  // Component by component, so one name that does not convert stays
  // findable by its raw bytes instead of spoiling the whole path.
  std::string out;
  size_t begin = 0;
  for (size_t i = 0; i <= os.size(); ++i) {
    if (i == os.size() || os[i] == '/') {
      out += DiskNameToStored(os.substr(begin, i - begin));
      if (i < os.size()) out += '/';
      begin = i + 1;
    }
  }
  return out;
}

bool SetCurrentDirectory(std::string_view stored) {
  std::string p = ResolvePath(stored);
  return !p.empty() && ::chdir(p.c_str()) == 0;
}
bool IsAbsolutePath(std::string_view stored) { return !stored.empty() && (stored[0] == '/' || stored[0] == '\\'); }

void FlushPathCache() {
  std::lock_guard<std::mutex> guard(g_cacheLock);
  g_cache.clear();
}

}  // namespace plat
