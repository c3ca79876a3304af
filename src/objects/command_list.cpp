/*
 * Runs a command list for this chara in order, applying the arrange list before every command that
 * is not an arrange command. It returns 2 once life is zero or below, otherwise the first nonzero
 * result, or 0 at the end of the list.
 */
#include "flow/cmd_dispatch.h"
#include "flow/cmd_executors.h"
#include "records/flow_records.h"
#include "objects/chara_base.h"
#include "objects/hero.h"
#include "stage/game_scene.h"

int cCharaBase::RunCommandList(cCheckedVector<cFlowCmd>& list) {
  GameScene().m_bMessageShown = 0;
  cHero* hero = dynamic_cast<cHero*>(this);
  for (size_t i = 0; i < list.size(); ++i) {
    cFlowCmd& cmd = list[i];
    if (cmd.m_byKind != kItemCmdArrange) {
      ApplyCharaArrangeList(&cmd, this);
      if (hero) hero->m_lstArrange.clear();
    }
    const int result = RunItemCmd(CmdContext{&GameScene(), this, nullptr, nullptr, &cmd});
    if (m_nLife <= 0) return 2;
    if (result != 0) return result;
  }
  return m_nLife <= 0 ? 2 : 0;
}
