/*
 * Writes a project with default system files into a temporary folder and loads System.dat,
 * WorldMap.dat and Option.dat back through their record classes. A second test checks that the
 * record dump tool finds each of the three file types by path and dumps the written defaults as
 * JSON.
 */
#include <gtest/gtest.h>

#include "records/option_data.h"
#include "records/record_dump.h"
#include "records/system_data.h"
#include "records/worldmap_data.h"
#include "support/bytes.h"
#include "writers/project_writer.h"
#include "support/temp_folder.h"
#include "writers/project_writer_system.h"

using t4test::TempFolder;

namespace {

TEST(SystemFilesWriter, WritesLoadableDefaultFiles) {
  g_dwDataVersion = kRecordDataVersion;
  TempFolder dir{true};
  ASSERT_TRUE(WriteProject(dir.path()));
  ASSERT_TRUE(WriteSystemFiles());
  EXPECT_EQ(ReadOsFile(dir / "data/WorldMap.dat").size(), 2464u);
  EXPECT_EQ(ReadOsFile(dir / "user_data/Option.dat").size(), 36u);

  cSystemData s;
  // A value the default file replaces with 40, so the assert proves the load wrote into the
  // record.
  s.m_nChallengeStages = 1;
  ASSERT_TRUE(s.LoadFromFile("data\\System.dat"));
  EXPECT_EQ(s.m_nChallengeStages, 40);
  EXPECT_EQ(s.m_vecText.size(), 29u);
  cWorldMapData m;
  ASSERT_TRUE(m.LoadFromFile("data\\WorldMap.dat"));
  cOptionData o;
  ASSERT_TRUE(o.LoadFromFile("user_data\\Option.dat"));
  EXPECT_EQ(o.m_strPlayerName, "aaa");
}

TEST(SystemFilesWriter, DumpToolKnowsTheThreeFiles) {
  g_dwDataVersion = kRecordDataVersion;
  // Lookup accepts either path separator and any letter case, and a bare file name is enough.
  for (const char* name : {"data\\System.dat", "data/WORLDMAP.DAT", "user_data\\Option.dat"})
    EXPECT_NE(FindRecordFileType(name), nullptr) << name;

  TempFolder dir{true};
  ASSERT_TRUE(WriteProject(dir.path()));
  ASSERT_TRUE(WriteSystemFiles());
  std::string json;
  // The dump reuses json as output; each call leaves the JSON of its own file in it.
  ASSERT_TRUE(FindRecordFileType("Option.dat")->dump("user_data\\Option.dat", &json));
  EXPECT_EQ(json, R"({"m_nColorSet":0,"m_bMusic":1,"m_nSeVolume":7,"m_nEntryMode":0,"m_strPlayerName":"aaa"})");
  ASSERT_TRUE(FindRecordFileType("WorldMap.dat")->dump("data\\WorldMap.dat", &json));
  EXPECT_NE(json.find(R"("m_nWidth":20,"m_nHeight":15,"m_nPitch":32,"m_nPitchShift":5)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("m_vecDefaultNode":[{"m_nX":0)"), std::string::npos);
  ASSERT_TRUE(FindRecordFileType("System.dat")->dump("data\\System.dat", &json));
  EXPECT_NE(json.find(R"("m_nChallengeStages":40)"), std::string::npos);
  EXPECT_NE(json.find(R"("m_vecStartOption":[)"), std::string::npos);
}

}  // namespace
