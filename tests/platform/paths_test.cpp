#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/files.h"
#include "support/temp_folder.h"

// Its own names, apart from those of the test files compiled with it.
namespace paths_test {

using t4test::TempFolder;
using t4test::U8;

namespace {

// "表示" in CP932 is 95 5C 8E A6: its first trail byte is a backslash.
constexpr char kHyoujiRaw[] = "\x95\x5c\x8e\xa6";
// "ソフト" in CP932, another 0x5C trail byte; on disk as raw bytes.
constexpr char kSoftRaw[] = "\x83\x5c\x83\x74\x83\x67";

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    ASSERT_TRUE(tmp.MakeDir("BMP"));
    ASSERT_TRUE(tmp.MakeFile("BMP/Chara.BMP"));
    ASSERT_TRUE(tmp.MakeDir(U8(u8"表示")));
    ASSERT_TRUE(tmp.MakeFile(U8(u8"表示/表示.bmp")));
    ASSERT_TRUE(tmp.MakeDir("pic"));
    ASSERT_TRUE(tmp.MakeFile(U8(u8"pic/表示.bmp")));
    ASSERT_TRUE(tmp.MakeDir("raw"));
    ASSERT_TRUE(tmp.MakeFile(std::string("raw/") + kHyoujiRaw + ".dat"));
    ASSERT_TRUE(tmp.MakeDir(kSoftRaw));
    ASSERT_TRUE(tmp.MakeFile(std::string(kSoftRaw) + "/In.txt"));
    ASSERT_TRUE(tmp.Enter());
  }
  TempFolder tmp;
};

TEST_F(ResolverTest, MapsStoredPathsToTheNamesOnDisk) {
  const std::string base = tmp.path().substr(tmp.path().rfind('/') + 1);
  const std::string raw = kHyoujiRaw;
  struct Case {
    std::string stored, os;
  } cases[] = {
      {"bmp\\chara.bmp", "BMP/Chara.BMP"},
      {"BMP\\Chara.BMP", "BMP/Chara.BMP"},
      {".\\bmp\\CHARA.bmp", "BMP/Chara.BMP"},
      {".\\\\bmp\\\\.\\chara.bmp\\", "BMP/Chara.BMP"},
      {"bmp/chara.bmp", "BMP/Chara.BMP"},
      {"pic\\..\\bmp\\chara.bmp", "BMP/Chara.BMP"},
      {"..\\" + base + "\\bmp\\chara.bmp", "../" + base + "/BMP/Chara.BMP"},
      {tmp.path() + "\\bmp\\chara.bmp", tmp.path() + "/BMP/Chara.BMP"},
      {"\\" + tmp.path().substr(1) + "\\.\\bmp\\chara.bmp", tmp.path() + "/BMP/Chara.BMP"},
      // A trail byte 0x5C in a folder name and in a file name.
      {"表示\\表示.bmp", U8(u8"表示/表示.bmp")},
      {"PIC\\表示.BMP", U8(u8"pic/表示.bmp")},
      // Names stored on disk as raw CP932 bytes.
      {"raw\\表示.dat", "raw/" + raw + ".dat"},
      {"RAW\\表示.DAT", "raw/" + raw + ".dat"},
      // Misses keep the converted spelling below the part that exists.
      {"bmp\\New.bmp", "BMP/New.bmp"},
      {"新規\\表示.bmp", U8(u8"新規/表示.bmp")},
      {"新規\\..\\bmp\\chara.bmp", "BMP/Chara.BMP"},
      {"bmp\\chara.bmp\\x", "BMP/Chara.BMP/x"},
      {"", ""},
      {".", "."},
      {".\\", "."},
      {std::string("bmp\\chara.bmp\0junk", 19), "BMP/Chara.BMP"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ResolvePath(c.stored), c.os) << c.stored;
}

// Unpacking tools write some CP932 characters with the JIS Unicode spelling,
// others with the Windows one: a stored name finds the file in either, in a
// file name and in a folder name, with ASCII case folded as well.
TEST(Resolver, FindsNamesWrittenWithEitherUnicodeSpelling) {
  struct Case {
    const char* what;
    std::string stored;  // CP932, as a project names the file
    std::u8string jis, windows;
  } cases[] = {
      {"wave dash", "a\x81\x60" "1.wav", u8"a\u301C1.wav", u8"a\uFF5E1.wav"},
      {"dash (trail byte 0x5C)", "b\x81\x5C.wav", u8"b\u2014.wav", u8"b\u2015.wav"},
      {"minus", "c\x81\x7C.wav", u8"c\u2212.wav", u8"c\uFF0D.wav"},
      {"double vertical line", "d\x81\x61.bmp", u8"d\u2016.bmp", u8"d\u2225.bmp"},
      {"cent", "e\x81\x91.mid", u8"e\u00A2.mid", u8"e\uFFE0.mid"},
      {"pound", "f\x81\x92.ogg", u8"f\u00A3.ogg", u8"f\uFFE1.ogg"},
      {"not", "g\x81\xCA.dat", u8"g\u00AC.dat", u8"g\uFFE2.dat"},
      {"several, and case", "H\x81\x60\x81\x5C\x81\x7C.WAV", u8"h\u301C\u2014\u2212.wav",
       u8"h\uFF5E\u2015\uFF0D.wav"},
  };
  for (const Case& c : cases) {
    for (bool jis : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (jis ? ", JIS spelling" : ", Windows spelling"));
      TempFolder tmp;
      const std::string onDisk = U8((jis ? c.jis : c.windows).c_str());
      // As a file, and as a folder holding one.
      ASSERT_TRUE(tmp.MakeFile(onDisk));
      ASSERT_TRUE(tmp.MakeDir(onDisk + ".d"));
      ASSERT_TRUE(tmp.MakeFile(onDisk + ".d/In.txt"));
      EXPECT_EQ(plat::ResolvePath(tmp.path() + "\\" + c.stored), tmp / onDisk);
      EXPECT_EQ(plat::ResolvePath(tmp.path() + "\\" + c.stored + ".d\\in.txt"), tmp / (onDisk + ".d/In.txt"));
      EXPECT_TRUE(plat::FileExists(tmp.path() + "\\" + c.stored));
    }
  }
}

// A name the game asks for opens what Windows would open: the names a
// project holds must keep working whoever unpacked it.
TEST(FileNames, ANameOpensWhatWindowsOpens) {
  struct Case {
    std::string requested;  // CP932, as the game asks
    std::string onDisk;     // as the folder holds it
    bool opens;
  } cases[] = {
      {"Stage1.stg4_778", "Stage1.stg4_778", true},
      {"STAGE1.Stg4_778", "stage1.STG4_778", true},
      // Either Unicode spelling of the characters converters differ on.
      {"a\x81\x60" "1", U8(u8"a\u301C1"), true},
      {"a\x81\x60" "1", U8(u8"a\uFF5E1"), true},
      {"\x81\x5C", U8(u8"\u2014"), true},
      {"\x81\x7C", U8(u8"\u2212"), true},
      {"\x81\x61", U8(u8"\u2016"), true},
      {"\x81\x91", U8(u8"\u00A2"), true},
      {"\x81\x92", U8(u8"\u00A3"), true},
      {"\x81\xCA", U8(u8"\u00AC"), true},
      {"A\x81\x60\x81\x5C", U8(u8"a\uFF5E\u2014"), true},
      // A plain Shift-JIS converter's overline is the game's tilde, not the
      // full-width tilde 〜 is.
      {"a~b", U8(u8"a\u203Eb"), true},
      {"a~b", U8(u8"a\uFF5Eb"), false},
      // Case folds for the letters CP932 holds; width never does.
      {"ｓｔａｇｅ", U8(u8"ＳＴＡＧＥ"), true},
      {"ＳＴＡＧＥ", U8(u8"ｓｔａｇｅ"), true},
      {"Ａ", "A", false},
      {"a", U8(u8"ａ"), false},
      {"αβω", U8(u8"ΑΒΩ"), true},
      {"ΣΡ", U8(u8"σρ"), true},
      {"яЁ", U8(u8"Яё"), true},
      {"ⅰⅹ", U8(u8"ⅠⅩ"), true},
      {"あ", U8(u8"ア"), false},
      // ア (83 41) and ヂ (83 61) differ only in a trail byte that looks
      // like a letter.
      {"ア", U8(u8"ヂ"), false},
      // The dots and blanks ending the name asked for are dropped; those of
      // a name on disk, and leading blanks, are part of it.
      {"Stage1.stg4_778. ", "Stage1.stg4_778", true},
      {"a . .", "a", true},
      {"Stage1.stg4_778", "Stage1.stg4_778.", false},
      {"a.", "a.", false},
      {" a", "a", false},
      // Different lengths.
      {"Stage1.stg4_77", "Stage1.stg4_778", false},
      {"Stage1.stg4_7780", "Stage1.stg4_778", false},
      {"", "a", false},
      // A name on disk as raw CP932 bytes: "表示" (95 5C 8E A6).
      {"表示.DAT", std::string(kHyoujiRaw) + ".dat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("asked for \"" + c.requested + "\", on disk \"" + c.onDisk + "\"");
    EXPECT_EQ(plat::NameOpens(c.requested, c.onDisk), c.opens);
  }
}

// Through the resolver: a new file gets the name Windows gives it, and a
// folder of this system whose name ends in a dot or blank (no project can
// name one) is still found by its whole name, after the one Windows opens.
TEST(Resolver, TrailingDotsAndBlanksAreDroppedFromTheNamesAskedFor) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.MakeDir("Bmp"));
  ASSERT_TRUE(tmp.MakeFile("Bmp/Chara.bmp"));
  ASSERT_TRUE(tmp.MakeDir("Game. "));
  ASSERT_TRUE(tmp.MakeFile("Game. /In.txt"));
  ASSERT_TRUE(tmp.MakeDir("Both."));
  ASSERT_TRUE(tmp.MakeDir("Both"));
  const std::string at = tmp.path() + "\\";
  EXPECT_EQ(plat::ResolvePath(at + "bmp. \\chara.bmp. "), tmp / "Bmp/Chara.bmp");
  EXPECT_TRUE(plat::FileExists(at + "BMP\\Chara.bmp."));
  EXPECT_EQ(plat::ResolvePath(at + "bmp\\New.bmp . "), tmp / "Bmp/New.bmp");
  EXPECT_EQ(plat::ResolvePath(at + "Game. \\in.txt"), tmp / "Game. /In.txt");
  EXPECT_EQ(plat::ResolvePath(at + "both."), tmp / "Both");
  EXPECT_FALSE(plat::FileExists(at + "Game\\In.txt"));
}

TEST_F(ResolverTest, ExistenceChecksGoThroughTheResolver) {
  EXPECT_TRUE(plat::FileExists("bmp\\chara.bmp"));
  EXPECT_FALSE(plat::FileExists("bmp"));
  EXPECT_TRUE(plat::DirectoryExists(".\\Bmp"));
  EXPECT_TRUE(plat::DirectoryExists("表示"));
  EXPECT_TRUE(plat::FileExists("ソフト\\in.TXT"));
  EXPECT_TRUE(plat::FileExists(".\\表示\\表示.BMP"));
  EXPECT_TRUE(plat::PathExists("raw\\表示.dat"));
  EXPECT_FALSE(plat::PathExists("bmp\\missing.bmp"));
}

// A miss is cached, but a file someone else makes later must be found,
// whether the folder was read just after a change or long after one.
TEST_F(ResolverTest, AMissDoesNotHideAFileMadeLater) {
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "folder settled before it was read" : "folder read just after a change");
    const std::string dir = settled ? "old" : "fresh";
    ASSERT_TRUE(tmp.MakeDir(dir));
    if (settled) {
      timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, tmp.Os(dir).c_str(), times, 0), 0);
    }
    EXPECT_EQ(plat::ResolvePath(dir + "\\later.bmp"), dir + "/later.bmp");
    ASSERT_TRUE(tmp.MakeFile(dir + "/LATER.BMP"));
    EXPECT_EQ(plat::ResolvePath(dir + "\\later.bmp"), dir + "/LATER.BMP");
    EXPECT_TRUE(plat::FileExists(dir + "\\Later.bmp"));
  }
}

TEST_F(ResolverTest, TheProgramsOwnChangesRefreshTheCache) {
  ASSERT_TRUE(tmp.MakeFile("BMP/Old.dat"));
  EXPECT_EQ(plat::ResolvePath("bmp\\old.dat"), "BMP/Old.dat");
  ASSERT_TRUE(plat::DeleteFile("bmp\\OLD.DAT"));
  EXPECT_FALSE(plat::FileExists("bmp\\old.dat"));
  EXPECT_EQ(plat::ResolvePath("bmp\\old.dat"), "BMP/old.dat");

  const char data[] = "saved";
  ASSERT_TRUE(plat::WriteFileAtomic("bmp\\Save.DAT", data, 5));
  EXPECT_EQ(plat::ResolvePath("BMP\\save.dat"), "BMP/Save.DAT");
  // Replacing writes over the existing spelling instead of adding another.
  ASSERT_TRUE(plat::WriteFileAtomic("BMP\\SAVE.dat", data, 3));
  EXPECT_EQ(plat::ListDirectory("bmp", false, true), (std::vector<std::string>{"Chara.BMP", "Save.DAT"}));

  ASSERT_TRUE(plat::CreateDirectory("bmp\\Sub"));
  EXPECT_TRUE(plat::CreateDirectory("BMP\\SUB"));  // exists already: still true
  EXPECT_EQ(plat::ResolvePath("bmp\\sub\\x.bmp"), "BMP/Sub/x.bmp");
  EXPECT_FALSE(plat::CreateDirectory("none\\deeper"));
  EXPECT_FALSE(plat::DeleteFile("bmp\\missing.bmp"));
}

TEST_F(ResolverTest, ListsFolderEntriesInStoredForm) {
  EXPECT_EQ(plat::ListDirectory("PIC", false, true), std::vector<std::string>{"表示.bmp"});
  EXPECT_EQ(plat::ListDirectory("raw\\", false, true), std::vector<std::string>{std::string(kHyoujiRaw) + ".dat"});
  std::vector<std::string> dirs = plat::ListDirectory(".", true, false);
  EXPECT_EQ(dirs, (std::vector<std::string>{"BMP", "pic", "raw", "ソフト", "表示"}));
  EXPECT_TRUE(plat::ListDirectory("bmp\\chara.bmp", true, true).empty());
  EXPECT_TRUE(plat::ListDirectory("missing", true, true).empty());
}

TEST_F(ResolverTest, CurrentDirectoryRoundTripsThroughStoredForm) {
  ASSERT_TRUE(plat::SetCurrentDirectory(".\\表示"));
  std::string stored = plat::GetCurrentDirectory();
  EXPECT_EQ(stored, tmp.path() + "/表示");
  EXPECT_EQ(plat::ResolvePath(stored), tmp.path() + U8(u8"/表示"));
  EXPECT_EQ(plat::ResolvePath("表示.BMP"), U8(u8"表示.bmp"));
  EXPECT_TRUE(plat::IsAbsolutePath(stored));

  // A folder whose name is raw CP932 bytes comes back as those bytes.
  ASSERT_TRUE(plat::SetCurrentDirectory(tmp.path() + "\\ソフト"));
  EXPECT_EQ(plat::GetCurrentDirectory(), tmp.path() + "/" + kSoftRaw);
  EXPECT_EQ(plat::ResolvePath(plat::GetCurrentDirectory() + "\\in.txt"), tmp.path() + "/" + kSoftRaw + "/In.txt");
  EXPECT_FALSE(plat::SetCurrentDirectory("missing"));
}

TEST(Resolver, ARemovedCurrentDirectoryFindsNothingElsewhere) {
  TempFolder tmp;
  ASSERT_TRUE(tmp.ok());
  ASSERT_TRUE(tmp.Enter());
  ASSERT_EQ(::rmdir(tmp.path().c_str()), 0);
  // Relative names must not be looked up in "/" (which has a "tmp").
  EXPECT_EQ(plat::ResolvePath("TMP\\x"), "TMP/x");
  EXPECT_EQ(plat::ResolvePath("/TMP"), "/tmp");
}

TEST_F(ResolverTest, ResolvesFromSeveralThreadsWhileFilesAreWritten) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 50; ++i) {
        std::string name = "bmp\\T" + std::to_string(t) + "_" + std::to_string(i) + ".DAT";
        if (!plat::WriteFileAtomic(name, "x", 1)) ++wrong;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        if (plat::ResolvePath(lower) != "BMP/T" + std::to_string(t) + "_" + std::to_string(i) + ".DAT") ++wrong;
        if (plat::ResolvePath("bmp\\chara.bmp") != "BMP/Chara.BMP") ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(plat::ListDirectory("bmp", false, true).size(), 201u);
}

}  // namespace

}  // namespace paths_test
