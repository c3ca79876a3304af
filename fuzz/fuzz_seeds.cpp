/*
 * Builds a seed corpus for every fuzz target under `dir/<target>/<seed name>`. It gets its seeds
 * three ways: it copies files from a generated test project, saves hand-built records through the
 * program's own savers at several data versions, and assembles bitmap, wave, MIDI and Ogg bytes
 * directly. WriteFuzzSeeds drives the groups in a fixed order inside one temporary folder, and
 * every seed passes through Put, which checks the target against FuzzEntries and counts the
 * writes. The savers read the global `g_dwDataVersion`, so PutVersions sets it before each save,
 * and WriteFuzzSeeds puts back the caller's version and CR setting at the end. A failure never
 * stops the run; only the first message is kept, and the result is either the seed count or -1.
 */
#include "fuzz_seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "writers/bmp_bytes.h"
#include "records/boot_data.h"
#include "records/database.h"
#include "records/option_data.h"
#include "records/palette_data.h"
#include "records/progress_data.h"
#include "records/ranking_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "records/window_data.h"
#include "records/worldmap_data.h"
#include "services/input.h"
#include "services/keyconfig.h"
#include "stage/replay_data.h"
#include "support/ogg_writer.h"
#include "writers/midi_bytes.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"
#include "support/temp_folder.h"
#include "writers/wave_bytes.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Absolute output root for the corpus; each target gets a folder under it named as its fuzz entry.
fs::path g_out;
// Counts only the seeds whose write succeeded; WriteFuzzSeeds returns this count when nothing
// failed.
int g_written = 0;
std::string g_error;  // the first failure

// Callers carry on after calling Fail, so keeping only the first message leaves the earliest cause
// visible rather than later failures that may follow from it.
void Fail(const std::string& what) {
  if (g_error.empty()) g_error = what;
}

// A target with no fuzz entry is reported rather than written, so a misspelt name cannot leave a
// folder no target reads. The error from create_directories is ignored, because a folder that was
// not made then shows up as the write failure below. Opening with trunc makes a rerun over an
// existing corpus replace seeds of the same name.
void Put(const char* target, const std::string& name, const Bytes& bytes) {
  if (!FindFuzzEntry(target)) return Fail(std::string("no target ") + target);
  fs::path dir = g_out / target;
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through write, so this one check catches both an
  // open error and a write error.
  if (!f) return Fail("cannot write " + (dir / name).string());
  ++g_written;
}

// A file that cannot be opened yields an empty vector; PutFile treats empty as a failure.
Bytes ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Copies an existing file unchanged as a seed, for example the project's own database or
// System.dat.
void PutFile(const char* target, const std::string& name, const fs::path& from) {
  Bytes b = ReadFile(from);
  if (b.empty()) return Fail("nothing in " + from.string());
  Put(target, name, b);
}

// Saves through `save` into a scratch file at each data version and keeps
// each result as a seed.
template <class Save>
void PutVersions(const char* target, const std::string& stem, const fs::path& scratch, Save save,
                 std::initializer_list<uint32_t> versions = {778, 500, 200, 150}) {
  // With the default list, stem "sets" becomes the seeds sets-v778, sets-v500, sets-v200 and
  // sets-v150.
  for (uint32_t v : versions) {
    g_dwDataVersion = v;
    // One scratch path serves every version: each save overwrites it and is read back at once,
    // before the next version saves.
    const std::string path = (scratch / (stem + ".tmp")).string();
    // A version whose save fails is skipped and the remaining versions are still tried.
    if (!save(path)) {
      Fail("cannot save " + stem + " at version " + std::to_string(v));
      continue;
    }
    Put(target, stem + "-v" + std::to_string(v), ReadFile(path));
  }
  // This resets to the program's current version rather than the caller's value; WriteFuzzSeeds
  // puts the caller's value back at the very end.
  g_dwDataVersion = kRecordDataVersion;
}

// Saves the same list unchanged at each default version through SaveRecordListFile; the lambda
// captures the list by reference, so nothing is copied per version.
template <class T>
void PutList(const char* target, const std::string& stem, const fs::path& scratch, std::vector<T> list) {
  PutVersions(target, stem, scratch, [&](const std::string& path) { return SaveRecordListFile(path, list); });
}

// --- databases -----------------------------------------------------------------

cAnimeData MakeAnime(const char* name, int frames) {
  // Frame k gets graphic 3k and time k+1, and only the last frame is locked. With frames 3 that
  // gives graphics 0, 3, 6, times 1, 2, 3, and a lock on frame 2; with frames 0 the animation is
  // left empty.
  cAnimeData a;
  a.m_strName = name;
  for (int k = 0; k < frames; ++k) {
    cAnimeFrameData& f = a.m_vecFrame.emplace_back();
    f.m_nGraphic = k * 3;
    f.m_nTime = 1 + k;
    f.m_nLock = k == frames - 1;
  }
  return a;
}

// Index i pairs targets[i] with g_DatabaseFiles[i], so this array must keep the order of that
// table, or each project file would be seeded to the wrong loader.
void Databases(const fs::path& project, const fs::path& scratch) {
  const char* targets[kDatabaseFileCount] = {"db_animeset",    "db_anime",     "db_bmp_charaexc", "db_swordtype",
                                             "db_effect",      "db_charaeffect", "db_screffect",  "db_picture",
                                             "db_sound",       "db_bgm"};
  for (int i = 0; i < kDatabaseFileCount; ++i)
    PutFile(targets[i], "project", project / "data" / "database" / g_DatabaseFiles[i].fileName);

  // Entry 0 stays default and entry 1 holds four animations of 1 to 4 frames, so the list mixes
  // empty and filled records.
  std::vector<cAnimeSetData> sets(2);
  sets[1].m_strName = "走る";
  for (int k = 0; k < 4; ++k) sets[1].m_vecAnime.push_back(MakeAnime("歩き", k + 1));
  PutList("db_animeset", "sets", scratch, sets);

  // Includes a zero-frame animation beside ones of 3 and 5 frames.
  PutList("db_anime", "frames", scratch, std::vector<cAnimeData>{MakeAnime("なし", 0), MakeAnime("A", 3), MakeAnime("B", 5)});

  std::vector<cBmpCharaExcData> bitmaps(3);
  bitmaps[1].m_strFile = "bmp\\chara\\big.bmp";
  bitmaps[1].m_bLargeCells = 1;
  bitmaps[1].m_nCellSize = 3;
  PutList("db_bmp_charaexc", "cells", scratch, bitmaps);

  std::vector<cSwordTypeData> swords(2);
  swords[1].m_strLeftImage = "bmp\\sword\\l.bmp";
  swords[1].m_strRightImage = "bmp\\sword\\r.bmp";
  for (int k = 0; k < 3; ++k) {
    cSwordFrameData& f = swords[1].m_vecFrame.emplace_back();
    f.m_nX = k * 4;
    f.m_nWidth = 16;
    f.m_nHeight = 8;
    f.m_nTime = 2;
    f.m_nPosition = k;
  }
  PutList("db_swordtype", "frames", scratch, swords);

  std::vector<cEffectData> effects(2);
  effects[1].m_strFile = "bmp\\effect\\e.bmp";
  effects[1].m_nCellWidth = 48;
  for (int k = 0; k < 4; ++k) {
    cEffectFrameData& f = effects[1].m_vecFrame.emplace_back();
    f.m_nGraphic = k;
    f.m_nTime = 1 + k % 2;
  }
  PutList("db_effect", "frames", scratch, effects);

  // Every kind once, with a time and a range.
  std::vector<cCharaEffectData> chara(18);
  // The parameters vary with the kind; kind 5, for example, gets 15, 35, 95 and 2.
  for (int k = 0; k < 18; ++k) {
    chara[static_cast<size_t>(k)].m_nKind = k;
    chara[static_cast<size_t>(k)].m_nParam[0] = 10 + k;
    chara[static_cast<size_t>(k)].m_nParam[1] = k * 7;
    chara[static_cast<size_t>(k)].m_nParam[2] = 100 - k;
    chara[static_cast<size_t>(k)].m_nParam[3] = k % 3;
  }
  PutList("db_charaeffect", "kinds", scratch, chara);
  std::vector<cScrEffectData> screen(16);
  // Kinds 0 to 15 with parameters varying per kind; parameter 3 keeps its default and parameter 4
  // is 1 for every kind.
  for (int k = 0; k < 16; ++k) {
    screen[static_cast<size_t>(k)].m_nKind = k;
    screen[static_cast<size_t>(k)].m_nParam[0] = 5 + k;
    screen[static_cast<size_t>(k)].m_nParam[1] = k * 11;
    screen[static_cast<size_t>(k)].m_nParam[2] = 64 - k;
    screen[static_cast<size_t>(k)].m_nParam[4] = 1;
  }
  PutList("db_screffect", "kinds", scratch, screen);

  // In each of these three lists the other entries stay default, so empty and filled records sit
  // side by side.
  std::vector<cPictureData> pictures(3);
  pictures[1].m_strName = "絵";
  pictures[1].m_strFile = "bmp\\picture\\p.bmp";
  PutList("db_picture", "named", scratch, pictures);
  std::vector<cSoundData> sounds(3);
  sounds[2].m_strFile = "wave\\Sound01.wav";
  PutList("db_sound", "named", scratch, sounds);
  std::vector<cBgmData> tunes(3);
  tunes[1].m_strFile = "bgm\\Title.mid";
  tunes[2].m_strFile = "bgm\\Field.ogg";
  PutList("db_bgm", "named", scratch, tunes);
}

// --- project-wide files ----------------------------------------------------------

void SystemFiles(const fs::path& project, const fs::path& scratch) {
  // The project copy sits beside the default record saved at five versions, down to 100.
  PutFile("system_dat", "project", project / "data" / "System.dat");
  PutVersions("system_dat", "default", scratch, [](const std::string& p) {
    cSystemData s;
    return s.SaveToFile(p.c_str());
  }, {500, 200, 190, 150, 100});

  PutFile("worldmap_dat", "project", project / "data" / "WorldMap.dat");
  PutVersions("worldmap_dat", "nodes", scratch, [](const std::string& p) {
    cWorldMapData map;
    map.SetSize(9, 6);
    for (size_t i = 0; i < map.m_vecCell.size(); ++i) map.m_vecCell[i] = static_cast<int>(i % 3);
    map.m_vecChip.resize(3);
    // Three nodes at (0,0), (3,1) and (6,2), each with one stage of kind 0, 1 and 2; the start at
    // (3,1) is node 1's position.
    for (int n = 0; n < 3; ++n) {
      cWorldNodeData& node = map.m_vecNode.emplace_back();
      node.m_nX = n * 3;
      node.m_nY = n;
      node.m_strName = "点";
      cWorldStageData& stage = node.m_vecStage.emplace_back();
      stage.m_strStageFile = "data\\stg4\\Stage1.stg4";
      stage.m_nKind = n % 3;
    }
    map.m_nStartX = 3;
    map.m_nStartY = 1;
    return map.SaveToFile(p.c_str());
  });

  // Option, boot and window records are saved only at version 778; of them, only Option.dat also
  // has a project copy.
  PutFile("option_dat", "project", project / "user_data" / "Option.dat");
  PutVersions("option_dat", "named", scratch, [](const std::string& p) {
    cOptionData option;
    option.m_nColorSet = 5;
    option.m_nSeVolume = 10;
    option.m_strPlayerName = "プレイヤー";
    return option.SaveToFile(p.c_str());
  }, {778});

  PutVersions("boot_dat", "noask", scratch, [](const std::string& p) {
    cBootData boot;
    boot.m_bNoAsk = 1;
    return boot.SaveToFile(p.c_str());
  }, {778});
  PutVersions("window_dat", "placed", scratch, [](const std::string& p) {
    cWindowData window;
    window.Set(120, 80, 640, 480, 0);
    return window.SaveToFile(p.c_str());
  }, {778});

  // Both key configurations go through the same scratch path, and each is read back right after
  // its save, so the second save cannot change the first seed. A failed save only leaves that seed
  // out and never calls Fail.
  KEYCONFIG keys{};
  SetDefaultKeyConfig(&keys);
  const std::string keyPath = (scratch / "KeyConfig.dat").string();
  if (SaveKeyConfig(keyPath.c_str(), &keys)) Put("keyconfig_dat", "default", ReadFile(keyPath));
  // The second configuration changes the joystick count, the use setting and three assignments
  // from the defaults.
  keys.joysticks = 2;
  keys.use = 1;
  keys.assign[4] = KEYASSIGN{0, 1, 0};
  keys.assign[5] = KEYASSIGN{1, 2, 0};
  keys.assign[0] = KEYASSIGN{0, 256, 0};
  if (SaveKeyConfig(keyPath.c_str(), &keys)) Put("keyconfig_dat", "joysticks", ReadFile(keyPath));

  PutFile("system_ini", "project", project / "System.ini");
  // Builds bytes from the text without its terminating NUL.
  auto text = [](const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); };
  // Every line has the key=value form except a comment line and a final Exit that has no line end
  // after it.
  Put("system_ini", "every-key",
      text("Direct3D=2\nWindowMode=2\nBpp=16\nVSync=1\nD3D_FontCache=1\nDD_FontCache=0\nDD_VideoStretch=1\n"
           "ShowFps=2\nFreeStage=data\\stg4\\Stage1.stg4\nEnglish=1\n// comment\nExit"));
  // Spaces around '=', CRLF line ends, a tab before a key, text after a value and an empty line,
  // all in one file.
  Put("system_ini", "blanks", text("Bpp = 16\r\n\tWindowMode=1 /window\r\n\r\nExit\r\n"));
}

// --- stages and palettes ---------------------------------------------------------

cFlow MakeFlow(int firstKind) {
  // Besides one condition and one key trigger with key 4 set, the flow gets eight commands of
  // consecutive kinds starting at firstKind; the callers pass 0, 8, 16 and 24, so kinds 0 to 31
  // each appear in some seed. Validate runs after the kind and time are set.
  cFlow flow;
  flow.m_byTrigger = 1;
  cCond& cond = flow.m_vecCond.emplace_back();
  cond.m_byKind = 1;
  cond.m_nConst = 3;
  cKeyTrigger& key = flow.m_vecKeyTrigger.emplace_back();
  key.m_vecKey.assign(cKeyTrigger::kKeyStateCount, 0);
  key.m_vecKey[4] = 1;
  for (int k = firstKind; k < firstKind + 8; ++k) {
    cFlowCmd& cmd = flow.m_vecCmd.emplace_back();
    cmd.m_byKind = static_cast<BYTE>(k);
    cmd.m_sTime = 5;
    cmd.Validate();
  }
  return flow;
}

void Stages(const fs::path& project, const fs::path& scratch) {
  // The "floor" stage comes straight from WriteTestStage; "objects" fills in the parts that helper
  // leaves empty.
  PutVersions("stage", "floor", scratch, [](const std::string& p) { return WriteTestStage(p); });
  PutVersions("stage", "objects", scratch, [](const std::string& p) {
    cStageData stage = MakeTestStage(30, 20, "もの");
    // A row of blocks along the bottom line y = 19, with kinds cycling 1, 2, 3, 4; the hero and
    // enemy stand on it at y = 18.
    for (int x = 0; x < 30; ++x) PlaceBlock(stage, x, 19, 1 + x % 4);
    PlaceHero(stage, 2, 18).m_vecFlow.push_back(MakeFlow(0));
    cCharaData& enemy = PlaceChara(stage, 10, 18, 3);
    enemy.m_vecFlow.push_back(MakeFlow(8));
    enemy.m_vecFlow.push_back(MakeFlow(16));
    enemy.m_nCarryItem = 0;
    PlaceItem(stage, 12, 17, 2).m_vecCmd.emplace_back().m_byCategory = 1;
    // Palette entries inheriting from the stage's own palette and the common one.
    stage.m_vecPaletteChara.resize(3);
    stage.m_vecPaletteChara[2].m_byInheritSource = 2;
    stage.m_vecPaletteChara[2].m_sInheritIndex = 1;
    stage.m_vecPaletteChara[2].m_vecInheritFlag.assign(cCharaData::kInheritGroupCount, 1);
    stage.m_vecPaletteBlock.resize(3);
    stage.m_vecPaletteBlock[2].m_byInheritSource = 1;
    stage.m_vecPaletteBlock[2].m_sInheritIndex = 1;
    stage.m_vecPaletteItem.resize(2);
    stage.m_vecBackground.resize(2);
    stage.m_vecBackground[1].m_strPicture = "bmp\\back\\sky.bmp";
    stage.m_vecStageString.resize(3);
    stage.m_vecStageString[1].m_strName = "鍵";
    stage.m_bTimeLimit = 1;
    stage.m_nHitLevel = 15;
    return WriteStage(p, stage);
  });

  PutFile("common_palette", "project", project / "data" / "CommonPalette.cplt4");
  PutVersions("common_palette", "entries", scratch, [](const std::string& p) {
    cPaletteData palette;
    palette.m_vecBlock.resize(3);
    palette.m_vecChara.resize(3);
    palette.m_vecChara[1].m_vecFlow.push_back(MakeFlow(24));
    palette.m_vecChara[2].m_byInheritSource = 1;
    palette.m_vecChara[2].m_sInheritIndex = 1;
    palette.m_vecChara[2].m_vecInheritFlag.assign(cCharaData::kInheritGroupCount, 1);
    palette.m_vecItem.resize(3);
    palette.m_vecItem[2].m_vecCmd.emplace_back().m_byCategory = 1;
    return WriteCommonPalette(palette, p);
  });
}

// --- the player's files: story slots, rankings, replays ----------------------------

// A run with something in every part of the record: a keyed stage, a best
// score, flags and variables, two carried heroes (one with a flow).
cProgressData MakeRun() {
  // Built the same way on each call, so every saved version and every replay starts from an
  // identical record.
  cProgressData p;
  p.m_bCarryStored = 1;
  p.m_nMapX = 12;
  p.m_nMapY = 7;
  p.m_nMapStage = 1;
  p.m_nWorld = 2;
  p.SetStageFile("data\\stg4\\town.stg4_002", 1, 5, 6);
  p.m_nStageNo = 9;
  p.m_nLives = 4;
  p.m_nScore = 4321;
  p.m_nSaveSlot = 6;  // a slot other than the one the fuzz entry loads from
  p.m_nChallengeOpen = 3;
  p.m_strRankingName = "なまえ";
  p.m_vecCarryFlag.Fill(1);
  p.m_vecCharaSave.resize(2);
  p.m_vecCharaSave[0].m_Chara.m_vecFlow.push_back(MakeFlow(0));
  p.m_vecCharaSave[1].m_nCarry23 = 5;
  p.m_vecWorldFlag[9] = 1;
  p.m_vecVar[1000] = -77;
  // The first best score is keyed by the record's own ranking key, and the second by an explicit
  // stage key.
  p.UpdateBestScore("data\\stg4\\town.", p.m_strRankingKey, 1, 5, 6, 900);
  p.UpdateBestScore("data\\stg4\\cave.", "data\\stg4\\cave.", 0, 0, 0, 120);
  return p;
}

cInput MakeInput(uint16_t dir, uint16_t buttons) {
  cInput in;
  in.m_wDir = dir;
  in.m_wButton = buttons;
  return in;
}

void PlayerFiles(const fs::path& scratch) {
  // Before 754 the variables were 1000, before 501 no carry marks, before
  // 759 no best-score keys, and so on down the gates.
  PutVersions("story_slot", "run", scratch, [](const std::string& p) {
    // The versions sit just below the gates named above: 758 is under 759, 724 under 754, and 500
    // under 501.
    cProgressData run = MakeRun();
    return run.SaveToFile(p.c_str());
  }, {778, 758, 724, 500, 190, 160});
  PutVersions("story_slot", "new", scratch, [](const std::string& p) {
    // A default, empty record, saved at the current version only.
    cProgressData run;
    return run.SaveToFile(p.c_str());
  }, {778});
  // The challenge file holds the same record.
  PutVersions("challenge", "run", scratch, [](const std::string& p) {
    cProgressData run = MakeRun();
    // Four challenge entries, of which only entry 1 is filled.
    run.m_vecChallenge.resize(4);
    run.m_vecChallenge[1].m_nFirst = 1;
    run.m_vecChallenge[1].m_nSecond = 5000;
    return run.SaveToFile(p.c_str());
  }, {778, 500});

  // Lists 3 and 4 changed their order with 181; a short file is fitted.
  PutVersions("ranking", "places", scratch, [](const std::string& p) {
    // Six inserts per list with score 100*i + k, so list 2, for example, receives 2, 102, 202,
    // 302, 402 and 502.
    cRankingData ranking;
    ranking.SetDefault();
    for (int k = 0; k < kRankingKindCount; ++k)
      for (int i = 0; i < 6; ++i) ranking.m_vecList[static_cast<size_t>(k)].Insert("名前", 100 * i + k);
    return ranking.SaveToFile(p.c_str());
  }, {778, 180});
  PutVersions("ranking", "short", scratch, [](const std::string& p) {
    cRankingData ranking;
    // Only three lists, with list 1 sized to four entries before one more is inserted.
    ranking.m_vecList.resize(3);
    ranking.m_vecList[1].m_vecEntry.resize(4);
    ranking.m_vecList[1].Insert("abc", 7);
    return ranking.SaveToFile(p.c_str());
  }, {778});

  // A stage as played with its start copy, 40 frames of input and the
  // progress, laid out as each version's program wrote it: before 173 the
  // stage part ends without its marker and the file after the record.
  cStageData stage = MakeTestStage(24, 15, "played");
  // A floor along y = 14 across the full width of 24, with the hero, an enemy and an item placed
  // above it.
  for (int x = 0; x < 24; ++x) PlaceBlock(stage, x, 14);
  PlaceHero(stage, 2, 13).m_vecFlow.push_back(MakeFlow(0));
  PlaceChara(stage, 9, 13, 3);
  PlaceItem(stage, 5, 12);
  stage.m_nTimeLimit = 300;
  stage.Normalize();
  cStageData start;
  // The start copy takes the settings, including the time limit of 300, before the played stage
  // drops to 17, so the two differ.
  start.CopySettingsFrom(stage);
  stage.m_nTimeLimit = 17;
  cReplayData replay;
  for (int f = 0; f < 40; ++f)
    replay.RecordFrame(MakeInput(static_cast<uint16_t>(f < 25 ? 2 : f % 3), static_cast<uint16_t>(f >= 30 ? 1 : 0)));
  replay.m_nSeed = 123456;
  constexpr uint32_t kProgressFrom = 173;
  // Fresh copies on every pass mean each version writes from the same stage, start copy, replay
  // and run.
  for (uint32_t v : {778u, 500u, 173u, 172u, 150u}) {
    g_dwDataVersion = v;
    cStageData body(stage), settings(start);
    cReplayData record(replay);
    cProgressData progress = MakeRun();
    cRecordWriter head;
    head.WriteHeader();
    body.SaveForReplay(head, settings);
    Bytes bytes = head.Data();
    // Below 173 the last 4 bytes of the stage part are cut off, which is its end marker per the
    // comment above, and no progress record is appended after the replay.
    if (v < kProgressFrom) bytes.resize(bytes.size() - 4);
    cRecordWriter tail;
    record.Save(tail);
    if (v >= kProgressFrom) progress.Save(tail);
    bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
    Put("replay", "attempt-v" + std::to_string(v), bytes);
  }
  g_dwDataVersion = kRecordDataVersion;
}

// --- bitmaps, waves, tunes -------------------------------------------------------

void Bitmaps() {
  using bmptest::Spec;
  // Pixel (x, y) gets (x + y*w) * scale, so every pixel differs; for 4 by 3 at scale 1 the values
  // run 0 to 11.
  auto rows = [](int w, int h, uint32_t scale) {
    std::vector<std::vector<uint32_t>> r(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) r[static_cast<size_t>(y)].push_back(static_cast<uint32_t>(x + y * w) * scale);
    return r;
  };
  Spec s;
  s.width = 4, s.height = 3, s.bitCount = 8, s.clrUsed = 4, s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  s.rows = rows(4, 3, 1);
  for (auto& row : s.rows)
    for (uint32_t& v : row) v %= 6;  // two indices past the table
  Put("bmp", "8bit", bmptest::Build(s));

  Spec one;
  one.width = 9, one.height = 2, one.bitCount = 1, one.palette = {0x000000, 0xFFFFFF};
  one.rows = rows(9, 2, 1);
  // Keeps one bit per pixel, alternating 0 and 1 along each row.
  for (auto& row : one.rows)
    for (uint32_t& v : row) v &= 1;
  Put("bmp", "1bit", bmptest::Build(one));

  Spec four;
  four.width = 5, four.height = 3, four.bitCount = 4, four.clrUsed = 3, four.palette = {0x102030, 0x405060, 0x708090};
  four.rows = rows(5, 3, 1);
  // The values 0 to 14 go well past the three colours the palette holds.
  Put("bmp", "4bit", bmptest::Build(four));

  Spec rgb;
  // A negative height marks a top-down bitmap; the same pixels are then reused below at 32 bits
  // with a positive height.
  rgb.width = 3, rgb.height = -2, rgb.bitCount = 24, rgb.rows = rows(3, 2, 0x010203);
  Put("bmp", "24bit-topdown", bmptest::Build(rgb));
  rgb.bitCount = 32, rgb.height = 2;
  Put("bmp", "32bit", bmptest::Build(rgb));

  Spec hi;
  hi.width = 3, hi.height = 2, hi.bitCount = 16, hi.rows = rows(3, 2, 0x0421);
  Put("bmp", "16bit", bmptest::Build(hi));
  // Compression 3 stores explicit bit masks, here the 5-6-5 layout of red, green and blue.
  hi.compression = 3, hi.masks = {0xF800, 0x07E0, 0x001F};
  Put("bmp", "16bit-fields", bmptest::Build(hi));
  Spec fields;
  fields.width = 2, fields.height = 2, fields.bitCount = 32, fields.compression = 3;
  // Three 10-bit masks that fill 30 of the 32 bits.
  fields.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  fields.rows = rows(2, 2, 0x00100401);
  Put("bmp", "32bit-fields", bmptest::Build(fields));

  // Run-length data: a run, a literal run, a delta, line ends, the picture end.
  Spec rle8;
  rle8.width = 6, rle8.height = 4, rle8.bitCount = 8, rle8.compression = 1, rle8.clrUsed = 3;
  rle8.palette = {0, 0xFFFFFF, 0xFF00FF};
  rle8.raw = {3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 2, 1, 1, 4, 2, 0, 0, 0, 1};
  Put("bmp", "rle8", bmptest::Build(rle8));
  Spec rle4 = rle8;
  rle4.bitCount = 4, rle4.compression = 2;
  rle4.raw = {5, 0x12, 0, 0, 0, 4, 0x21, 0x10, 0, 2, 1, 1, 3, 0x22, 0, 1};
  Put("bmp", "rle4", bmptest::Build(rle4));

  // The old core header: 16-bit sizes and 3-byte colours.
  Bytes core{'B', 'M'};
  bmptest::Put32(core, 0);
  bmptest::Put32(core, 0);
  // The pixel offset 32 is the 14-byte file header, the 12-byte core header and two 3-byte palette
  // colours. The fields after it are width 2, height 2, one plane and 1 bit per pixel, followed by
  // two 4-byte rows.
  bmptest::Put32(core, 14 + 12 + 6);
  bmptest::Put32(core, 12);
  bmptest::Put16(core, 2);
  bmptest::Put16(core, 2);
  bmptest::Put16(core, 1);
  bmptest::Put16(core, 1);
  core.insert(core.end(), {0, 0, 0, 255, 255, 255});
  core.insert(core.end(), {0x40, 0, 0, 0, 0x80, 0, 0, 0});
  Put("bmp", "core-header", core);

  // A version-5 header with its masks inside.
  Bytes v5{'B', 'M'};
  bmptest::Put32(v5, 0);
  bmptest::Put32(v5, 0);
  // The pixel offset 138 is the file header plus the full 124-byte header; width 2, height 1, 32
  // bits and compression 3 follow.
  bmptest::Put32(v5, 14 + 124);
  bmptest::Put32(v5, 124);
  bmptest::Put32(v5, 2);
  bmptest::Put32(v5, 1);
  bmptest::Put16(v5, 1);
  bmptest::Put16(v5, 32);
  bmptest::Put32(v5, 3);
  // The header is padded to its first 40 bytes so the four masks land where the format puts them,
  // then padded to 124 before the two pixels.
  v5.resize(14 + 40, 0);
  for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) bmptest::Put32(v5, m);
  v5.resize(14 + 124, 0);
  for (uint32_t p : {0x11223344u, 0x55667788u}) bmptest::Put32(v5, p);
  Put("bmp", "v5-header", v5);
}

void Waves() {
  using namespace wave_test;
  Bytes eight(9);
  // Nine unsigned 8-bit samples running 128, 138, up to 208.
  for (size_t i = 0; i < eight.size(); ++i) eight[i] = static_cast<uint8_t>(128 + 10 * i);
  Put("wav", "8bit-mono", Riff({Fmt(1, 1, 22050, 8), Chunk("data", eight)}));
  Put("wav", "16bit-stereo-list",
      Riff({Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}), Fmt(1, 2, 44100, 16),
            Chunk("data", Samples16({0, 1000, -1000, 32767, -32768, 5}))}));
  Put("wav", "fmt18", Riff({Fmt(1, 1, 8000, 16, 18), Chunk("data", Samples16({1, 2, 3, 4}))}));
  Put("wav", "cut-short", Riff({Fmt(1, 2, 11025, 8), Chunk("data", eight, 64)}));
}

void Tunes() {
  using namespace music_test;
  // A quick tempo (50 ms a quarter note): each tune and its looped pass fit
  // in the second the fuzz entry plays.
  const Bytes tempo = Ev(0, {0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50});
  // Program change, a note on, a second note that relies on running status, a note off, a
  // controller and a pitch bend.
  const Bytes notes = Ev(0, {0xC0, 5}) + Ev(0, {0x90, 60, 100}) + Ev(96, {62, 90}) + Ev(96, {0x80, 60, 0}) +
                      Ev(0, {0xB0, 7, 100}) + Ev(48, {0xE0, 0, 64});
  Put("midi", "format0", Header(0, 1, 96) + Track(tempo + notes + EndOfTrack(10)));
  // A system-exclusive event and a text meta event, placed in the second track of the format-1
  // tune.
  const Bytes sysex = Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + Ev(0, {0xFF, 0x01, 0x02, 'h', 'i'});
  Put("midi", "format1",
      Header(1, 3, 480) + Track(tempo + EndOfTrack()) + Track(sysex + notes + EndOfTrack(4)) +
          Track(Ev(30, {0xF7, 0x02, 0x01, 0x02}) + Ev(0, {0xA0, 60, 10}) + EndOfTrack()));
  // A track without its end event, the chunk's length right.
  Put("midi", "no-end", Header(0, 1, 120) + Track(tempo + notes));
}

// Short tones as the encoder writes them: at the mixer's rate, through the
// resampler, and with more channels than the two the mixer takes.
void OggTunes(const fs::path& scratch) {
  // Most tones last a tenth of a second (4410 frames at 44100, 800 at 8000); the four-channel one
  // at 48000 lasts 50 ms.
  struct Tone {
    const char* name;
    int rate, channels, frames;
  } tones[] = {{"stereo-44100", 44100, 2, 4410}, {"mono-22050", 22050, 1, 2205}, {"three-8000", 8000, 3, 800},
               {"four-48000", 48000, 4, 2400}};
  for (const Tone& t : tones) {
    const fs::path file = scratch / (std::string(t.name) + ".ogg");
    // A tone the encoder cannot write is reported and skipped, and the others are still tried.
    if (!music_test::WriteOggTone(file.string(), t.rate, t.channels, t.frames)) {
      Fail(std::string("cannot encode ") + t.name);
      continue;
    }
    PutFile("ogg", t.name, file);
  }
}

}  // namespace

int WriteFuzzSeeds(const std::string& dir, std::string* error) {
  // Resets the shared state so repeated calls count and report each run on its own.
  g_out = fs::absolute(dir);
  g_written = 0;
  g_error.clear();
  // PrepareFuzzLoaders sets both globals, so the caller's values are kept here and restored before
  // returning.
  const uint32_t version = g_dwDataVersion;
  const int deleteCR = g_bDeleteCR;
  PrepareFuzzLoaders();
  t4test::TempFolder work;
  if (work.ok()) {
    const fs::path project = fs::path(work.path()) / "project";
    const fs::path scratch = fs::path(work.path()) / "scratch";
    fs::create_directories(scratch);
    // Even when the project is not written, the groups still run; the project files PutFile then
    // cannot read are reported there too.
    if (!WriteProject(project.string())) Fail("the test project could not be written");
    Databases(project, scratch);
    SystemFiles(project, scratch);
    Stages(project, scratch);
    PlayerFiles(scratch);
    Bitmaps();
    Waves();
    Tunes();
    // Ogg seeds need the encoder, which a build may lack.
    const bool ogg = music_test::CanWriteOgg();
    if (ogg) OggTunes(scratch);
    // Every entry needs a seed folder; only Ogg is exempt, and only when the encoder is absent. A
    // folder left in `dir` by an earlier run also passes this check.
    for (const FuzzEntry& e : FuzzEntries())
      if (!fs::is_directory(g_out / e.name) && (ogg || std::string_view(e.name) != "ogg"))
        Fail(std::string("no seed for ") + e.name);
  } else {
    Fail("no scratch folder");
  }
  g_dwDataVersion = version;
  g_bDeleteCR = deleteCR;
  if (error) *error = g_error;
  // Returns -1 on any failure, even when some seeds were written; the message goes to `error` when
  // it is given.
  return g_error.empty() ? g_written : -1;
}
