// tarvamo4-anglestage DIR: writes DIR/data/stg4/Angles.stg4_778 into a
// project (one tarvamo4-mkproject wrote, its default\ copied to data\): one
// screen of charas flying straight at odd angles, circling from odd start
// angles, and firing formations of shots at odd angles, clone after clone.
// Every course goes through sine, cosine and arc tangent, so two machines
// whose maths differ in one bit part within a few frames of it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "records/chara_data.h"
#include "records/ed_move.h"
#include "records/ed_shot.h"
#include "records/flow_records.h"
#include "records/kinds.h"
#include "records/record.h"
#include "records/stage_data.h"
#include "writers/flow_writer.h"
#include "writers/stage_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 20, kHeight = 15;  // one screen: every chara is active

// A straight flight `angle` degrees off the left direction, not mirrored.
void AddFlight(cFlow& flow, int angle, int speedTenths, int timeTenths) {
  cFlowCmd& c = t4test::AddCommand(flow, kCmdStraightMove, timeTenths);
  CreateEdMove(c.m_pEdMove);
  c.m_pEdMove->m_byDirection = kMoveDirLeft;
  c.m_pEdMove->m_sAngle = static_cast<int16_t>(angle);
  c.m_pEdMove->m_bMirrorAngle = 0;
  c.m_pEdMove->m_sSpeed = static_cast<int16_t>(speedTenths);
}

cStageData MakeAngleStage() {
  cStageData stage = MakeTestStage(kWidth, kHeight, "Angles");
  stage.m_bStageBanner = 0;
  stage.m_bStartBanner = 0;
  for (int x = 0; x < kWidth; ++x) PlaceBlock(stage, x, kHeight - 1, 1 + x % 7);
  PlaceHero(stage, 1, kHeight - 2);

  // Flyers: out at one odd angle, back at another, round and round.
  for (int i = 0; i < 24; ++i) {
    cCharaData& c = PlaceChara(stage, 3 + i * 7 % 16, 1 + i * 5 % 11, 1 + i % 4);
    c.m_byFlight = kFlightThrough;
    cFlow& f = c.m_vecFlow.emplace_back();
    AddFlight(f, (7 + 37 * i) % 360, 7 + i % 13, 6 + i % 7);
    AddFlight(f, (193 + 53 * i) % 360, 9 + i % 11, 6 + i % 5);
  }
  // Circlers: arcs between odd start and end angles, either way round.
  for (int i = 0; i < 8; ++i) {
    cCharaData& c = PlaceChara(stage, 4 + i * 2, 3 + i % 5, 1 + i % 4);
    c.m_byFlight = kFlightThrough;
    cFlowCmd& m = t4test::AddCommand(c.m_vecFlow.emplace_back(), kCmdCircleMove, 11 + 3 * i);
    CreateEdMove(m.m_pEdMove);
    m.m_pEdMove->m_byDirection = static_cast<BYTE>(i % 2);
    m.m_pEdMove->m_sDistance = static_cast<int16_t>(1 + i % 4);
    m.m_pEdMove->m_sAngle = static_cast<int16_t>(11 + 41 * i);
    m.m_pEdMove->m_sSlowness = static_cast<int16_t>(11 + 41 * i + 263 + i);
  }
  // Shooters: every formation, odd angles and per-clone turns, three
  // clones, each trajectory, some with a random spread.
  for (int i = 0; i < 12; ++i) {
    cCharaData& c = PlaceChara(stage, 5 + i, 2 + i % 9, 2);
    c.m_byFlight = kFlightThrough;
    cFlow& f = c.m_vecFlow.emplace_back();
    cFlowCmd& shot = t4test::AddCommand(f, kCmdShot, 0);
    CreateEdShot(shot.m_pEdShot);
    cEdShot& s = *shot.m_pEdShot;
    s.m_byShots = static_cast<BYTE>(1 + i % 3);
    s.m_byFormation = static_cast<BYTE>(i % 6);
    s.m_byCentre = static_cast<BYTE>(1 + i % 2);
    s.m_nAngle = static_cast<int16_t>((13 + 29 * i) % 360);
    s.m_nAnglePerClone = static_cast<int16_t>(17 + i);
    s.m_bMirrorAngle = 0;
    s.m_byClones = 2;
    s.m_nSpread = static_cast<int16_t>(i % 4 == 3 ? 7 : 0);
    s.m_nSpeed = static_cast<int16_t>(17 + 3 * i);
    s.m_nGraphic = 1;
    s.m_byTrajectory = static_cast<BYTE>(i % 10);
    s.m_bRange = 1;
    s.m_nRange = 30;
    s.m_byBlockPass = 1;
    s.m_nAttack = 0;
    t4test::AddCommand(f, kCmdWait, 3 + i % 4);
  }
  stage.Normalize();
  return stage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: tarvamo4-anglestage DIR\nWrites DIR/data/stg4/Angles.stg4_778 into a project.\n");
    return 2;
  }
  std::error_code ec;
  fs::create_directories(fs::path(argv[1]) / "data" / "stg4", ec);
  fs::current_path(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "tarvamo4-anglestage: cannot enter '%s'\n", argv[1]);
    return 1;
  }
  g_dwDataVersion = kRecordDataVersion;
  cStageData stage = MakeAngleStage();
  if (!stage.SaveToFile("data\\stg4\\Angles.stg4_778")) {
    std::fprintf(stderr, "tarvamo4-anglestage: could not write the stage into '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
