// Reaching the play scene: the stage's own code stops the program, with a
// line on stderr, when it runs with no stage played.
#include <gtest/gtest.h>

#include <functional>

#include "objects/chara.h"
#include "objects/hero.h"
#include "records/block_data.h"
#include "stage/game_scene.h"

namespace {

constexpr char kNoSceneMessage[] = "internal error: the play scene was used while no stage is played";

TEST(PlaySceneAccessDeathTest, StageCodeRunWithNoStageStopsWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a chara's update", [] { cChara().Update(0); }},
      {"the view following the hero", [] { cHero().OnMovedX(); }},
      {"the hero's screen box", [] { cHero().UpdateScreenRect(); }},
      {"a value popup", [] { cChara().ShowValuePopup(1, 0, 0); }},
      {"a block's appearance list", [] { cBlockData block; cGameScene::BlockAppearanceTest(block); }},
      {"the editor-only overlays", [] { DrawEditorOnlyOverlays(nullptr); }},
  };
  cGameScene* saved = g_pGameScene;
  g_pGameScene = nullptr;
  for (const Case& c : cases) EXPECT_DEATH(c.run(), kNoSceneMessage) << c.what;
  g_pGameScene = saved;
}

}  // namespace
