/*
 * Builds stage records in memory for tests and saves them, along with the common palette, through
 * the records' own SaveToFile. MakeTestStage sets the size fields, and the Place helpers append
 * objects to the stage's vectors. MakeFloorStage combines the two. Both write paths fill in the
 * global data version first when it is still zero.
 */
#include "writers/stage_writer.h"

cStageData MakeTestStage(int w, int h, const char* name) {
  cStageData stage;
  stage.m_nWidth = w;
  stage.m_nHeight = h;
  // Each cell is 32 pixels, so a width of 20 cells gives 640 pixels.
  stage.m_nPixelWidth = w * 32;
  stage.m_nPixelHeight = h * 32;
  // The scroll limits are the last cell index: a width of 20 gives 19.
  stage.m_nScrollLimitRight = w - 1;
  stage.m_nScrollLimitBottom = h - 1;
  stage.m_strName = name;
  return stage;
}

cBlockData& PlaceBlock(cStageData& stage, int x, int y, int graphic) {
  cBlockData& b = stage.m_vecBlock.emplace_back();
  // Coordinates are narrowed to int16_t, so values outside its range wrap.
  b.m_sX = static_cast<int16_t>(x);
  b.m_sY = static_cast<int16_t>(y);
  b.m_sGraphic = static_cast<int16_t>(graphic);
  return b;
}

cCharaData& PlaceChara(cStageData& stage, int x, int y, int graphic) {
  cCharaData& c = stage.m_vecChara.emplace_back();
  c.m_sX = static_cast<int16_t>(x);
  c.m_sY = static_cast<int16_t>(y);
  c.m_nCarryItem = -1;
  c.m_sGraphic = static_cast<int16_t>(graphic);
  return c;
}

cCharaData& PlaceHero(cStageData& stage, int x, int y) {
  cCharaData& c = PlaceChara(stage, x, y, 1);
  c.m_byControl = kCharaControlPlayer;
  return c;
}

cItemData& PlaceItem(cStageData& stage, int x, int y, int graphic) {
  cItemData& i = stage.m_vecItem.emplace_back();
  i.m_sX = static_cast<int16_t>(x);
  i.m_sY = static_cast<int16_t>(y);
  i.m_sGraphic = static_cast<int16_t>(graphic);
  return i;
}

bool WriteStage(const std::string& storedPath, cStageData& stage) {
  // The version is only set while it is 0, so a version a test sets beforehand is kept for the
  // save.
  if (g_dwDataVersion == 0) g_dwDataVersion = kRecordDataVersion;
  return stage.SaveToFile(storedPath.c_str());
}

cStageData MakeFloorStage(int heroCol, const char* name) {
  cStageData stage = MakeTestStage(20, 15, name);
  // The floor fills row 14, the last of the 15 rows, so the hero at row 13 stands on it.
  for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
  PlaceHero(stage, heroCol, 13);
  return stage;
}

bool WriteTestStage(const std::string& storedPath, const char* name) {
  cStageData stage = MakeFloorStage(1, name);
  return WriteStage(storedPath, stage);
}

void SkipBannersAndResults(cStageData& stage) {
  stage.m_bSkipResults = 1;
  stage.m_bClearBanner = 0;
  stage.m_bStageBanner = 0;
  stage.m_bStartBanner = 0;
}

bool WriteCommonPalette(const std::string& storedPath) {
  cPaletteData palette;
  // The default-constructed palette is handed to the overload that does the saving.
  return WriteCommonPalette(palette, storedPath);
}

bool WriteCommonPalette(cPaletteData& palette, const std::string& storedPath) {
  if (g_dwDataVersion == 0) g_dwDataVersion = kRecordDataVersion;
  return palette.SaveToFile(storedPath.c_str());
}
