/*
 * Turns a scene type into a new scene built only by its constructor; the caller receives the
 * allocation and must check for null.
 */
#include "app/scene_factory.h"

#include "frontend/challenge_scene.h"
#include "frontend/option_scene.h"
#include "frontend/title_scene.h"
#include "frontend/world_map_scene.h"
#include "frontend/world_menu_scene.h"
#include "stage/game_scene.h"
#include "stage/scene.h"

cScene* CreateScene(int type) {
  switch (type) {
    case SCENE_TITLE: return new cTitleScene;
    case SCENE_WORLDMAP: return new cWorldMapScene;
    case SCENE_WORLDMENU: return new cWorldMenuScene;
    case SCENE_CHALLENGE: return new cChallengeScene;
    case SCENE_GAME: return new cGameScene;
    case SCENE_OPTION: return new cOptionScene;
    // Unknown types, negative ones included, yield null rather than a default scene.
    default: return nullptr;
  }
}
