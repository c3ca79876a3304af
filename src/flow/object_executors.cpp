// Commands that act on objects of the stage in one call: the warp, the
// target setting, the vanish and the item get.
#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

#include "flow/cmd_executors.h"
#include "records/ed_move.h"
#include "records/flow_records.h"
#include "objects/chara.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/move_toward.h"
#include "objects/shot.h"
#include "records/palette_data.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/log.h"
#include "stage/game_scene.h"

namespace {

// Commands find a child by a back-reference in this slot, and find a chara's own shots by a shot
// link of this kind.
constexpr int kChildLink = 4;  // the back-reference a summoned child leaves on its parent
// Bounds how deep KillChildren recurses; children nested 1000 levels down or deeper are left
// alive.
constexpr int kMaxChildDepth = 1000;
// How deeply ExecGetItem may nest item command lists before the whole nest is stopped.
constexpr int kMaxItemGetDepth = 32;

// The first entry of Player, or null when there is none; ExecGetItem then does nothing and
// ExecSetTarget treats it as no target found.
cCharaBase* Hero() { return Player.empty() ? nullptr : &Player[0]; }

cCharaBase* LinkSlot(const cCharaBase& chara, int slot) {
  // Only slots 0 to 3 that the link vector actually holds are read; anything else gives null,
  // which ExecWarp and ExecSetTarget treat as an empty slot.
  if (slot < 0 || slot > 3 || static_cast<size_t>(slot) >= chara.m_vecLink.size()) return nullptr;
  return chara.m_vecLink[static_cast<size_t>(slot)];
}

// --- warp --------------------------------------------------------------------

void ShiftX(cCharaBase& c, double dx) {
  // Every position change goes through OnMovedX or OnMovedY so that whatever the chara derives
  // from its position follows along.
  c.m_dX += dx;
  c.OnMovedX();
}

void ShiftY(cCharaBase& c, double dy) {
  c.m_dY += dy;
  c.OnMovedY();
}

void MoveByDir(cCharaBase& c, int dir, double d) {
  // A diagonal step moves d/√2 on each axis so that the straight-line length is still d; for
  // example, d = 32 gives about 22.63 per axis. A direction not listed moves nothing.
  const double k = d / std::sqrt(2.0);
  switch (dir) {
    case kMoveDirLeft: ShiftX(c, -d); break;
    case kMoveDirRight: ShiftX(c, d); break;
    case kMoveDirUp: ShiftY(c, -d); break;
    case kMoveDirDown: ShiftY(c, d); break;
    case kMoveDirUpLeft: ShiftX(c, -k); ShiftY(c, -k); break;
    case kMoveDirDownLeft: ShiftX(c, -k); ShiftY(c, k); break;
    case kMoveDirUpRight: ShiftX(c, k); ShiftY(c, -k); break;
    case kMoveDirDownRight: ShiftX(c, k); ShiftY(c, k); break;
    default: break;
  }
}

// The flying argument of the direction: every direction counts, unless the
// project keeps the older rule that reads the chara's own flying flag.
int WarpFlying(const cCharaBase& c) { return g_SystemData.m_bCompat721 ? c.m_bNoGravity : 1; }

// --- vanish ------------------------------------------------------------------

void Kill(cCharaBase* victim, const cCharaBase* runner) {
  // Team 0 loses its life and team 1 is flagged to vanish; a chara of any other team is untouched,
  // yet the hero death check below is still raised.
  if (victim->m_nTeam == 0) victim->m_nLife = 0;
  else if (victim->m_nTeam == 1) victim->m_bVanish = 1;
  // Killing anyone but the runner itself asks the scene to check the hero's death.
  if (victim != runner) GameScene().m_bHeroDeathCheck = 1;
}

// Removes the shot from the stage; an owner whose shot list named it forgets
// it once it is gone.
void RemoveShotOf(cShot* shot, cCharaBase* owner) {
  cGameScene& scene = GameScene();
  // Read before RemoveShot is called; while a shot walk is in progress (depth > 0), the owner's
  // shot links are not pruned.
  const bool onlyMarked = scene.m_ShotWalk.nDepth > 0;
  scene.RemoveShot(shot);
  if (!onlyMarked && owner)
    std::erase_if(owner->m_vecShotLink, [shot](const SHOTLINK& l) { return l.pShot == shot; });
}

void RemoveOwnShots(cCharaBase* chara) {
  // The shots are gathered first because RemoveShotOf erases entries from m_vecShotLink, and
  // erasing would break a loop over that same vector.
  std::vector<cShot*> shots;
  for (const SHOTLINK& l : chara->m_vecShotLink)
    if (l.nKind == kChildLink && l.pShot && l.pShot->m_bActive) shots.push_back(l.pShot);
  for (cShot* s : shots) RemoveShotOf(s, chara);
}

// Returns a copy, so that killing the children cannot disturb the back-reference vector that the
// caller is looping over.
std::vector<cCharaBase*> ActiveChildren(const cCharaBase* chara) {
  std::vector<cCharaBase*> children;
  for (const LINKPAIR& ref : chara->m_vecBackRef)
    if (ref.nSlot == kChildLink && ref.pChara && ref.pChara->m_bActive) children.push_back(ref.pChara);
  return children;
}

// Depth first, the deeper ones killed first; with `shots` each child's own
// shots go before its children.
void KillChildren(cCharaBase* chara, const cCharaBase* runner, bool shots, int depth) {
  // The depth cap stops the recursion even if back-references form a long or looping chain.
  if (depth >= kMaxChildDepth) return;
  for (cCharaBase* child : ActiveChildren(chara)) {
    if (shots) RemoveOwnShots(child);
    KillChildren(child, runner, shots, depth + 1);
    // The kill comes after the recursion, so grandchildren die before their parent and the runner
    // itself is never killed here.
    Kill(child, runner);
  }
}

// --- target ------------------------------------------------------------------

CHARAFILTER TargetFilter(const cFlowCmd& cmd, const cCharaBase& chara) {
  // Parameters 5 to 14 fill the filter; the id that may be excluded is always the runner's own.
  CHARAFILTER f;
  f.bExcludeId = cmd.Param(5);
  f.nExcludeId = chara.m_nId;
  f.bSkipInvincible1 = cmd.Param(6);
  f.bSkipInvincible2 = cmd.Param(7);
  f.bSkipNoContact = cmd.Param(8);
  f.bTeam = cmd.Param(9);
  f.nTeam = cmd.Param(10);
  f.bVariable = cmd.Param(11);
  f.nVarIndex = cmd.Param(12);
  f.nValue = cmd.Param(13);
  f.nRelation = cmd.Param(14);
  return f;
}

cCharaBase* FindNearestTarget(const cCharaBase& chara, const cFlowCmd& cmd, const CHARAFILTER& f) {
  cGameScene& scene = GameScene();
  // Distances are measured from the runner's aim point, not from its position.
  const double x = AimX(chara), y = AimY(chara);
  const int mode = cmd.Param(4);
  // With Param(3) zero, only the team that Param(2) names is searched, and an unknown team gives
  // null. Otherwise each team's nearest chara is found, and the nearest of those winners is picked
  // with the same mode and filter.
  if (!cmd.Param(3)) {
    std::list<cCharaBase*>* team = scene.TeamCharas(cmd.Param(2));
    return team ? FindNearestChara(x, y, *team, mode, f) : nullptr;
  }
  std::list<cCharaBase*> winners;
  for (std::list<cCharaBase*>& team : scene.m_vecTeamChara)
    if (cCharaBase* c = FindNearestChara(x, y, team, mode, f)) winners.push_back(c);
  return FindNearestChara(x, y, winners, mode, f);
}

// Across all teams, the first match in team order wins, not the nearest.
cCharaBase* FindTargetById(const cFlowCmd& cmd, const CHARAFILTER& f) {
  cGameScene& scene = GameScene();
  if (!cmd.Param(3)) {
    std::list<cCharaBase*>* team = scene.TeamCharas(cmd.Param(2));
    return team ? FindCharaInList(*team, f) : nullptr;
  }
  for (std::list<cCharaBase*>& team : scene.m_vecTeamChara)
    if (cCharaBase* c = FindCharaInList(team, f)) return c;
  return nullptr;
}

cCharaBase* FindChildTarget(const cCharaBase& chara, const CHARAFILTER& f) {
  // Walks from the newest back-reference to the oldest, so the most recent child that passes the
  // filter is chosen.
  for (auto it = chara.m_vecBackRef.rbegin(); it != chara.m_vecBackRef.rend(); ++it)
    if (it->nSlot == kChildLink && it->pChara && PassesCharaFilter(*it->pChara, f)) return it->pChara;
  return nullptr;
}

// Returns the newest child with no filter and no check that it is active; a null pointer stored
// there comes back as null.
cCharaBase* LastChild(const cCharaBase& chara) {
  for (auto it = chara.m_vecBackRef.rbegin(); it != chara.m_vecBackRef.rend(); ++it)
    if (it->nSlot == kChildLink) return it->pChara;
  return nullptr;
}

// --- item get ----------------------------------------------------------------

// Item lists that get items nest; an item that gets itself would never end.
int g_nItemGetDepth = 0;
// Set when the nest limit is hit and cleared only when the outermost item get returns, so gets
// still pending inside the nest are skipped.
bool g_bItemGetStopped = false;

}  // namespace

// Moves the chara in one step, either along a direction from its own place or from the anchor in
// link slot mode−1, or to an offset in mode 5. The warp is undone completely if the new place is
// out of bounds or blocked.
int ExecWarp(cCharaBase* chara, cFlowCmd* cmd) {
  const cEdMove* mv = cmd->m_pEdMove.get();
  // A command without a move record does nothing.
  if (!mv) return 0;
  const int mode = mv->m_byMode;
  // From an empty target slot nothing at all happens.
  const cCharaBase* anchor = mode >= 1 && mode <= 4 ? LinkSlot(*chara, mode - 1) : nullptr;
  // Modes 1 to 4 need a filled link slot; checking here returns before any move request is
  // cleared.
  if (mode >= 1 && mode <= 4 && !anchor) return 0;
  chara->ClearMoveRequests();
  // Position, edges and cells are saved so that a rejected warp can restore every one of them
  // exactly.
  const double oldX = chara->m_dX, oldY = chara->m_dY, oldRight = chara->m_dRight, oldBottom = chara->m_dBottom;
  const int oldL = chara->m_nCellL, oldT = chara->m_nCellT, oldR = chara->m_nCellR, oldB = chara->m_nCellB;
  // Distance in units of 16; for example, distance 2, 1 per clone and a clone value of 3 give (1·3
  // + 2)·16 = 80.
  const double d = (mv->m_sDistancePerClone * chara->m_nCloneValue + mv->m_sDistance) * 16.0;
  if (mode == 0) {
    MoveByDir(*chara, chara->ResolveMoveDir(mv->m_byDirection, 1, WarpFlying(*chara)), d);
  } else if (anchor) {
    // Image centre onto the anchor's image centre.
    chara->m_dX = anchor->m_dX - anchor->m_nImgOffX + anchor->m_nImgW / 2 + chara->m_nImgOffX - chara->m_nImgW / 2;
    chara->OnMovedX();
    chara->m_dY = anchor->m_dY - anchor->m_nImgOffY + anchor->m_nImgH / 2 + chara->m_nImgOffY - chara->m_nImgH / 2;
    chara->OnMovedY();
    // After the chara is centred, the direction is resolved with the anchor's flying rule, not the
    // chara's.
    MoveByDir(*chara, chara->ResolveMoveDir(mv->m_byDirection, 1, WarpFlying(*anchor)), d);
  } else if (mode == 5) {
    // 32 dots to a block; for example, 2 blocks and 5 dots give 69.
    double ox = mv->m_sTargetXBlocks * 32 + mv->m_sTargetXDots;
    double oy = mv->m_sTargetYBlocks * 32 + mv->m_sTargetYDots;
    // The mirror follows the way the chara faces now.
    if (chara->m_bRight) {
      if (mv->m_bFlipX) ox = -ox;
      if (mv->m_bFlipY) oy = -oy;
    }
    // Base 0 shifts by the offset from the current place, base 1 puts the chara on absolute cells
    // plus unmirrored dots, and base 2 places it relative to the scroll position.
    switch (mv->m_byCoordBase) {
      case 0:
        ShiftX(*chara, ox);
        ShiftY(*chara, oy);
        break;
      case 1:
        chara->PlaceAtCellX(mv->m_sTargetXBlocks);
        chara->PlaceAtCellY(mv->m_sTargetYBlocks);
        ShiftX(*chara, mv->m_sTargetXDots);
        ShiftY(*chara, mv->m_sTargetYDots);
        break;
      case 2:
        chara->m_dX = chara->m_nImgOffX + GameScene().m_ScrollX.m_dPos + ox;
        chara->OnMovedX();
        chara->m_dY = chara->m_nImgOffY + GameScene().m_ScrollY.m_dPos + oy;
        chara->OnMovedY();
        break;
      default: break;
    }
  }

  // The screen rectangle must be current before the bounds test and before base 2 pins it below.
  chara->UpdateScreenRect();
  // A rejected warp leaves the chara where it was, but its move requests stay cleared.
  if (!chara->IsInsideBounds(0) || GameScene().IsBlockedAt(chara)) {
    chara->m_dX = oldX;
    chara->m_dY = oldY;
    chara->m_dRight = oldRight;
    chara->m_dBottom = oldBottom;
    chara->m_nCellL = oldL;
    chara->m_nCellT = oldT;
    chara->m_nCellR = oldR;
    chara->m_nCellB = oldB;
    // The moved hooks run again so that derived state follows the restored position.
    chara->OnMovedY();
    chara->OnMovedX();
    chara->UpdateScreenRect();
    return 0;
  }
  // A vertical step asked for before the warp would carry a walker off
  // the place it was put.
  if (!chara->m_bNoGravity) chara->m_dVY = 0.0;
  // A screen-based warp pins the chara to its new screen corner on both axes.
  if (mode == 5 && mv->m_byCoordBase == 2) {
    chara->m_bFixedScreenX = chara->m_bFixedScreenY = 1;
    chara->m_nFixedScreenX = chara->m_rcScreen.left;
    chara->m_nFixedScreenY = chara->m_rcScreen.top;
  }
  return 0;
}

// Param(1) picks whom to find, Param(0) the link slot to store the result in, and Param(15) what
// to do when nothing is found.
int ExecSetTarget(cCharaBase* chara, cFlowCmd* cmd) {
  const CHARAFILTER filter = TargetFilter(*cmd, *chara);
  cCharaBase* found = nullptr;
  switch (const int whom = cmd->Param(1)) {
    case 0: found = Hero(); break;
    case 1: found = chara; break;
    case 2: found = FindNearestTarget(*chara, *cmd, filter); break;
    case 3: found = FindTargetById(*cmd, filter); break;
    case 4: found = chara->m_pParent; break;
    case 5: found = LastChild(*chara); break;
    case 6: found = FindChildTarget(*chara, filter); break;
    case 7:
    case 8:
    case 9:
    // Cases 7 to 10 copy link slots 0 to 3.
    case 10: found = LinkSlot(*chara, whom - 7); break;
    default: break;
  }
  const int ifNone = cmd->Param(15);
  // Any value other than 0 or 1 stores nothing, even when a target was found.
  if (ifNone != 0 && ifNone != 1) return 0;
  const int slot = cmd->Param(0);
  // With 1, a failed search keeps the old link; with 0, it clears the link.
  if (found) chara->SetTargetLink(slot, found);
  else if (ifNone == 0) chara->SetTargetLink(slot, nullptr);
  return 0;
}

int ExecVanish(cCharaBase* chara, cFlowCmd* cmd) {
  // Param(2) equal to 1 reaches the whole stage; any other value reaches only what is on screen.
  const int what = cmd->Param(0), team = cmd->Param(1);
  const bool everywhere = cmd->Param(2) == 1;
  switch (what) {
    // Kills every active chara of the team except through Kill's team rule; the runner may be
    // among them.
    case 0: {
      std::list<cCharaBase*>* list = GameScene().TeamCharas(team);
      if (!list) break;
      for (cCharaBase* c : *list)
        if (c && c->m_bActive && (everywhere || c->m_bOnScreen)) Kill(c, chara);
      break;
    }
    case 1: {
      std::list<cShot*>* list = GameScene().TeamShots(team);
      if (!list) break;
      // Removing takes shots out of the list being read.
      std::vector<cShot*> shots;
      // Matching shots are copied out first because removing them changes the list being read.
      for (cShot* s : *list)
        if (s && s->m_bActive && (everywhere || s->IsOnScreen())) shots.push_back(s);
      // No owner is passed, so owners' shot links are not pruned here.
      for (cShot* s : shots) RemoveShotOf(s, nullptr);
      break;
    }
    // The runner's children go, but all shots stay.
    case 2: KillChildren(chara, chara, false, 0); break;
    case 3: RemoveOwnShots(chara); break;
    // The runner's own shots go first, then its children together with their shots.
    case 4:
      RemoveOwnShots(chara);
      KillChildren(chara, chara, true, 0);
      break;
    // Like case 4, except that the runner keeps its own shots.
    case 5: KillChildren(chara, chara, true, 0); break;
    default: break;
  }
  return 0;
}

// Runs the command list of one palette item on the hero; palette 0 is the common palette and any
// other value is the stage palette.
int ExecGetItem(cCharaBase*, cFlowCmd* cmd) {
  const int palette = cmd->Param(0), index = cmd->Param(1);
  cCheckedVector<cItemData>& items = palette == 0 ? g_CommonPalette.m_vecItem : g_Stage.m_vecPaletteItem;
  // A bad index is reported and ignored.
  if (index < 0 || index >= items.Size()) {
    ReportError("アイテムの取得：パレット %d にアイテム %d がありません！", palette, index);
    return 0;
  }
  cCharaBase* hero = Hero();
  if (!hero || g_bItemGetStopped) return 0;
  // Hitting the limit stops this get and every pending one until the outermost get returns.
  if (g_nItemGetDepth >= kMaxItemGetDepth) {
    // Once stopped, the whole nest winds down without getting anything more.
    g_bItemGetStopped = true;
    ReportError("アイテムの取得の入れ子が深すぎるため中止しました！(最大%d段)", kMaxItemGetDepth);
    return 0;
  }
  // The depth is raised around the run so that item lists which get items themselves count as
  // nested.
  ++g_nItemGetDepth;
  const int result = hero->RunCommandList(items[static_cast<size_t>(index)].m_vecCmd);
  // Only the outermost return clears the stop flag, ready for the next item get.
  if (--g_nItemGetDepth == 0) g_bItemGetStopped = false;
  // Even a quiet list's 0: an item get cancels an earlier request of this
  // sub-step, as games tuned on the original expect.
  GameScene().m_nStageClearRequest = result;
  return 0;
}
