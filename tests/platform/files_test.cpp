/*
 * Exercises plat's file helpers on a POSIX system, where callers pass paths with backslashes and
 * names are found whatever their case: "SAVE.DAT" reaches Save.dat. WriteFileAtomic must replace a
 * file whole or leave it untouched, leave no temporary behind, follow symbolic links to their
 * final file while keeping the link, and keep an existing file's mode, owner and group. When no
 * temporary can be made in the folder it writes an existing writable file in place.
 * RemoveWriteLeftovers removes only names shaped like those temporaries, and ReadWholeFile leaves
 * its buffer alone when it fails.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/paths.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"

using t4test::TempFolder;

namespace {

// A failed read gives a marker text, so it cannot compare equal to any content a test expects.
std::string ReadText(const std::string& stored) {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(stored, bytes)) return "<unreadable>";
  return std::string(bytes.begin(), bytes.end());
}

// Folders appear in the expected listings, so this listing holds folders as well as files; a
// left-over temporary shows up as an extra name.
std::vector<std::string> AllEntries(const std::string& stored) {
  std::vector<std::string> all = plat::ListDirectory(stored, true, true);
  return all;
}

// A 250-character name leaves no room to append a temporary suffix to it within the usual 255-byte
// name limit, so the writer must still manage with such a name. Each name is written twice, the
// second time with zero bytes.
TEST(AtomicWriter, WritesAndReplacesLeavingNoTemporary) {
  const std::string long250(250, 'n');
  struct Case {
    std::string name;
    bool existing;
  } cases[] = {{"Option.dat", false}, {"Boot.dat", true}, {long250, false}, {long250.substr(0, 200) + ".dat", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    if (c.existing) {
      ASSERT_TRUE(dir.MakeFile(c.name, "old contents"));
    }
    const std::string target = dir.path() + "\\" + c.name;
    ASSERT_TRUE(plat::WriteFileAtomic(target, "new", 3));
    EXPECT_EQ(ReadText(target), "new");
    ASSERT_TRUE(plat::WriteFileAtomic(target, "", 0));
    EXPECT_EQ(ReadText(target), "");
    EXPECT_EQ(AllEntries(dir.path()), std::vector<std::string>{c.name});
  }
}

TEST(AtomicWriter, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  ASSERT_TRUE(tmp.MakeFile("Save.dat", "old contents"));
  ASSERT_TRUE(tmp.MakeDir("IsAFolder"));
  const std::string base = tmp.path() + "\\";

  // Target folder missing, and a target that is a folder.
  EXPECT_FALSE(plat::WriteFileAtomic(base + "NoSuchFolder\\Save.dat", "new", 3));
  // The lower-case name finds the folder IsAFolder, which must not be replaced by a file.
  EXPECT_FALSE(plat::WriteFileAtomic(base + "isafolder", "new", 3));
  EXPECT_FALSE(plat::WriteFileAtomic("", "new", 3));

  // A write that fails half-way (the file size limit stands in for a full
  // disk, which even root cannot write past).
  std::string big(1 << 16, 'b');
  // SIGXFSZ is ignored so that going past the size limit makes the write fail instead of ending
  // the process. A 4096-byte limit against 64 KiB of data cuts the write off part-way.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit small = oldLimit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool wrote = plat::WriteFileAtomic(base + "SAVE.DAT", big.data(), big.size());
  // Limits and handler are restored before any expectation, so a failure here cannot affect later
  // tests.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(wrote);

  // The old bytes must survive the failed write, read back under yet another spelling of the name.
  EXPECT_EQ(ReadText(base + "save.dat"), "old contents");

  // A file the user made read-only is kept, by root as well: the permission
  // bits decide, as opening it for writing would.
  ASSERT_TRUE(tmp.MakeFile("ReadOnly.dat", "kept"));
  // Mode 0444: the write must be refused even though replacing a file through a temporary needs
  // only folder permission.
  ASSERT_EQ(::chmod((tmp / "ReadOnly.dat").c_str(), 0444), 0);
  EXPECT_FALSE(plat::WriteFileAtomic(base + "READONLY.DAT", "new", 3));
  EXPECT_EQ(ReadText(base + "ReadOnly.dat"), "kept");
  ::chmod((tmp / "ReadOnly.dat").c_str(), 0644);
  EXPECT_TRUE(plat::WriteFileAtomic(base + "ReadOnly.dat", "new", 3)) << "writable again";
  EXPECT_EQ(ReadText(base + "ReadOnly.dat"), "new");

  // After all the failures, only the three entries made by the test remain.
  EXPECT_EQ(AllEntries(tmp.path()), (std::vector<std::string>{"IsAFolder", "ReadOnly.dat", "Save.dat"}));
}

// Keeps the permission and special bits (07777); a path that cannot be read gives 0.
mode_t ModeOf(const std::string& osPath) {
  struct stat st {};
  return ::stat(osPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A player links a slot into a synced folder: the save lands in the linked
// file, in its own folder, and the link stays as it was.
TEST(AtomicWriter, ASaveThroughASymbolicLinkWritesItsFinalTargetAndKeepsTheLink) {
  struct Case {
    const char* what;
    std::string link;                          // where the slot's link points
    std::string hop;                           // a link in between, or none
    std::string target;                        // the file that must get the bytes
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute link into another folder", "@/synced/Story01.dat", "", "synced/Story01.dat", true},
      {"relative link", "../synced/Story01.dat", "", "synced/Story01.dat", true},
      {"a link to a link", "../synced/Hop.dat", "Deep/Story01.dat", "synced/Deep/Story01.dat", true},
      {"a link to a file not made yet", "../synced/New.dat", "", "synced/New.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    ASSERT_TRUE(dir.MakeDir("story") && dir.MakeDir("synced") && dir.MakeDir("synced/Deep"));
    if (c.targetExists) { ASSERT_TRUE(dir.MakeFile(c.target, "old save")); }
    // A leading '@' marks a link made absolute by prefixing the temporary folder's path; other
    // link texts are used as written.
    std::string pointsTo = c.link[0] == '@' ? dir.path() + c.link.substr(1) : c.link;
    ASSERT_EQ(::symlink(pointsTo.c_str(), (dir / "story/Story01.dat").c_str()), 0);
    // The hop's text is relative to synced, so Hop.dat leads to synced/Deep/Story01.dat.
    if (!c.hop.empty()) { ASSERT_EQ(::symlink(c.hop.c_str(), (dir / "synced/Hop.dat").c_str()), 0); }

    ASSERT_TRUE(plat::WriteFileAtomic(dir.path() + "\\story\\STORY01.DAT", "new save", 8));
    EXPECT_EQ(ReadText(dir / c.target), "new save");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "story/Story01.dat"));
    // The link's text must be exactly as made, proving the link was not replaced by a regular
    // file.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "story/Story01.dat").string(), pointsTo);
    EXPECT_EQ(AllEntries(dir / "story"), std::vector<std::string>{"Story01.dat"}) << "no temporary left";
    EXPECT_EQ(ReadText(dir.path() + "\\story\\Story01.dat"), "new save") << "read back through the link";
  }
  // A loop of links names no file: the save fails and changes nothing.
  TempFolder dir;
  // A and B point at each other, so resolving either never reaches a file.
  ASSERT_EQ(::symlink("B.dat", (dir / "A.dat").c_str()), 0);
  ASSERT_EQ(::symlink("A.dat", (dir / "B.dat").c_str()), 0);
  EXPECT_FALSE(plat::WriteFileAtomic(dir.path() + "\\A.dat", "x", 1));
  EXPECT_EQ(Sorted(AllEntries(dir.path())), (std::vector<std::string>{"A.dat", "B.dat"}));
}

TEST(AtomicWriter, AnExistingFileKeepsItsModeAndGroupANewOneGetsTheUmasks) {
  // Each mode, including group and other write bits, must survive the replace unchanged.
  for (mode_t mode : {0600, 0640, 0604, 0664, 0666}) {
    SCOPED_TRACE(mode);
    TempFolder dir;
    ASSERT_TRUE(dir.MakeFile("Story01.dat", "old"));
    ASSERT_EQ(::chmod((dir / "Story01.dat").c_str(), mode), 0);
    ASSERT_TRUE(plat::WriteFileAtomic(dir.path() + "\\Story01.dat", "new", 3));
    EXPECT_EQ(ReadText(dir.path() + "\\Story01.dat"), "new");
    EXPECT_EQ(ModeOf(dir / "Story01.dat"), mode);
  }
  const struct {
    mode_t umask, expected;
  } fresh[] = {{022, 0644}, {077, 0600}, {027, 0640}, {002, 0664}};
  for (const auto& f : fresh) {
    SCOPED_TRACE(f.umask);
    TempFolder dir;
    const mode_t old = ::umask(f.umask);
    const bool wrote = plat::WriteFileAtomic(dir.path() + "\\Option.dat", "new", 3);
    ::umask(old);
    ASSERT_TRUE(wrote);
    EXPECT_EQ(ModeOf(dir / "Option.dat"), f.expected);
  }
  // Without root the chown below would fail, so these checks are skipped rather than failed.
  if (::geteuid() != 0) return;  // only root may give a file another owner and group
  TempFolder dir;
  ASSERT_TRUE(dir.MakeFile("Story01.dat", "old"));
  ASSERT_EQ(::chown((dir / "Story01.dat").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir / "Story01.dat").c_str(), 0640), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(dir.path() + "\\Story01.dat", "new", 3));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Story01.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// No temporary can be made in the folder, but the file may be written: it
// is written in place, as the original rewrites the existing file. A
// read-only file there is still refused, and a new file cannot be made.
TEST(AtomicWriter, AWritableFileInAFolderNoFileCanBeMadeInIsWrittenInPlace) {
  TempFolder dir;
  ASSERT_TRUE(dir.MakeDir("story"));
  ASSERT_TRUE(dir.MakeFile("story/Story01.dat", "old save, longer than the new"));
  ASSERT_TRUE(dir.MakeFile("story/Story02.dat", "kept"));
  ASSERT_EQ(::chmod((dir / "story/Story02.dat").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((dir / "story/Story01.dat").c_str(), 0640), 0);
  // Skipped when the folder cannot be made unwritable, since the in-place path would then not be
  // exercised.
  t4test::UnwritableFolder locked(dir / "story");
  if (!locked.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
  // The new bytes are shorter than the old, so the in-place write must also cut the file down to
  // them.
  EXPECT_TRUE(plat::WriteFileAtomic(dir.path() + "\\story\\Story01.dat", "new save", 8));
  EXPECT_EQ(ReadText(dir.path() + "\\story\\Story01.dat"), "new save");
  EXPECT_EQ(ModeOf(dir / "story/Story01.dat"), 0640u);
  EXPECT_FALSE(plat::WriteFileAtomic(dir.path() + "\\story\\Story02.dat", "new", 3));
  EXPECT_EQ(ReadText(dir.path() + "\\story\\Story02.dat"), "kept");
  // A file that does not exist cannot be written in place and no temporary can be made, so the
  // save fails.
  EXPECT_FALSE(plat::WriteFileAtomic(dir.path() + "\\story\\Story03.dat", "new", 3));
  EXPECT_EQ(Sorted(AllEntries(dir / "story")), (std::vector<std::string>{"Story01.dat", "Story02.dat"}));
}

TEST(AtomicWriter, LeftoversOfWritesCutShortAreRemovedAndNothingElse) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  // The removed names are a non-empty name followed by ".tmp-" and six letters or digits. A five-
  // or seven-character tail, nothing before ".tmp-", or a '!' in the tail keeps a name, and a
  // folder with a matching name is kept too.
  const std::vector<std::string> leftovers = {"Story01.dat.tmp-aB3dE9", ".t4save.tmp-XXXXXX", "Option.dat.tmp-000000"};
  const std::vector<std::string> others = {"Story01.dat", "a.tmp-12345", "a.tmp-1234567", ".tmp-abcdef",
                                           "Story01.tmp-ab!def"};
  for (const std::string& n : leftovers) ASSERT_TRUE(tmp.MakeFile(n));
  for (const std::string& n : others) ASSERT_TRUE(tmp.MakeFile(n));
  ASSERT_TRUE(tmp.MakeDir("Dir.tmp-abcdef"));
  plat::RemoveWriteLeftovers(tmp.path());
  std::vector<std::string> expected = others;
  expected.push_back("Dir.tmp-abcdef");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> left = AllEntries(tmp.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, expected);
}

TEST(WholeFileReader, ReadsFilesAndRefusesWhatIsNotOne) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  // Holds a NUL and a 0xff byte to show the read is byte-exact, not stopped at text terminators.
  std::string content("a\0b\xff", 4);
  ASSERT_TRUE(tmp.MakeFile("Data.BIN", content));
  ASSERT_TRUE(tmp.MakeDir("Folder"));
  // Prefilled so the check shows the buffer is replaced, not appended to.
  std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_TRUE(plat::ReadWholeFile(tmp.path() + "\\data.bin", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  bytes = {7};
  EXPECT_FALSE(plat::ReadWholeFile(tmp.path() + "\\missing.bin", bytes));
  // A folder found under a differently cased name counts as no file.
  EXPECT_FALSE(plat::ReadWholeFile(tmp.path() + "\\folder", bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{7});  // untouched on failure
}

}  // namespace
