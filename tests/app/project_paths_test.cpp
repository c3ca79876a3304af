/*
 * Checks how the default data folder is set up and how the project path tables are laid out. The
 * DefaultData fixture sends every message box to Answer, which counts the questions and gives back
 * g_answer, so each test chooses the reply and can check how many questions were asked. The tests
 * work with relative paths such as "default/System.dat", so they act on the fixture's temporary
 * folder as the working folder. CreateDefaultData returns 1 when a data folder is ready and 0 when
 * it is not.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/project_paths.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "support/box_route.h"
#include "support/bytes.h"
#include "writers/project_writer.h"
#include "support/temp_folder.h"

using t4test::TempFolder;

namespace fs = std::filesystem;

namespace {

// The reply every question gets. SetUp sets it back to IDYES, so a test that wants IDNO has to set
// it itself.
int g_answer = IDYES;
int g_questions = 0;
// Counts each question and checks that the low four bits of the box type are MB_YESNO, so a box of
// any other kind fails the test.
int Answer(std::string_view, std::string_view, unsigned type) {
  ++g_questions;
  EXPECT_EQ(type & 0xF, unsigned(MB_YESNO));
  return g_answer;
}

class DefaultData : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetMessageBoxHandler(&Answer);
    g_answer = IDYES;
    g_questions = 0;
  }
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }
  // Parent folders are made first so that nested paths such as default/database/Anime.dat can be
  // written. Binary mode keeps the bytes exactly as given.
  static void Put(const std::string& path, const std::string& text) {
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // A default\ folder with files at two depths and an empty folder.
  void MakeDefault() {
    Put("default/System.dat", "sys");
    // The length argument keeps the embedded zero byte, which a plain literal would cut off. This
    // makes the later comparison check a byte-exact copy.
    Put("default/database/Anime.dat", std::string("a\0b", 3));
    fs::create_directories("default/stg4");
  }
  // The question reaches Answer whatever ran before in this process.
  t4test::BoxesToHandler boxes_{&Answer};
  TempFolder dir{true};
};

TEST_F(DefaultData, PresentDataIsUsedAsItIs) {
  MakeDefault();
  fs::create_directories("data");
  // With both folders present the call succeeds without a question, and System.dat is not copied
  // into the existing data folder.
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(g_questions, 0);
  EXPECT_FALSE(fs::exists("data/System.dat"));
}

TEST_F(DefaultData, NeitherFolderMeansFailureWithoutAQuestion) {
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(g_questions, 0);
}

TEST_F(DefaultData, YesCopiesTheWholeTreeNoCopiesNothing) {
  MakeDefault();
  // Both calls ask once, so g_questions ends at 2. The refused first call leaves no data folder
  // behind, which lets the second call copy afresh.
  g_answer = IDNO;
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_FALSE(fs::exists("data"));
  g_answer = IDYES;
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(g_questions, 2);
  EXPECT_EQ(Get("data/System.dat"), "sys");
  EXPECT_EQ(Get("data/database/Anime.dat"), std::string("a\0b", 3));
  EXPECT_TRUE(fs::is_directory("data/stg4"));
  // The source is still there, so the tree was copied and not moved.
  EXPECT_EQ(Get("default/System.dat"), "sys");
}

TEST_F(DefaultData, AFileNamedDataIsNeverDeleted) {
  MakeDefault();
  Put("data", "player's own file");
  // A plain file at the path "data" makes the call fail, and its content survives.
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(Get("data"), "player's own file");
}

TEST_F(DefaultData, AFailedCopyRemovesOnlyWhatItMade) {
  MakeDefault();
  // An unreadable entry (a dangling link) makes the copy fail half-way.
  fs::create_symlink("nowhere", "default/database/zz_broken.dat");
  // CopyFolderTree takes folder paths ending in a backslash. On failure it returns false and
  // removes the data folder it started, but leaves the source as it was.
  EXPECT_FALSE(CopyFolderTree("default\\", "data\\"));
  EXPECT_FALSE(fs::exists("data"));
  EXPECT_TRUE(fs::exists("default/database/Anime.dat"));
}

TEST_F(DefaultData, FoldersOfTheListAreCreatedAfterTheCopy) {
  MakeDefault();
  ASSERT_EQ(CreateDefaultData(nullptr), 1);
  CreateProjectFolders();
  int n = 0;
  // g_szFolderList ends with a null pointer, so the loop counts entries until it reaches that
  // null.
  for (const char* const* p = g_szFolderList; *p; ++p, ++n) EXPECT_TRUE(plat::DirectoryExists(*p)) << *p;
  EXPECT_EQ(n, 22);
  EXPECT_EQ(Get("data/System.dat"), "sys");  // existing folders are left alone
}

// Worked example for the twin check: entry 15 is "data\database\AnimeSet.dat". substr(4) drops
// "data", leaving "\database\AnimeSet.dat", and the "default" prefix turns that into the expected
// entry 16.
TEST(ProjectPaths, TablesHoldTheProjectLayout) {
  struct Case {
    int entry;
    const char* path;
  } cases[] = {{0, "data\\"}, {7, "data\\CommonPalette.cplt4"}, {15, "data\\database\\AnimeSet.dat"},
               {33, "data\\database\\Bgm.dat"}, {35, "data\\System.dat"}, {37, "data\\stg4\\c"},
               {41, "user_data\\story\\Story"}, {47, "user_data\\Window.dat"}};
  for (const Case& c : cases) EXPECT_STREQ(g_szPathTable[c.entry], c.path) << c.entry;
  // Each data file has its default twin right after it.
  for (int e = 13; e <= 35; e += 2)
    EXPECT_EQ("default" + std::string(g_szPathTable[e]).substr(4), g_szPathTable[e + 1]) << e;
  EXPECT_STREQ(g_szExtTable[1], "stg4");
  EXPECT_STREQ(g_szExtTable[3], "rkg");
  EXPECT_STREQ(g_szColourNameTable[10], "");
}

// WriteProject must leave both the data and the user_data folder trees in place.
TEST(ProjectWriter, WritesTheProjectFolders) {
  TempFolder root;
  ASSERT_TRUE(WriteProject(root.path()));
  EXPECT_TRUE(fs::is_directory(root / "data/database"));
  EXPECT_TRUE(fs::is_directory(root / "user_data/rpl4"));
}

}  // namespace
