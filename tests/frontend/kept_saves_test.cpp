// A story slot saved through the real program, run headless, where the
// player keeps the file their own way: linked into another (synced) folder,
// private to them, or in a folder they may not write. The save lands, the
// link and the mode stay, and the game says "saved".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "world_map_project.h"

using frontend_test::OpenMap;
using frontend_test::Press;
using frontend_test::RunScript;
using frontend_test::SoundsPlayed;
using frontend_test::WriteFrontEndProject;
using t4test::ReadFile;
using t4test::TempFolder;

namespace {

namespace fs = std::filesystem;
constexpr int kSoundSaved = 5, kSoundError = 3;
constexpr int kFrames = 120;
constexpr const char* kSlot = "user_data/story/Story03.dat";

// New story, the world-map menu, save, slot 3, yes.
std::string SaveToSlot3Script() {
  std::string script = Press(15, "Z") + Press(45, "X");
  int f = 75;
  for (const char* key : {"Z", "DOWN", "DOWN", "Z", "UP", "Z"}) script += Press(f += 4, key);
  return script;
}

// A project whose slot 3 holds an old save (its map x is 11) at `file`.
void WriteProjectWithOldSlot(const TempFolder& dir, const std::string& file) {
  cWorldMapData map = OpenMap(20, 15, 3, 7);
  ASSERT_TRUE(WriteFrontEndProject(dir, map));
  cProgressData old;
  old.m_nMapX = 11;
  ASSERT_TRUE(old.SaveToFile(file.c_str()));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void ExpectSaved(const TempFolder& dir, const std::string& file, const std::string& oldBytes) {
  const std::string now = ReadFile(file);
  EXPECT_FALSE(now.empty());
  EXPECT_NE(now, oldBytes) << "the slot holds the new save";
  const std::set<int> sounds = SoundsPlayed(ReadFile(dir / "sound.wav"));
  EXPECT_TRUE(sounds.count(kSoundSaved));
  EXPECT_FALSE(sounds.count(kSoundError));
}

TEST(KeptSaves, ASlotLinkedIntoAnotherFolderIsSavedThereAndStaysALink) {
  TempFolder dir;
  ASSERT_TRUE(dir.MakeDir("synced"));
  WriteProjectWithOldSlot(dir, dir / "synced/Story03.dat");
  ASSERT_EQ(::symlink("../../synced/Story03.dat", (dir / kSlot).c_str()), 0);
  const std::string oldBytes = ReadFile(dir / "synced/Story03.dat");

  RunScript(dir, kFrames, SaveToSlot3Script());
  ExpectSaved(dir, dir / "synced/Story03.dat", oldBytes);
  EXPECT_TRUE(fs::is_symlink(dir / kSlot));
  EXPECT_EQ(fs::read_symlink(dir / kSlot), "../../synced/Story03.dat");
}

TEST(KeptSaves, APrivateSlotKeepsItsMode) {
  for (mode_t mode : {0600, 0640}) {
    SCOPED_TRACE(mode);
    TempFolder dir;
    WriteProjectWithOldSlot(dir, dir / kSlot);
    ASSERT_EQ(::chmod((dir / kSlot).c_str(), mode), 0);
    const std::string oldBytes = ReadFile(dir / kSlot);

    RunScript(dir, kFrames, SaveToSlot3Script());
    ExpectSaved(dir, dir / kSlot, oldBytes);
    EXPECT_EQ(ModeOf(dir / kSlot), mode);
  }
}

// The player may write the slot but not its folder (0555, not theirs): the
// slot is rewritten in place. Run as another user, since root may write
// any folder.
TEST(KeptSaves, AWritableSlotInAFolderThePlayerMayNotWriteIsSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the player as another user (nobody)";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  constexpr uid_t kNobody = 65534;
  TempFolder dir;
  WriteProjectWithOldSlot(dir, dir / kSlot);
  ASSERT_TRUE(t4test::WriteFile(dir / "input.txt", SaveToSlot3Script()));
  // Everything the player's; the story folder root's and read-only to them.
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown((dir / "user_data/story").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod((dir / "user_data/story").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((dir / kSlot).c_str(), 0644), 0);
  const std::string oldBytes = ReadFile(dir / kSlot);

  const std::vector<std::string> args = {
      "--reuid=65534", "--regid=65534", "--clear-groups", t4test::PlayerPath(), "--headless", "--frames",
      std::to_string(kFrames), "--input", "input.txt", "--audio-out", "sound.wav"};
  t4test::RunResult r = t4test::RunProgram("/usr/bin/setpriv", args, dir.path(), std::chrono::seconds(180),
                                           {"T4_INSTANCE_LOCK=" + (dir / "instance.lock")});
  ::chmod((dir / "user_data/story").c_str(), 0755);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectSaved(dir, dir / kSlot, oldBytes);
  struct stat st {};
  ASSERT_EQ(::stat((dir / kSlot).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(fs::directory_iterator(dir / "user_data/story")->path().filename(), "Story03.dat");
}

}  // namespace
