// The distance areas drawn over the screen for authors trying a stage.
#include <gtest/gtest.h>

#include <climits>

#include "records/cond_list.h"
#include "records/flow_records.h"
#include "graphics/display_fixture.h"
#include "graphics/draw_helpers.h"
#include "graphics/surface.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/stage_fixture.h"
#include "records/system_data.h"
#include "services/game_threads.h"
#include "writers/flow_writer.h"

namespace {

using drawtest::FillAll;
using drawtest::Get;

class OverlayTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    savedSystem_ = g_SystemData;
    savedTestPlay_ = g_bTestPlay;
    ASSERT_TRUE(Init(kDisplayModes[0]));  // 8-bit: pixels are palette indexes
    FillAll(BackBuffer, 0);
    Player.clear();
    Player.resize(1);
    cHero& h = Player[0];
    h.Reset(nullptr, 0, 0, 0, 0);
    h.m_nW = h.m_nH = h.m_nImgW = h.m_nImgH = 32;
    // Stage pixel (620, 520) shows at screen (300, 200) over a view at (320, 320).
    h.m_dX = 620;
    h.m_dY = 520;
    h.m_dRight = 651;
    h.m_dBottom = 551;
    h.m_bAppeared = 1;
    h.m_bRight = 1;
    h.UpdateScreenRect();
  }
  void TearDown() override {
    Player.clear();
    g_bTestPlay = savedTestPlay_;
    g_SystemData = savedSystem_;
    DisplayTest::TearDown();
  }
  // A "horizontal" area of two half blocks in colour 2, shown always.
  static cCond Area(int mode = 1, int area = 0) { return t4test::DistanceArea(mode, area); }
  int Column(int x) { return static_cast<int>(Get(BackBuffer, x, 100)); }

  t4test::StageFixture stage_;
  cSystemData savedSystem_;
  int savedTestPlay_ = 0;
};

TEST_F(OverlayTest, AreaLinesInTheirColourWhenTheDisplayModeAllows) {
  cHero& h = Player[0];
  ASSERT_EQ(h.m_rcScreen.left, 300);
  // Both sides out 32 pixels from the 32-pixel extent at 300.
  h.DrawOverlayMark(&BackBuffer, Area(), 17);
  EXPECT_EQ(Column(268), 216);  // 208 + 4 x colour 2; no cycling in 8-bit colour here
  EXPECT_EQ(Column(364), 216);
  EXPECT_EQ(Column(300), 0);
  EXPECT_EQ(Get(BackBuffer, 268, 479), 216u);

  FillAll(BackBuffer, 0);
  g_SystemData.m_bPaletteCycle = 1;
  h.DrawOverlayMark(&BackBuffer, Area(1, 1), 17);  // in front only, facing right
  EXPECT_EQ(Column(316), 218);                       // from the centre, + 17 / 8
  EXPECT_EQ(Column(364), 218);
  EXPECT_EQ(Column(268), 0);

  struct Case {
    const char* what;
    cCond cond;
  };
  cCond beforeAppearing = Area();
  beforeAppearing.m_byRightSource = 0;
  const Case hidden[] = {{"display mode 0", Area(0)}, {"test play only", Area(2)}, {"not yet appeared", beforeAppearing}};
  h.m_bAppeared = 0;
  for (const Case& c : hidden) {
    FillAll(BackBuffer, 0);
    h.DrawOverlayMark(&BackBuffer, c.cond, 0);
    EXPECT_EQ(Column(268), 0) << c.what;
  }
  g_bTestPlay = 1;
  h.DrawOverlayMark(&BackBuffer, Area(2), 0);
  EXPECT_EQ(Column(268), 216);
}

// The farthest reach a stage file can give (2^31 - 1 half blocks) puts
// both lines of a sides area far off the screen, where a 32-bit product
// wrapped round to a reach of -16 pixels drawn beside the chara.
TEST_F(OverlayTest, TheFarthestReachLeavesTheScreen) {
  cCond far = Area();
  far.m_nConst = INT_MAX;
  Player[0].DrawOverlayMark(&BackBuffer, far, 0);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(Column(x), 0) << x;
}

// Circle areas (kind 6) round the image centre: left + width / 2 and top +
// height / 2, (316, 216) for the 32 x 32 image at (300, 200). Up to radius 64
// drawn as they are; from 65 on DirectDraw draws radius 64 into a 129 x 129
// square and stretches it to 2r x 2r, so the circle's right end falls
// short of x + r.
TEST_F(OverlayTest, LargeCirclesAreStretchedFromRadius64InDirectDraw) {
  cHero& h = Player[0];
  const int cx = 316, cy = 216;
  cCond circle = Area(1, 6);
  circle.m_nConst = 4;  // 64 pixels
  h.DrawOverlayMark(&BackBuffer, circle, 0);
  EXPECT_EQ(Get(BackBuffer, cx + 64, cy), 216u);
  EXPECT_EQ(Get(BackBuffer, cx - 64, cy), 216u);
  EXPECT_EQ(Get(BackBuffer, cx, cy - 64), 216u);
  EXPECT_EQ(Get(BackBuffer, cx + 65, cy), 0u);
  EXPECT_EQ(Get(BackBuffer, cx - 65, cy), 0u);
  EXPECT_EQ(Get(BackBuffer, cx, cy + 65), 0u);

  FillAll(BackBuffer, 0);
  circle.m_nConst = 5;  // 80 pixels
  h.DrawOverlayMark(&BackBuffer, circle, 0);
  EXPECT_EQ(Get(BackBuffer, cx - 80, cy), 216u);
  EXPECT_EQ(Get(BackBuffer, cx + 80, cy), 0u);
  int right = 0;
  for (int x = cx + 70; x < cx + 80; ++x)
    if (Get(BackBuffer, x, cy) == 216u) right = x;
  EXPECT_GE(right, cx + 76);
  // Nothing outside the 160 x 160 square.
  for (int y = cy - 90; y < cy + 90; ++y)
    for (int x : {cx - 81, cx + 80}) ASSERT_EQ(Get(BackBuffer, x, y), 0u) << x << "," << y;
}

// The same circles on 16- and 32-bit DirectDraw, where colours are packed
// pixels: palette entry 216 is (0x12, 0x34, 0x16) and entry 0, the colour
// the scratch square is cleared to, is the colour key, so only the circle
// itself reaches the screen.
TEST_F(OverlayTest, CirclesOnSixteenAndThirtyTwoBitDirectDraw) {
  struct Case {
    const char* mode;
    uint32_t colour;  // entry 216 as the screen stores it
  };
  const Case cases[] = {
      {"DD16Full", 0x12u << 11 | 0x34u << 5 | 0x16u},  // 16-bit entries hold field values
      {"DD32Full", 0x123416u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const PALETTEENTRY saved0 = g_Palette[0], saved216 = g_Palette[216];
    DDRelease();
    ASSERT_TRUE(Init(DisplayModeNamed(c.mode)));
    g_Palette[0] = PALETTEENTRY{0, 0, 0, 0};
    g_Palette[216] = PALETTEENTRY{0x12, 0x34, 0x16, 0};
    g_dwTransmit = 0;
    const uint32_t background = 0x0421;
    FillAll(BackBuffer, background);
    cHero& h = Player[0];
    const int cx = 316, cy = 216;
    cCond circle = Area(1, 6);
    for (int reach : {4, 5}) {  // 64 pixels drawn directly, 80 stretched
      const int r = reach * 16;
      FillAll(BackBuffer, background);
      circle.m_nConst = reach;
      h.DrawOverlayMark(&BackBuffer, circle, 0);
      EXPECT_EQ(Get(BackBuffer, cx - r, cy), c.colour) << r;
      if (r == 64) { EXPECT_EQ(Get(BackBuffer, cx, cy - r), c.colour); }
      EXPECT_EQ(Get(BackBuffer, cx, cy), background) << r;                   // inside
      EXPECT_EQ(Get(BackBuffer, cx - r + 8, cy - r + 8), background) << r;   // the square's corner
      EXPECT_EQ(Get(BackBuffer, cx - r - 1, cy), background) << r;
    }
    g_Palette[0] = saved0;
    g_Palette[216] = saved216;
  }
}

TEST_F(OverlayTest, FlowsThatLatchedDrawNothing) {
  cHero& h = Player[0];
  cFlow flow;
  flow.m_vecCond = {Area()};
  h.m_Data.m_vecFlow = {flow};
  h.InsertFlows(h.m_Data.m_vecFlow, 0, -1);
  DrawEditorOnlyOverlays(&BackBuffer);
  EXPECT_EQ(Column(268), 216);
  FillAll(BackBuffer, 0);
  h.m_Data.m_vecFlow[0].m_bCondLatch = 1;
  h.m_vecFlowState[0].m_bCondHeld = 1;
  DrawEditorOnlyOverlays(&BackBuffer);
  EXPECT_EQ(Column(268), 0);
}

}  // namespace
