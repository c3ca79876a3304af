/*
 * Builds a crowded test stage and gives one effect of a written project a picture. MakeBusyStage
 * starts from MakeTestStage and lays a floor along the bottom row. It can fill every cell above
 * the floor with blocks that have no hit, and it adds up to eight backgrounds and a hero moved by
 * held left and right keys. It then places walkers, flyers, shooters, effect charas and message
 * charas, as many of each as the spec asks, each with one flow built by the small AddCmd helpers,
 * and ends with Normalize. WriteBusyEffect switches the process's working folder to the project
 * root while it edits and saves the database, then switches it back.
 */
#include "support/busy_stage.h"

#include <filesystem>
#include <string>

#include "records/ed_move.h"
#include "records/flow_records.h"
#include "records/ed_shot.h"
#include "records/database.h"
#include "writers/flow_writer.h"
#include "writers/stage_writer.h"

namespace t4test {

namespace {

// Pictures the test project has: the built-in sheets.
const char* const kBackgroundPictures[8] = {
    "bmp\\Title.bmp", "bmp\\WorldBack.bmp", "bmp\\Window.bmp", "bmp\\Block.bmp",
    "bmp\\Mark.bmp",  "bmp\\Item.bmp",      "bmp\\Shot.bmp",   "bmp\\Word.bmp",
};

// Appends a command and returns it for the caller to fill in. kind is narrowed to BYTE and the
// time to int16_t, so larger values do not survive the cast.
cFlowCmd& AddCmd(cFlow& flow, int kind, int timeTenths) {
  cFlowCmd& c = flow.m_vecCmd.emplace_back();
  c.m_byKind = static_cast<BYTE>(kind);
  c.m_sTime = static_cast<int16_t>(timeTenths);
  return c;
}

void AddWait(cFlow& flow, int timeTenths) { AddCmd(flow, 1, timeTenths); }

// The command's time is 0; the script line goes in m_strText.
void AddRunCode(cFlow& flow, const std::string& code) { AddCmd(flow, 37, 0).m_strText = code; }

// A shot to the left or right, `shots` at once, 3 pixels a frame, spread at
// random by up to 25 degrees, gone after 12 blocks.
void AddShot(cFlow& flow, int shots, bool right) {
  // CreateEdShot must fill m_pEdShot before any of its fields are written. The angle is 90 for a
  // shot to the right and 270 for one to the left.
  cFlowCmd& c = AddCmd(flow, 11, 0);
  CreateEdShot(c.m_pEdShot);
  cEdShot& s = *c.m_pEdShot;
  s.m_byShots = static_cast<BYTE>(shots);
  s.m_nAngle = static_cast<int16_t>(right ? 90 : 270);
  s.m_bMirrorAngle = 0;
  s.m_nSpread = 25;
  s.m_nSpeed = 30;
  s.m_nGraphic = 1;
  s.m_bRange = 1;
  s.m_nRange = 24;
  s.m_byBlockPass = 1;
  s.m_nAttack = 0;
}

void AddEffect(cFlow& flow) {
  cFlowCmd& c = AddCmd(flow, 29, 0);
  // Entry 1 at the chara, full size, no wait.
  c.m_vecParam.assign(8, 0);
  c.m_vecParam[0] = 1;
  c.m_vecParam[1] = 1;
  c.m_vecParam[6] = 100;
}

void AddMessage(cFlow& flow, int index) {
  cFlowCmd& c = AddCmd(flow, 19, 0);
  // The text carries the index, so each chara's message differs: index 3 shows "busy 3".
  c.m_strText = "busy " + std::to_string(index);
  // Over the chara, for a second, without holding the game.
  c.m_vecParam.assign(18, 0);
  c.m_vecParam[0] = 1;
  c.m_vecParam[6] = 1;
  c.m_vecParam[7] = 10;
}

}  // namespace

cStageData MakeBusyStage(const BusyStageSpec& spec, const char* name) {
  const int w = spec.width, h = spec.height;
  cStageData stage = MakeTestStage(w, h, name);
  stage.m_bStageBanner = 0;
  stage.m_bStartBanner = 0;
  // The floor is row h - 1. Its block kinds cycle 1 to 7 along x: x = 0 gives 1, x = 6 gives 7,
  // and x = 7 gives 1 again.
  for (int x = 0; x < w; ++x) PlaceBlock(stage, x, h - 1, 1 + x % 7);
  if (spec.fullBlockMap) {
    // Every row above the floor is filled. Kinds run from 2 to 41 by (x + y) % 40, hit kind none
    // keeps them from blocking anything, and the layer alternates in a checkerboard.
    for (int y = 0; y < h - 1; ++y)
      for (int x = 0; x < w; ++x) {
        cBlockData& b = PlaceBlock(stage, x, y, 2 + (x + y) % 40);
        b.m_byHitKind = kBlockHitNone;
        b.m_byLayer = static_cast<BYTE>((x + y) % 2);
      }
  }

  // Drops whatever backgrounds MakeTestStage gave, so the stage holds only the ones added here.
  stage.m_vecBackground.clear();
  // Capped at the eight entries of kBackgroundPictures. A count of 0 or less leaves the stage with
  // no background.
  for (int i = 0; i < spec.backgrounds && i < 8; ++i) {
    cBackgroundData& bg = stage.m_vecBackground.emplace_back();
    bg.m_strPicture = kBackgroundPictures[i];
    // Only the last background gets plane 1, and only when there are at least two. With
    // backgrounds = 3, entry 2 is plane 1 and entries 0 and 1 are plane 0. Past 8, the last index
    // reached is 7, not backgrounds - 1, so every background stays plane 0.
    bg.m_nPlane = i == spec.backgrounds - 1 && i > 0 ? 1 : 0;
    // Factors grow with the index: X goes 0.1, 0.2 and so on, Y goes 0, 0.05 and so on. Auto
    // scroll is on for indexes 2 and 5.
    bg.m_dFactorX = 0.1 * (i + 1);
    bg.m_dFactorY = 0.05 * i;
    bg.m_bAutoScrollX = i % 3 == 2;
  }

  // The hero stands at column 2, just above the floor. It has two flows, one for the right key
  // held and one for the left.
  cCharaData& hero = PlaceHero(stage, 2, h - 2);
  t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyRight})}), kMoveDirRight, 20, 1);
  t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyLeft})}), kMoveDirLeft, 20, 1);

  // Columns spread over the stage, away from the hero's start.
  auto column = [&](int i, int n) { return 5 + (i * 7919 % (w - 6 > 1 ? w - 6 : 1)) + (n % 2); };

  // column(i, n) is 5 + (i * 7919 mod max(w - 6, 1)) + n % 2, so columns run from 5 to w - 1 when
  // w > 7. With w = 40 and i = n = 1: 7919 mod 34 is 31, giving column 37. For w of 7 or less
  // every column is 5 or 6.
  for (int i = 0; i < spec.walkers; ++i) {
    cCharaData& c = PlaceChara(stage, column(i, i), h - 2, 1 + i % 4);
    cFlow& walk = t4test::AddFlow(c, 0);
    t4test::AddStraightMove(walk, kMoveDirLeft, 5 + i % 11, 5 + i % 9);
    // Builds, for example for i = 0, "C1 = C1 + rand(1, 6)". The variable number cycles through C1
    // to C20.
    AddRunCode(walk, "C" + std::to_string(1 + i % 20) + " = C" + std::to_string(1 + i % 20) + " + rand(1, 6)");
    t4test::AddStraightMove(walk, kMoveDirRight, 5 + i % 13, 5 + i % 7);
  }
  for (int i = 0; i < spec.flyers; ++i) {
    // Flyers start on rows 1 to h - 3 in turn. The column offset of 3 moves them off the walkers'
    // columns.
    cCharaData& c = PlaceChara(stage, column(i + 3, i), 1 + i % (h - 3 > 1 ? h - 3 : 1), 1 + i % 4);
    c.m_byFlight = kFlightThrough;
    cFlow& fly = t4test::AddFlow(c, 0);
    t4test::AddStraightMove(fly, kMoveDirUp, 4 + i % 9, 8 + i % 5);
    // Each flyer writes one of S1 to S10 with a fresh random value between its up and down moves.
    AddRunCode(fly, "S" + std::to_string(1 + i % 10) + " = rand(0, 99)");
    t4test::AddStraightMove(fly, kMoveDirDown, 4 + i % 9, 8 + i % 5);
  }
  for (int i = 0; i < spec.shooters; ++i) {
    // Shooters stand on rows h - 2, h - 3 and h - 4 in turn. Even i fire to the right, odd i to
    // the left.
    cCharaData& c = PlaceChara(stage, column(i + 11, i), h - 2 - i % 3, 2);
    c.m_byFlight = kFlightThrough;
    cFlow& fire = t4test::AddFlow(c, 0);
    AddShot(fire, spec.shotsPerVolley, i % 2 == 0);
    // The wait of 1 to 3 separates volleys, so the flow does not fire on every step.
    AddWait(fire, 1 + i % 3);
  }
  for (int i = 0; i < spec.effectCharas; ++i) {
    cCharaData& c = PlaceChara(stage, column(i + 17, i), h - 3, 3);
    c.m_byFlight = kFlightThrough;
    cFlow& show = t4test::AddFlow(c, 0);
    AddEffect(show);
    AddWait(show, 4 + i % 5);
  }
  for (int i = 0; i < spec.messageCharas; ++i) {
    cCharaData& c = PlaceChara(stage, column(i + 23, i), h - 4, 4);
    c.m_byFlight = kFlightThrough;
    cFlow& say = t4test::AddFlow(c, 0);
    AddMessage(say, i);
    AddWait(say, 15 + i % 10);
  }
  // Runs last, once every block, background and chara is in place.
  stage.Normalize();
  return stage;
}

// Returns false when root cannot be entered, when the effect table has no entry 1, or when SaveAll
// fails. The working folder is process-wide, so it is put back on every path after the switch
// succeeds.
bool WriteBusyEffect(const std::string& root) {
  std::error_code ec;
  const std::filesystem::path old = std::filesystem::current_path(ec);
  // If the switch fails, nothing has been changed yet, so the function returns at once.
  std::filesystem::current_path(root, ec);
  if (ec) return false;
  // The project's databases are the defaults WriteProject wrote.
  cDatabase db;
  // Entry 1 is edited, so the table needs more than one entry.
  bool ok = db.m_vecEffect.Size() > 1;
  if (ok) {
    cEffectData& e = db.m_vecEffect.At(1);
    e.m_strFile = "bmp\\Item.bmp";
    e.m_nCellWidth = 32;
    e.m_nCellHeight = 32;
    e.m_vecFrame.clear();
    // Four frames, graphics 0 to 3, each lasting one time unit.
    for (int f = 0; f < 4; ++f) {
      cEffectFrameData& frame = e.m_vecFrame.emplace_back();
      frame.m_nGraphic = f;
      frame.m_nTime = 1;
    }
    ok = db.SaveAll("data\\database");
  }
  // The error from putting the folder back is ignored; only the database result counts.
  std::filesystem::current_path(old, ec);
  return ok;
}

}  // namespace t4test
