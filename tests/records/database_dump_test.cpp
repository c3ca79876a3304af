// The data inspection tool run on the ten databases of a fresh project: the
// JSON it prints is worked out here from the element field tables.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "writers/project_writer.h"
#include "support/temp_folder.h"

using t4test::TempFolder;

namespace fs = std::filesystem;

namespace {

// The tool is looked for beside the player build, in tools/dump under the parent folder of
// T4_PLAYER_PATH.
std::string DumpToolPath() { return (fs::path(T4_PLAYER_PATH).parent_path() / "tools/dump/tarvamo4-dump").string(); }

// Runs the tool on one file; stdout and the exit code.
std::pair<int, std::string> RunDumpTool(const std::string& file) {
  // Both paths are wrapped in single quotes so that spaces survive the shell, and stderr goes to
  // /dev/null so that only the printed JSON is compared.
  const std::string cmd = "'" + DumpToolPath() + "' '" + file + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  // Reads until fread returns 0 and appends exactly n bytes each pass, so output longer than the
  // 4096-byte buffer is kept whole.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  // A tool that did not exit normally, for example one killed by a signal, reports -1 just as a
  // failed popen does, so it can never pass as exit code 0.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// u8 literals are char8_t arrays, so their bytes are viewed as char to build std::string values
// that hold UTF-8.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The lists checked with this hold two equal default elements, which the tool prints as a two-item
// JSON array.
std::string Twice(const std::string& element) { return "[" + element + "," + element + "]"; }

// A default animation with the given name: settings 0, 1 and 0, and a single frame with graphic 0,
// time 1 and no lock.
std::string AnimeJson(const std::string& name) {
  return R"({"m_sSettingA":0,"m_bFlagB":1,"m_sSettingC":0,"m_strName":")" + name +
         R"(","m_vecFrame":[{"m_nGraphic":0,"m_nTime":1,"m_nLock":0}]})";
}

TEST(DatabaseDump, TheToolPrintsEveryDefaultDatabaseAsJson) {
  ASSERT_TRUE(fs::exists(DumpToolPath())) << "tarvamo4-dump is built with the tests";
  TempFolder dir;
  ASSERT_TRUE(WriteProject(dir.path()));

  const std::string media = R"({"m_nReserved":0,"m_strName":"","m_strFile":""})";
  const std::string kind = R"({"m_nKind":1,"m_nParam":[0,0,0,0,0],"m_strName":""})";
  const struct {
    const char* file;
    std::string json;
  } cases[] = {
      {"AnimeSet.dat",
       R"([{"m_nInvincibleOffset":4,"m_nBlockCharaOffset":8,"m_nFlightOffset":0,"m_strName":"","m_vecAnime":[)" +
           AnimeJson(U8(u8"立ち")) + "," + AnimeJson(U8(u8"立ち移動")) + "," + AnimeJson(U8(u8"飛行")) + "," +
           AnimeJson(U8(u8"飛行移動")) + "]}]"},
      {"Anime.dat", "[" + AnimeJson(U8(u8"なし")) + "," + AnimeJson(U8(u8"アクションA")) + "]"},
      {"Bmp_CharaExc.dat",
       Twice(R"({"m_nReserved":0,"m_bLargeCells":0,"m_nCellSize":2,"m_strName":"","m_strFile":""})")},
      {"SwordType.dat",
       R"([{"m_nReserved":0,"m_strName":"","m_strLeftImage":"","m_strRightImage":"","m_vecFrame":[)"
       R"({"m_nX":0,"m_nY":0,"m_bMirrorX":1,"m_bMirrorY":0,"m_nPosition":0,"m_nSrcX":0,"m_nSrcY":0,)"
       R"("m_nWidth":0,"m_nHeight":0,"m_nTime":1}]}])"},
      {"Effect.dat", Twice(R"({"m_nReserved":0,"m_nCellWidth":32,"m_nCellHeight":32,"m_bScaleWithSize":0,)"
                           R"("m_strName":"","m_strFile":"","m_vecFrame":[]})")},
      {"CharaEffect.dat", Twice(kind)},
      {"ScrEffect.dat", Twice(kind)},
      {"Picture.dat", Twice(media)},
      {"Sound.dat", Twice(media)},
      {"Bgm.dat", Twice(media)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto [code, out] = RunDumpTool(dir / (std::string("data/database/") + c.file));
    EXPECT_EQ(code, 0);
    // The tool ends its JSON with one newline.
    EXPECT_EQ(out, c.json + "\n");
  }
}

}  // namespace
