/*
 * Keeps a scroll axis position inside its limits and moves it by an auto-scroll step split over
 * the stage's sub-steps.
 */
#include "stage/scroll_axis.h"

#include "platform/numeric.h"
#include "records/stage_data.h"

void cScrollAxis::SetAutoSpeed(int on, int speed) {
  m_bAuto = on;
  const int n = g_Stage.m_nSubSteps > 0 ? g_Stage.m_nSubSteps : 1;
  // A speed of 30 with 2 sub-steps gives a step of 30 * 0.1 / 2 = 1.5; zero or negative sub-steps
  // count as one.
  m_dAutoStep = on ? speed * 0.1 / n : 0.0;
}

void cScrollAxis::Clamp(int) {
  if (m_dPos < m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView >= m_nMax) {
    m_dPos = m_nMax - m_nView;
    if (m_dPos < m_nMin) m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else {
    m_bAtLimit = 0;
  }
}

void cScrollAxis::Step() {
  m_dPos += m_dAutoStep;
  Clamp(0);
}

void cScrollAxis::SetBounds(int first, int last, int firstOn, int lastOn) {
  // The limits are the stage file's words: counted wide.
  m_nMin = firstOn ? plat::PixelOffsetWithinReach(m_nBaseMin + 32LL * first) : m_nBaseMin;
  if (lastOn) {
    const int upper = plat::PixelOffsetWithinReach(m_nBaseMin + 32LL * (last + 1LL));
    m_nMax = upper > m_nMin ? upper : m_nMin;
  } else {
    m_nMax = m_nBaseMax;
  }
}
