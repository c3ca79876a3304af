// The contact pass of a physics sub-step: shots hurting charas of other
// factions, charas of different factions hurting each other on contact,
// cancelling shots, the deaths these cause, and the hero taking items.
#include <algorithm>
#include <list>

#include "objects/chara.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/shot.h"
#include "records/item_data.h"
#include "records/kinds.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "services/sound.h"
#include "stage/game_scene.h"

namespace {


// The m_nTeam values this pass tells apart: KillChara treats a player-operated victim as the
// hero's death (result 2), and only computer-operated victims play the chara death sound.
constexpr int kOperatorPlayer = 0;
constexpr int kOperatorComputer = 1;

// A temporary item needs a number other than 0 to be applied at all; it
// never joins the contact list, so any such number does.
constexpr int kShotItemId = -1;

// One plain box of doubles, so that chara, shot and item hit boxes all go through the same Overlap
// test.
struct RECT4 {
  double l, t, r, b;
};

RECT4 RectOf(const HITRECT& h) { return {h.dLeft, h.dTop, h.dRight, h.dBottom}; }
RECT4 RectOf(const SHOTHITBOX& h) { return {h.dLeft, h.dTop, h.dRight, h.dBottom}; }
RECT4 BoxOf(const cGameObject& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }

// Edges touching count as overlapping.
bool Overlap(const RECT4& a, const RECT4& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

// Only placed charas can be marked for removal or be off screen; the hero
// is always in play.
bool IsRemoved(const cCharaBase* c) {
  // A base that is no cChara, such as the hero, casts to null and so never counts as removed.
  const cChara* chara = dynamic_cast<const cChara*>(c);
  return chara && chara->m_bRemoved;
}
// A non-cChara passes this test whatever its position, so the hero always takes part even when
// only on-screen objects are tested.
bool InRange(const cCharaBase& c) {
  const cChara* chara = dynamic_cast<const cChara*>(&c);
  return !chara || chara->m_bOnScreen;
}

// When the stage sets this flag, shots and placed charas off screen are left out of every contact
// test.
bool InRangeOnly() { return g_Stage.m_bOnScreenOnly != 0; }

// A chara with neither body power nor impact still touches others and starts their touch flows,
// but never damages them.
bool HasContactAttack(const cCharaBase& c) { return c.m_Data.m_nBodyPower != 0 || c.m_Data.m_byBodyImpact != 0; }
// A shot with no attack, impact or item is harmless: whether it still damages depends on the
// compatibility flag read in StepCharas.
bool HasPayload(const cShot& s) {
  return s.m_Settings.m_nAttack != 0 || s.m_Settings.m_byImpact != 0 || s.m_Settings.m_byHitItemSource != 0;
}

// Null when no hero exists; ApplyItem then does nothing for items carried by shots.
cHero* FirstHero() { return Player.empty() ? nullptr : &Player[0]; }

// While the pass walks the team lists, charas and shots that go are only
// marked; they are swept once the outermost walk is over, whichever way
// the pass ends.
class ContactPassGuard {
 public:
  explicit ContactPassGuard(cGameScene& s) : s_(s) {
    s_.m_bContactRunning = 1;
    ++s_.m_CharaWalk.nDepth;
    ++s_.m_ShotWalk.nDepth;
  }
  // The depths are lowered before the sweeps, so the sweeps run at the caller's depth. This
  // happens on every early return from StepCharas too.
  ~ContactPassGuard() {
    --s_.m_ShotWalk.nDepth;
    --s_.m_CharaWalk.nDepth;
    s_.SweepRemovedShots();
    s_.SweepRemovedObjects();
    s_.m_bContactRunning = 0;
  }
  // Not copyable, so each depth is raised and lowered exactly once per pass.
  ContactPassGuard(const ContactPassGuard&) = delete;
  ContactPassGuard& operator=(const ContactPassGuard&) = delete;

 private:
  cGameScene& s_;
};

// The results that end a pass early: 1 when a chara's death ends the stage, 2 when the hero dies.
bool IsEnding(int r) { return r == 1 || r == 2; }

}  // namespace

// Returns 2 for a player-operated chara without calling Die, 0 for null or an already dead chara,
// else 1 when Die reports non-zero.
int cGameScene::KillChara(cCharaBase* chara) {
  if (!chara) return 0;
  if (chara->m_nTeam == kOperatorPlayer) return 2;
  if (chara->m_bDead == 1) return 0;
  return chara->Die() != 0 ? 1 : 0;
}

// KillChara's result is passed on unchanged. The stage ends on 1, and on 2 only when the hero's
// own Die returns 1.
int cGameScene::KillCharaAndSettle(cCharaBase* chara) {
  const int r = KillChara(chara);
  if (r == 1) {
    BeginStageEnd();
    m_nState = kPlayStateStageClear;
    m_nSubState = 0;
  } else if (r == 2) {
    PlaySE(kSoundHeroDeath);
    cHero* hero = FirstHero();
    if (hero && hero->Die() == 1) {
      BeginStageEnd();
      m_nState = kPlayStateStageClear;
      m_nSubState = 0;
    }
  }
  return r;
}

// The hero's life is tested before any chara, and 1 is returned whether or not the stage ends.
// Charas are then walked with the depth raised and swept once afterwards.
int cGameScene::CheckHeroDeath() {
  cHero* hero = FirstHero();
  if (hero && hero->m_nLife <= 0) {
    PlaySE(kSoundHeroDeath);
    if (hero->Die() == 1) {
      BeginStageEnd();
      m_nState = kPlayStateStageClear;
      m_nSubState = 0;
    }
    return 1;
  }
  int result = 0;
  ++m_CharaWalk.nDepth;
  for (cChara& c : g_lstChara) {
    if (c.m_bRemoved) continue;
    // A vanishing chara is removed without dying, so none of its death handling runs.
    if (c.m_bVanish) {
      RemoveChara(&c);
      continue;
    }
    if (c.m_nLife > 0) continue;
    const int r = KillCharaAndSettle(&c);
    // A dead chara stays in the list only when the project keeps dead charas and its death did not
    // end the stage. For example, r == 1 removes it regardless of the setting.
    if (!g_SystemData.m_bKeepDeadChara || r == 1) RemoveChara(&c);
    else PlaySE(kSoundCharaDeath);
    // Only the first death with a non-zero result is handled. Later charas with no life left wait
    // for the next call.
    if (r != 0) {
      result = 1;
      break;
    }
  }
  --m_CharaWalk.nDepth;
  SweepRemovedObjects();
  return result;
}

// Returns 0, or the first ending result (1 or 2), or a non-zero item result. The three phases run
// in fixed order: shots on charas, charas on charas, shots cancelling shots.
int cGameScene::StepCharas() {
  ContactPassGuard guard(*this);
  const bool rangeOnly = InRangeOnly();
  // With this flag set, a harmless shot triggers flows but deals no damage, yet still starts
  // invincibility. Without it, the shot damages like any other.
  const bool harmlessOnlyTriggers = g_SystemData.m_bCompat763b != 0;
  // With this flag set, each side's hit flows run right after its own damage. Otherwise both sides
  // take damage before either side's hit flows run.
  const bool hitFlowsAtOnce = g_SystemData.m_bCompat763a != 0;
  // The shorter of the two team lists bounds the shot phases, so index st is valid in both
  // vectors.
  const int teams = static_cast<int>(std::min(m_vecTeamShot.size(), m_vecTeamChara.size()));

  // Shots against charas, in the sub-steps the stage tests them.
  const size_t step = static_cast<size_t>(m_nSubStepIndex - 1);
  // A zero step count tests shots in every sub-step. Otherwise sub-step 3, for example, reads
  // entry 2. The >= 1 test guards the index, which wraps around when m_nSubStepIndex is 0.
  const bool testShots = g_Stage.m_nShotTestSteps == 0 ||
                         (m_nSubStepIndex >= 1 && step < m_vecShotTestStep.size() && m_vecShotTestStep[step] != 0);
  for (int st = 0; testShots && st < teams; ++st) {
    std::list<cShot*>& shots = m_vecTeamShot[static_cast<size_t>(st)];
    for (int ct = 0; ct < teams; ++ct) {
      std::list<cCharaBase*>& charas = m_vecTeamChara[static_cast<size_t>(ct)];
      // A team's shots never test its own charas.
      if (ct == st || shots.empty() || charas.empty()) continue;
      for (cShot* shot : shots) {
        if (!shot || shot->m_bRemoved || (rangeOnly && !shot->m_bOnScreen)) continue;
        cShot& r = *shot;
        const bool payload = HasPayload(r);
        bool vanish = false;
        for (cCharaBase* victim : charas) {
          if (!victim || IsRemoved(victim)) continue;
          cCharaBase& s = *victim;
          if ((rangeOnly && !InRange(s)) || !s.m_bActive || s.m_bDead || s.m_Data.m_byInvincible == kInvincibleShotsPass)
            continue;
          // A shot meets each chara it keeps in its hit list only once.
          if (!Overlap(RectOf(s.m_HitShot), RectOf(r.m_rcHit)) || r.IsInHitList(&s)) continue;
          bool damage;
          if (payload) {
            // An invincible victim ignores a payload shot entirely, including the trigger flows. A
            // harmless shot ignores invincibility.
            if (s.IsInvincible()) continue;
            damage = true;
          } else {
            damage = !harmlessOnlyTriggers;
          }
          s.StartFlowsByTrigger(kTriggerShotHit, r.m_pShooter, 0);
          if (r.m_pShooter && r.m_bCreditShooter)
            r.m_pShooter->StartFlowsByTrigger(kTriggerAttackLanded, &s, r.m_byCreditValue);
          if (!damage) continue;
          // A non-zero result means the victim died.
          const int died = s.TakeShotDamage(r);
          s.RunHitFlowsByShot(r);
          if (died) {
            if (s.m_nTeam == kOperatorComputer) PlaySE(kSoundCharaDeath);
            const int k = KillChara(&s);
            // Returning here mid-walk is safe because the guard still sweeps.
            if (IsEnding(k)) return k;
          } else {
            PlaySE(kSoundHit);
            if (payload || harmlessOnlyTriggers) s.StartInvincibility();
          }
          // A sword stays; a shot goes on only through the kind of chara it
          // pierces. Either way it hits each chara once.
          const BYTE passes = s.m_Data.m_bBlockChara ? r.m_Settings.m_bPierce2 : r.m_Settings.m_bPierce;
          // When the shot vanishes, it is removed only after the whole chara list, so it can still
          // hit every chara it overlaps in this sub-step.
          if (r.m_bFree == 0 || passes == 1) r.AddToHitList(&s);
          else vanish = true;
          if (r.m_Settings.m_byHitItemSource != 0) {
            const cItemData* templ = GetItemTemplate(r.m_Settings.m_byHitItemSource, r.m_Settings.m_nHitItem);
            if (templ) {
              cItemData copy = *templ;
              cItem item;
              item.InitFromTemplate(kShotItemId, copy, 0);
              item.m_bActive = 1;
              // The item goes to the first hero, not the shooter. A non-zero command-list result
              // ends the whole pass.
              const int a = ApplyItem(&item, FirstHero());
              if (a != 0) return a;
            }
          }
        }
        if (vanish && !r.m_bRemoved) RemoveShot(&r);
      }
    }
  }
  // Shots marked by others (the vanish command, a trajectory's end) go
  // when the pass ends with the rest.

  // Charas against charas of other factions.
  const int charaTeams = static_cast<int>(m_vecTeamChara.size());
  // Re-checked for every pair, because an earlier pair may already have killed or removed either
  // chara.
  auto takesPart = [rangeOnly](const cCharaBase* c) {
    return c && !IsRemoved(c) && (!rangeOnly || InRange(*c)) && !c->m_Data.m_bBlockChara && c->m_bActive &&
           !c->m_bDead;
  };
  // A chara acting for its parent lets the parent hear of the touch.
  auto touch = [](cCharaBase& w, cCharaBase& y) {
    if (y.m_pParent && y.m_bCreditParent) {
      w.StartFlowsByTrigger(kTriggerTouchChara, y.m_pParent, 0);
      y.m_pParent->StartFlowsByTrigger(kTriggerAttackLanded, &w, y.m_byCreditValue);
    } else {
      w.StartFlowsByTrigger(kTriggerTouchChara, &y, 0);
    }
  };
  // After the hits: a death, or the cooldown against the one who hit.
  auto settle = [this](cCharaBase& victim, int died, const cCharaBase& attacker) {
    if (died) {
      if (victim.m_nTeam == kOperatorComputer) PlaySE(kSoundCharaDeath);
      return KillChara(&victim);
    }
    victim.StartInvincibilityAgainst(&attacker);
    return 0;
  };
  // With j > i, each pair of teams meets once and a team never meets itself.
  for (int i = 0; i < charaTeams; ++i) {
    for (int j = i + 1; j < charaTeams; ++j) {
      std::list<cCharaBase*>& li = m_vecTeamChara[static_cast<size_t>(i)];
      std::list<cCharaBase*>& lj = m_vecTeamChara[static_cast<size_t>(j)];
      if (li.empty() || lj.empty()) continue;
      for (cCharaBase* pw : li) {
        for (cCharaBase* py : lj) {
          if (!takesPart(pw) || !takesPart(py)) continue;
          cCharaBase& w = *pw;
          cCharaBase& y = *py;
          if (!Overlap(RectOf(w.m_HitChara), RectOf(y.m_HitChara))) continue;
          // Immunity works one way at a time. If w is immune to y, w gets neither the touch flow
          // nor damage from y, while y can still be hurt.
          const bool a = w.IsImmuneTo(&y);
          const bool b = y.IsImmuneTo(&w);
          if (!a) touch(w, y);
          if (!b) touch(y, w);
          const bool wHit = !a && HasContactAttack(y);
          const bool yHit = !b && HasContactAttack(w);
          // Both sides take damage before either death is settled, so two charas that kill each
          // other both die.
          int wDied = 0, yDied = 0;
          if (wHit) {
            wDied = w.TakeCharaDamage(y);
            if (hitFlowsAtOnce) w.RunHitFlowsByChara(y);
          }
          if (yHit) {
            yDied = y.TakeCharaDamage(w);
            if (hitFlowsAtOnce) y.RunHitFlowsByChara(w);
          }
          if (!hitFlowsAtOnce) {
            if (wHit) w.RunHitFlowsByChara(y);
            if (yHit) y.RunHitFlowsByChara(w);
          }
          if (wHit || yHit) PlaySE(kSoundHit);
          if (wHit) {
            // w is settled first, and an ending result returns before y is settled.
            const int k = settle(w, wDied, y);
            if (IsEnding(k)) return k;
          }
          if (yHit) {
            const int k = settle(y, yDied, w);
            if (IsEnding(k)) return k;
          }
        }
      }
    }
  }

  // Cancelling shots of other factions.
  for (int j = 0; j < teams; ++j) {
    // Only pairs where at least one shot cancels are tested. When both cancel, the weaker shot
    // goes, and equal powers remove both (3 vs 3). When only one cancels, that shot goes and the
    // other stays.
    for (int k = j + 1; k < teams; ++k) {
      std::list<cShot*>& lj = m_vecTeamShot[static_cast<size_t>(j)];
      std::list<cShot*>& lk = m_vecTeamShot[static_cast<size_t>(k)];
      if (lj.empty() || lk.empty()) continue;
      for (cShot* pp : lj) {
        if (!pp || pp->m_bRemoved) continue;
        cShot& p = *pp;
        bool pVanish = false;
        for (cShot* pq : lk) {
          if (!pq || pq->m_bRemoved) continue;
          cShot& q = *pq;
          const bool pc = p.m_Settings.m_bCancelShots != 0;
          const bool qc = q.m_Settings.m_bCancelShots != 0;
          if ((!pc && !qc) || !Overlap(BoxOf(p), BoxOf(q))) continue;
          bool qVanish = false;
          if (pc && qc) {
            const int ps = p.m_Settings.m_byCancelPower, qs = q.m_Settings.m_byCancelPower;
            pVanish = pVanish || ps <= qs;
            qVanish = qs <= ps;
          } else {
            pVanish = pVanish || pc;
            qVanish = qc;
          }
          // P still meets the rest of this list before it goes.
          if (qVanish) RemoveShot(&q);
        }
        // p is removed only after the inner loop, so it can cancel several shots of the other team
        // in one pass.
        if (pVanish) RemoveShot(&p);
      }
    }
  }
  return 0;
}

// Returns the first non-zero item result, which stops the walk. Removed items are swept once the
// depth is lowered again.
int cGameScene::PickUpItems(cHero& hero) {
  int result = 0;
  const RECT4 reach = RectOf(hero.m_HitItem);
  ++m_ItemWalk.nDepth;
  for (cItem& item : g_lstItem) {
    // Items that are removed, inactive or flagged as present are never picked up.
    if (item.m_bRemoved || !item.m_bActive || item.m_bPresent) continue;
    const int kind = item.m_Data.m_byPickKind;
    if (kind == kItemPickNever) continue;
    const int number = item.m_nId;
    if (!Overlap(reach, BoxOf(item))) {
      // Leaving an always-kind item drops its number from the contact list, so touching it again
      // applies it again.
      if (kind == kItemPickAlways) m_lstItemContact.remove(number);
      continue;
    }
    hero.RunFlowsByTrigger(kTriggerItemTouch);
    if (kind == kItemPickAlways) {
      // The touch flow has already run, but an item still in contact is not applied a second time.
      if (std::find(m_lstItemContact.begin(), m_lstItemContact.end(), number) != m_lstItemContact.end()) continue;
      m_lstItemContact.push_back(number);
    }
    const int r = ApplyItem(&item, &hero);
    // A once-kind item is removed even when its result stops the walk.
    if (kind == kItemPickOnce) RemoveItem(&item);
    if (r != 0) {
      result = r;
      break;
    }
  }
  --m_ItemWalk.nDepth;
  SweepRemovedObjects();
  return result;
}

// Returns the hero's command-list result. Id 0, a never-kind item, an inactive item or a null
// argument all give 0 with no sound or popup.
int cGameScene::ApplyItem(cItem* item, cHero* hero) {
  if (!item || !hero || item->m_nId == 0 || item->m_Data.m_byPickKind == kItemPickNever || !item->m_bActive) return 0;
  const cItemData& d = item->m_Data;
  if (d.m_bPopup) hero->ShowValuePopup(d.m_byGraphicKind, d.m_sGraphic, d.m_sGraphicFrame);
  PlayDbSE(d.m_sSound);
  return hero->RunCommandList(item->m_Data.m_vecCmd);
}
