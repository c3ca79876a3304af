/*
 * Reads and writes records in one binary layout: a 4-byte data version, then for each record a
 * count and the raw bytes of its registered number fields, a count and the length-prefixed
 * strings, then whatever the record's Appended adds. Field tables say which members exist in which
 * version, and reader and writer walk them in table order, so table order is file order. The
 * reader keeps its first failure (offset and reason) and turns every later call into a no-op, so
 * callers can read a whole record and check once. LoadRecordFile and SaveRecordFile wrap a file
 * around such a body.
 */
#include "records/record.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "services/log.h"

// When nonzero, replaces kRecordDataVersion as the version that new readers start from, that the
// writer stamps, and that Clear and DeleteCR walk.
uint32_t g_dwDataVersion = 0;
// The version of the last header read, whichever file it came from; each ReadHeader overwrites it.
uint32_t g_dwFileVersion = 0;
// When set, every string read loses its carriage returns, both as each is read and, after
// LoadFields, across all registered strings.
int g_bDeleteCR = 0;
int g_nDummyField = 0;

uint32_t CurrentDataVersion() { return g_dwDataVersion ? g_dwDataVersion : kRecordDataVersion; }

// Discarded slots and strings sit at the table's own address; other fields are arrays whose
// element `start` picks: start 2 of a 4-byte field lies 8 bytes in.
void* RecordField::Address(cRecord& r) const {
  if (discarded) return address(r);
  if (kind == FieldKind::String) return address(r);
  return static_cast<uint8_t*>(address(r)) + size_t(start) * size_t(size);
}

static void EraseCR(std::string& s) { s.erase(std::remove(s.begin(), s.end(), '\r'), s.end()); }

// --- reader ------------------------------------------------------------------

cRecordReader::cRecordReader(std::span<const uint8_t> bytes, std::string fileName)
    : m_bytes(bytes), m_fileName(std::move(fileName)), m_version(CurrentDataVersion()) {}

bool cRecordReader::Fail(const char* reason) { return FailAt(m_pos, reason); }

// Only the first failure is kept, so the report names where reading first went wrong rather than a
// later consequence.
bool cRecordReader::FailAt(size_t offset, const char* reason) {
  if (!m_failed) {
    m_failed = true;
    m_failOffset = offset;
    m_failReason = reason;
  }
  return false;
}

bool cRecordReader::Read(void* dst, size_t n) {
  // A failed reader reads nothing more; every later call returns false without moving.
  if (m_failed) return false;
  if (n > Remaining()) return Fail("ファイルが途中で終わっています");
  if (n) std::memcpy(dst, m_bytes.data() + m_pos, n);
  m_pos += n;
  return true;
}

bool cRecordReader::ReadHeader() {
  uint32_t v = 0;
  if (!Read(&v, 4)) return false;
  // Both the global and this reader switch to the file's version, so fields are matched against
  // the layout the file was written with.
  g_dwFileVersion = v;
  m_version = v;
  // The file is still read; LoadFields rejects any record holding more values than this program
  // registers for that version.
  if (v > kRecordDataVersion)
    WriteReport("%s : データバージョン %u はこのプログラムより新しいため、読める項目だけを読み込みます", m_fileName.c_str(), v);
  return true;
}

bool cRecordReader::ReadCount(int32_t& n, size_t minElementBytes) {
  int32_t v = 0;
  size_t at = m_pos;
  if (!ReadInt32(v)) return false;
  // Each element needs at least minElementBytes, so a count that could not fit in the rest is
  // rejected before anything is allocated: with 100 bytes left and 4 per element, at most 25. Zero
  // skips this size check.
  if (v < 0 || (minElementBytes && size_t(v) > Remaining() / minElementBytes)) return FailAt(at, "個数が不正です");
  n = v;
  return true;
}

bool cRecordReader::ReadString(std::string& s) {
  uint32_t len = 0;
  size_t at = m_pos;
  if (!ReadUInt32(len)) return false;
  if (len == 1) {  // the empty string: nothing follows its length
    s.clear();
    return true;
  }
  // The length counts a terminator: "ab" is stored as 3 followed by a, b and a zero byte. The
  // writer never stores 0, and a length past the end means damage.
  if (len == 0 || len > Remaining()) return FailAt(at, "文字列の長さが不正です");
  const char* text = reinterpret_cast<const char*>(m_bytes.data() + m_pos);
  // The text ends at the first zero within those bytes, yet all len bytes are consumed so the next
  // field starts at the right place.
  s.assign(text, strnlen(text, len));
  m_pos += len;
  return true;
}

// Kept per thread, so LastRecordLoadFailure gives the failure of this thread's last load.
static thread_local std::string t_lastLoadFailure;

std::string LastRecordLoadFailure() { return t_lastLoadFailure; }

void cRecordReader::ReportFailure() const {
  t_lastLoadFailure = Format("レコードファイル %s の読み込みに失敗しました (オフセット %zu: %s)", m_fileName.c_str(),
                             m_failOffset, m_failReason.c_str());
  WriteReport("%s", t_lastLoadFailure.c_str());
}

void cRecordReader::Raw(const char*, void* data, size_t size, NumberType) {
  // Read through a scratch so a short file leaves the target untouched.
  uint8_t tmp[8];
  if (size <= sizeof tmp) {
    if (Read(tmp, size)) std::memcpy(data, tmp, size);
  } else {
    Read(data, size);
  }
}

void cRecordReader::String(const char*, std::string& s) {
  std::string tmp;
  // s keeps its old value when the string cannot be read.
  if (ReadString(tmp)) {
    if (g_bDeleteCR) EraseCR(tmp);
    s = std::move(tmp);
  }
}

void cRecordReader::Record(const char*, cRecord& r) {
  // After a failure, nested records are skipped and keep their contents.
  if (!m_failed) r.Load(*this);
}

void cRecordReader::Bytes(const char*, std::vector<uint8_t>& v) {
  int32_t n = 0;
  if (!ReadCount(n, 1)) return;
  // Read into a temporary so v changes only when all n bytes were there.
  std::vector<uint8_t> tmp(static_cast<size_t>(n));
  if (Read(tmp.data(), tmp.size())) v = std::move(tmp);
}

void cRecordReader::Ints(const char*, std::vector<int32_t>& v) {
  int32_t n = 0;
  if (!ReadCount(n, 4)) return;
  std::vector<int32_t> tmp(static_cast<size_t>(n));
  if (Read(tmp.data(), tmp.size() * 4)) v = std::move(tmp);
}

void cRecordReader::Strings(const char*, std::vector<std::string>& v) {
  int32_t n = 0;
  // Every string takes at least its 4-byte length, hence the minimum of 4.
  if (!ReadCount(n, 4)) return;
  std::vector<std::string> tmp(static_cast<size_t>(n));
  for (std::string& s : tmp) String("", s);
  if (!m_failed) v = std::move(tmp);
}

void cRecordReader::ListImpl(const char*, ListAccess& a) {
  int32_t n = 0;
  if (!ReadCount(n, a.minElementBytes)) return;
  // The list takes its new length before any entry is read; on a failure it keeps that length,
  // with the entries from the failing one on not fully read.
  a.reset(size_t(n));
  for (size_t i = 0; i < size_t(n) && !m_failed; ++i) a.at(i).Load(*this);
}

// --- writer ------------------------------------------------------------------

void cRecordWriter::WriteHeader() {
  uint32_t v = CurrentDataVersion();
  Write(&v, 4);
}

void cRecordWriter::Write(const void* src, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(src);
  m_bytes.insert(m_bytes.end(), p, p + n);
}

void cRecordWriter::WriteString(std::string& s) {
  size_t nul = s.find('\0');
  // The reader would cut the text at an embedded zero anyway, so it is dropped from s itself
  // before the length is taken.
  if (nul != std::string::npos) s.resize(nul);
  uint32_t len = static_cast<uint32_t>(s.size() + 1);
  Write(&len, 4);
  // An empty string is its length 1 alone, which ReadString reads back as empty; otherwise the
  // terminating zero from c_str is written as well.
  if (len != 1) Write(s.c_str(), len);
}

void cRecordWriter::Raw(const char*, void* data, size_t size, NumberType) { Write(data, size); }
void cRecordWriter::String(const char*, std::string& s) { WriteString(s); }
void cRecordWriter::Record(const char*, cRecord& r) { r.Save(*this); }

void cRecordWriter::Bytes(const char*, std::vector<uint8_t>& v) {
  WriteInt32(static_cast<int32_t>(v.size()));
  Write(v.data(), v.size());
}

void cRecordWriter::Ints(const char*, std::vector<int32_t>& v) {
  WriteInt32(static_cast<int32_t>(v.size()));
  Write(v.data(), v.size() * 4);
}

void cRecordWriter::Strings(const char*, std::vector<std::string>& v) {
  WriteInt32(static_cast<int32_t>(v.size()));
  for (std::string& s : v) WriteString(s);
}

void cRecordWriter::ListImpl(const char*, ListAccess& a) {
  size_t n = a.size();
  WriteInt32(static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) a.at(i).Save(*this);
}

// --- records -------------------------------------------------------------------

namespace {

// The fields of `kind` registered for `version`, in table order. Records are
// read and cleared by the thousand, so these walks build no lists.
template <class Fn>
void ForEachRegistered(RecordFieldTable table, uint32_t version, FieldKind kind, Fn&& fn) {
  for (const RecordField& f : table)
    if (f.kind == kind && f.InVersion(version)) fn(f);
}

size_t CountRegistered(RecordFieldTable table, uint32_t version, FieldKind kind) {
  size_t n = 0;
  ForEachRegistered(table, version, kind, [&](const RecordField&) { ++n; });
  return n;
}

}  // namespace

// Builds the pointer list SaveFields needs for its counts; the helper walks above avoid this
// allocation.
std::vector<const RecordField*> cRecord::RegisteredFields(uint32_t version, FieldKind kind) const {
  std::vector<const RecordField*> out;
  ForEachRegistered(FieldTable(), version, kind, [&](const RecordField& f) { out.push_back(&f); });
  return out;
}

void cRecord::VisitFields(uint32_t version, const std::function<void(const RecordField&, void*)>& fn) {
  const RecordFieldTable table = FieldTable();
  for (FieldKind kind : {FieldKind::Number, FieldKind::String})
    ForEachRegistered(table, version, kind, [&](const RecordField& f) { fn(f, f.Address(*this)); });
}

bool cRecord::LoadFields(cRecordReader& in) {
  const uint32_t v = in.Version();
  const RecordFieldTable table = FieldTable();

  int32_t n = 0;
  size_t at = in.Offset();
  if (!in.ReadInt32(n)) return false;
  // More values than this version registers would land in the wrong
  // members: the file does not hold this record.
  if (n < 0 || size_t(n) > CountRegistered(table, v, FieldKind::Number))
    return in.FailAt(at, n < 0 ? "数値項目の数が負です" : "数値項目の数が登録数を超えています");
  int32_t i = 0;
  ForEachRegistered(table, v, FieldKind::Number, [&](const RecordField& f) {
    // Only the first n registered fields are read and the rest keep their values: a file storing 3
    // numbers where 5 are registered fills the first 3.
    if (i++ < n) in.Raw(f.name, f.Address(*this), f.Bytes(), f.type);
  });

  int32_t m = 0;
  at = in.Offset();
  if (!in.ReadInt32(m)) return false;
  if (m < 0 || size_t(m) > CountRegistered(table, v, FieldKind::String))
    return in.FailAt(at, m < 0 ? "文字列項目の数が負です" : "文字列項目の数が登録数を超えています");
  i = 0;
  ForEachRegistered(table, v, FieldKind::String, [&](const RecordField& f) {
    if (i++ < m) in.String(f.name, *static_cast<std::string*>(f.Address(*this)));
  });
  // A string that failed to read leaves the reader failed, and the record returns before any
  // carriage returns are removed.
  if (in.Failed()) return false;
  // Every string of the file's layout, not only those the file named.
  if (g_bDeleteCR)
    ForEachRegistered(table, v, FieldKind::String,
                      [&](const RecordField& f) { EraseCR(*static_cast<std::string*>(f.Address(*this))); });
  return true;
}

void cRecord::SaveFields(cRecordWriter& out) {
  const uint32_t v = out.Version();
  // Every field registered for the writer's version is written, so the counts never fall short of
  // what a reader of that version accepts.
  const auto numbers = RegisteredFields(v, FieldKind::Number);
  const auto strings = RegisteredFields(v, FieldKind::String);
  out.WriteInt32(static_cast<int32_t>(numbers.size()));
  for (const RecordField* f : numbers) out.Write(f->Address(*this), f->Bytes());
  out.WriteInt32(static_cast<int32_t>(strings.size()));
  for (const RecordField* f : strings) out.WriteString(*static_cast<std::string*>(f->Address(*this)));
}

bool cRecord::Load(cRecordReader& in) {
  if (!LoadFields(in)) return false;
  // Appended runs only after the fields were read, and its own failures surface through Ok.
  Appended(in);
  return in.Ok();
}

void cRecord::Save(cRecordWriter& out) {
  SaveFields(out);
  Appended(out);
}

void cRecord::Clear() {
  const RecordFieldTable table = FieldTable();
  // Only fields registered for the current version are cleared; fields of other versions keep
  // their values.
  const uint32_t v = CurrentDataVersion();
  ForEachRegistered(table, v, FieldKind::Number,
                    [&](const RecordField& f) { std::memset(f.Address(*this), 0, f.Bytes()); });
  ForEachRegistered(table, v, FieldKind::String,
                    [&](const RecordField& f) { static_cast<std::string*>(f.Address(*this))->clear(); });
}

void cRecord::DeleteCR() {
  ForEachRegistered(FieldTable(), CurrentDataVersion(), FieldKind::String,
                    [&](const RecordField& f) { EraseCR(*static_cast<std::string*>(f.Address(*this))); });
}

static std::string RecordPath(const char* path) { return (path && *path) ? std::string(path) : std::string("err"); }

bool cRecord::LoadFromFile(const char* path) {
  std::unique_ptr<cRecord> tmp;
  if (!LoadRecordFile(RecordPath(path), [&](cRecordReader& in) {
        // The clone takes the file's contents, so a failed load leaves this record as it was;
        // TakeRecord adopts the clone only on success.
        tmp = CloneRecord();
        return tmp->Load(in) && in.Ok();
      }))
    return false;
  TakeRecord(*tmp);
  return true;
}

bool cRecord::SaveToFile(const char* path) {
  return SaveRecordFile(RecordPath(path), [&](cRecordWriter& out) { Save(out); });
}

bool LoadRecordFile(std::string_view path, const std::function<bool(cRecordReader&)>& body) {
  std::vector<uint8_t> bytes;
  // A file that cannot be read returns false without a report; only failures in its contents are
  // reported.
  if (!plat::ReadWholeFile(path, bytes)) return false;
  cRecordReader in(bytes, std::string(path));
  bool ok = in.ReadHeader() && body(in) && in.Ok();
  if (!ok) {
    // A body can return false without failing the reader; a generic reason then completes the
    // report.
    if (!in.Failed()) in.Fail("読み込みに失敗しました");
    in.ReportFailure();
  }
  return ok;
}

bool SaveRecordFile(std::string_view path, const std::function<void(cRecordWriter&)>& body) {
  cRecordWriter out;
  out.WriteHeader();
  body(out);
  // The whole image is built in memory first and handed to the atomic writer in one piece.
  return plat::WriteFileAtomic(path, out.Data().data(), out.Data().size());
}
