// What the demo's stages are made of besides their blocks: the hero with
// its keys, the enemies and the boss, the moving platforms, the items, the
// signs that give hints and the invisible helpers that end the stages,
// each with the flows that make it act (demo_actors.cpp).
#pragma once
#include <string>

#include "records/stage_data.h"

namespace demo {

// The hero: walks with the arrows, jumps with button 1 as high as it is
// held (up to 4 blocks), shoots ahead with button 2; blinks while it is
// safe after a hit and, lost, is thrown up and falls off the screen.
void PlaceDemoHero(cStageData& stage, int x, int y);

// An invisible chara that, once it comes on screen, shows `text` in a
// window near the top of the screen for `tenths` tenths of a second.
void PlaceSign(cStageData& stage, int x, int y, const std::string& text, int tenths = 45);

// Enemies: a walker that turns at walls and edges, a flyer that bobs up
// and down through everything, a hopper that jumps about, the boss.
void PlaceWalker(cStageData& stage, int x, int y);
void PlaceFlyer(cStageData& stage, int x, int y);
void PlaceHopper(cStageData& stage, int x, int y);
void PlaceBoss(cStageData& stage, int x, int y);

// A moving platform of `width` planks the hero can ride, sliding `cells`
// cells right (or up) and back.
void PlaceSlider(cStageData& stage, int x, int y, int width, int cells, bool vertical);

// Items: a coin (10 points), one more life, the power-up (a full life
// gauge and the three-way shot).
void PlaceCoin(cStageData& stage, int x, int y);
void PlaceLife(cStageData& stage, int x, int y);
void PlacePower(cStageData& stage, int x, int y);
// The goal: a pole from row `top` (its flag) down to row `bottom`; touching
// any of it clears the stage.
void PlaceGoal(cStageData& stage, int x, int top, int bottom);

// An invisible chara that clears the stage three seconds after the boss is
// beaten, so its fall is seen before "CLEAR!"; the clear leads to stage
// `next` of the series (the ending), when there is one.
void PlaceBossClear(cStageData& stage, int x, int y, int next);

// The ending's invisible host: shows the closing words over the picture
// until button 1, then "おわり" for 3 s; then the stage ends and play goes
// back to the title.
void PlaceEndingHost(cStageData& stage, int x, int y);

}  // namespace demo
