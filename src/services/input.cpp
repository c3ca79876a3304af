/*
 * Turns keyboard and joystick state into each player's direction bits (m_wDir), keypad direction
 * code (m_nDirCode) and button bits (m_wButton), then filters and records them. Poll reads the
 * default keys and PollKeyConfig the configured ones; each returns 0 and leaves the bits alone
 * when the other one applies. ApplyRepeat and ApplyTrigger then change the bits in place.
 * RecordHistory and RecordPressHistory read m_wDir and m_wButton as they stand, so whatever
 * filtering ran before them is what gets recorded. Joystick reads go through ReadJoystick, whose
 * per-stick failure counters skip a lost stick for a number of polls.
 */
#include "services/input.h"

#include <climits>

#include "services/keyconfig.h"

namespace {

// Axis positions at or below kAxisLow count as left or up, those at or above kAxisHigh as right or
// down, and values between are centred.
constexpr uint32_t kAxisLow = 10000;
constexpr uint32_t kAxisHigh = 55535;

// Value and flag of each press history: flag 0 compares the whole value,
// flag 1 tests the bits.
struct PressState {
  int state, flag;
};
// Index i is press history i. For example, {5, 0} is up-left only when m_wDir equals 5 exactly,
// while {15, 1} is active when any direction bit is set.
constexpr PressState kDirPressStates[cInput::kDirStates] = {
    {0, 0}, {1, 0}, {2, 0}, {4, 0}, {8, 0}, {5, 0}, {9, 0}, {6, 0}, {10, 0}, {15, 1}};
// Entry 0 is active only when no button bit is set. Entries 1..8 each test one bit, so button 3
// ({4, 1}) counts as pressed whatever other buttons are held.
constexpr PressState kButtonPressStates[cInput::kButtonStates] = {
    {0, 0}, {1, 1}, {2, 1}, {4, 1}, {8, 1}, {16, 1}, {32, 1}, {64, 1}, {128, 1}};

// Key codes that Poll reads for buttons 1 to 8, with entry i setting bit i, when no key
// configuration is in use.
constexpr int kDefaultButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// Run lengths stop at INT_MAX instead of wrapping to a negative count.
void AddSaturating(int32_t& frames) {
  if (frames < INT_MAX) ++frames;
}

}  // namespace

// Left (1) picks 4 and right (2) picks 6, and left wins when both are set. Up (4) subtracts 3 and
// down (8) adds 3, and up wins when both are set. For example, bits 9 (left and down) give 4 + 3 =
// 7.
int GetDirCode(int dirBits) {
  int code = (dirBits & 1) ? 4 : (dirBits & 2) ? 6 : 5;
  if (dirBits & 4)
    code -= 3;
  else if (dirBits & 8)
    code += 3;
  return code;
}

cInput& PlayerInput(int player) { return g_vecInput.At(player); }

// Fills the history rings with zero entries and pads each press history to kPressRuns zero runs,
// so the readers see full buffers from the start.
cInput::cInput() {
  ClearHistory();
  TrimPressHistory();
}

// Maps joystick button i to button bit i. Until this runs the masks are zero, and Poll reports no
// joystick buttons.
void cInput::InitJoyButtons() {
  for (int i = 0; i < 8; ++i) m_wJoyButtonMask[i] = static_cast<uint16_t>(1u << i);
}

// After a failed read, the next retry * 2 calls for that stick return false without querying the
// platform. For example, retry 3 skips six polls before the stick is tried again. A successful
// read clears the failure state.
bool cInput::ReadJoystick(int id, int retry, plat::JoyState* state) {
  if (id < 0 || id >= plat::kMaxJoysticks) return false;
  if (!m_bJoyOk[id] && m_nJoyRetry[id] >= 1) {
    --m_nJoyRetry[id];
    return false;
  }
  if (!plat::GetJoyState(id, state)) {
    m_bJoyOk[id] = 0;
    m_nJoyRetry[id] = retry * 2;
    return false;
  }
  m_bJoyOk[id] = 1;
  return true;
}

// Tests an assignment code against the same thresholds Poll uses. Any code other than the four
// axis codes is never an axis.
bool cInput::IsJoyAxis(const plat::JoyState& state, int code) {
  switch (code) {
    case JOYAXIS_LEFT: return state.x <= kAxisLow;
    case JOYAXIS_RIGHT: return state.x >= kAxisHigh;
    case JOYAXIS_UP: return state.y <= kAxisLow;
    case JOYAXIS_DOWN: return state.y >= kAxisHigh;
    default: return false;
  }
}

// The joystick takes precedence separately for each group: keyboard directions are read only when
// the stick is centred, and keyboard buttons only when no stick button is down. Without source 2
// the function returns right after the joystick step, so if the stick was not read, m_wDir and
// m_wButton keep their previous values.
int cInput::Poll(int joystick, int sources, int retry) {
  if (g_KeyConfig.use) return 0;
  bool joyDir = false, joyButtons = false;
  plat::JoyState js;
  if ((sources & 1) && ReadJoystick(joystick, retry, &js)) {
    m_wDir = 0;
    m_nDirCode = 5;
    if (js.x <= kAxisLow) {
      m_wDir |= 1;
      m_nDirCode = 4;
    } else if (js.x >= kAxisHigh) {
      m_wDir |= 2;
      m_nDirCode = 6;
    }
    if (js.y <= kAxisLow) {
      m_wDir |= 4;
      m_nDirCode -= 3;
    } else if (js.y >= kAxisHigh) {
      m_wDir |= 8;
      m_nDirCode += 3;
    }
    m_wButton = 0;
    for (int i = 0; i < 8; ++i)
      if (js.buttons & m_wJoyButtonMask[i]) m_wButton |= static_cast<uint16_t>(1u << i);
    joyDir = m_nDirCode != 5;
    joyButtons = m_wButton != 0;
  }
  if (!(sources & 2)) return 1;
  // Unlike the stick, each key adjusts the code on its own. For example, left and up give bits 5
  // and code 5 - 1 - 3 = 1.
  if (!joyDir) {
    m_wDir = 0;
    m_nDirCode = 5;
    // Both keys of an axis may be held: the code then cancels to its middle.
    if (plat::IsKeyDown(VK_LEFT)) m_wDir |= 1, m_nDirCode -= 1;
    if (plat::IsKeyDown(VK_RIGHT)) m_wDir |= 2, m_nDirCode += 1;
    if (plat::IsKeyDown(VK_UP)) m_wDir |= 4, m_nDirCode -= 3;
    if (plat::IsKeyDown(VK_DOWN)) m_wDir |= 8, m_nDirCode += 3;
  }
  if (!joyButtons) {
    m_wButton = 0;
    for (int i = 0; i < 8; ++i)
      if (plat::IsKeyDown(kDefaultButtonKeys[i])) m_wButton |= static_cast<uint16_t>(1u << i);
  }
  return 1;
}

// Assignments 0 to 3 are left, right, up and down; assignments from 4 onward are buttons 1, 2 and
// so on. All three outputs are reset first, so an input with no assignment reads as released.
int cInput::PollKeyConfig(int players, int retry) {
  const KEYCONFIG& kc = g_KeyConfig;
  if (!kc.use) return 0;
  // The configured stick count is clamped to 0..kMaxJoysticks, so the js and read arrays are never
  // indexed past their size.
  const int joysticks = kc.joysticks < 0 ? 0 : kc.joysticks > plat::kMaxJoysticks ? plat::kMaxJoysticks : kc.joysticks;
  plat::JoyState js[plat::kMaxJoysticks];
  bool read[plat::kMaxJoysticks] = {};
  for (int j = 0; j < joysticks; ++j) read[j] = ReadJoystick(j, retry, &js[j]);

  auto pressed = [&](int i) {
    const KEYASSIGN& a = kc.assign[i];
    // A keyboard code of 256 or more never counts as pressed.
    if (a.device == KEYCONFIG_DEVICE_KEYBOARD) return a.code < 256 && plat::IsKeyDown(a.code);
    // An assignment to a stick that is out of range, or whose read failed this poll, counts as
    // released.
    if (a.device < 0 || a.device >= joysticks || !read[a.device]) return false;
    return IsJoyAxis(js[a.device], a.code) || (js[a.device].buttons & a.code) != 0;
  };
  m_wDir = 0;
  m_wButton = 0;
  m_nDirCode = 5;
  // Left is tested before right and up before down. Holding both keys of an axis therefore gives
  // only the first, unlike the keyboard path of Poll.
  if (pressed(0)) {
    m_wDir |= 1;
    m_nDirCode -= 1;
  } else if (pressed(1)) {
    m_wDir |= 2;
    m_nDirCode += 1;
  }
  if (pressed(2)) {
    m_wDir |= 4;
    m_nDirCode -= 3;
  } else if (pressed(3)) {
    m_wDir |= 8;
    m_nDirCode += 3;
  }
  // With count 12, assignments 4..11 fill button bits 0..7.
  const int count = kc.count > KEYCONFIG_ASSIGNS ? KEYCONFIG_ASSIGNS : kc.count;
  for (int j = 0; j + 4 < count; ++j)
    if (pressed(4 + j)) m_wButton |= static_cast<uint16_t>(1u << j);
  return 1;
}

void cInput::ClearDir() {
  m_wDir = 0;
  m_nDirCode = 5;
}

void cInput::ClearButtons() { m_wButton = 0; }

void cInput::SetRepeat(uint32_t delay, uint32_t interval) {
  m_dwRepeatDelay = delay;
  // The repeat test divides by the interval.
  m_dwRepeatInterval = interval < 1 ? 1 : interval;
}

// Each axis (mask 3 horizontal, 12 vertical) counts the frames its bits stay unchanged. A change
// resets the count and lets the new bits through. While the bits stay the same, they pass only
// once the count reaches the delay, and then every interval frames. For example, with delay 18 and
// interval 6 the press frame passes, counts 1..17 are cleared, and counts 18, 24, 30 and so on
// pass.
void cInput::ApplyRepeat() {
  const uint16_t raw = m_wDir & 15;
  const uint16_t previous = m_wDirTrail & 15;
  // m_wDirTrail keeps the raw bits of recent calls, newest in the low nibble, so the next call
  // compares against unfiltered input.
  m_wDirTrail = static_cast<uint16_t>((m_wDirTrail << 4) | raw);
  struct Axis {
    uint16_t mask;
    int32_t* counter;
  } axes[2] = {{3, &m_nRepeatH}, {12, &m_nRepeatV}};
  for (const Axis& a : axes) {
    if ((raw & a.mask) != (previous & a.mask)) {
      *a.counter = 0;
      continue;
    }
    if (*a.counter < INT_MAX) ++*a.counter;
    const uint32_t held = static_cast<uint32_t>(*a.counter);
    if (!(held >= m_dwRepeatDelay && held % m_dwRepeatInterval == 0))
      m_wDir = static_cast<uint16_t>(m_wDir & ~a.mask);
  }
}

// A latch that lets the masked buttons through only on the frame the first of them goes down, then
// clears them until all are released. A mask of 0 means all eight buttons.
void cInput::ApplyTrigger(int mask) {
  if (mask == 0) mask = 0xFF;
  const bool anyPressed = (m_wButton & mask) != 0;
  if (!m_nTrigger) {
    if (anyPressed) m_nTrigger = 1;
    return;
  }
  m_wButton = static_cast<uint16_t>(m_wButton & ~mask);
  if (!anyPressed) m_nTrigger = 0;
}

void cInput::ClearHistory() {
  for (auto& ring : m_History)
    for (auto& e : ring) e = INPUTHISTORY{0, 0};
  m_nHistoryIndex[0] = m_nHistoryIndex[1] = 0;
}

// Ring 0 records directions and ring 1 records buttons. A value equal to the newest entry
// lengthens that entry. Any other value advances the index and overwrites the oldest entry with a
// one-frame run.
void cInput::RecordHistory() {
  const uint16_t values[2] = {m_wDir, m_wButton};
  for (int r = 0; r < 2; ++r) {
    INPUTHISTORY& newest = m_History[r][m_nHistoryIndex[r]];
    if (newest.value == values[r]) {
      AddSaturating(newest.frames);
    } else {
      m_nHistoryIndex[r] = (m_nHistoryIndex[r] + 1) % kHistoryLen;
      m_History[r][m_nHistoryIndex[r]] = INPUTHISTORY{values[r], 1};
    }
  }
}

// Walks back from the newest entry, subtracting run lengths until one covers the requested frame.
// For example, with newest run {A, 3}, framesAgo 0..2 give A, and framesAgo 3 leaves 1 and moves
// to the previous entry. If 32 steps do not reach the frame, the index has wrapped back to the
// newest entry, whose value is returned. A ring number other than 0 or 1 gives 0.
uint16_t cInput::GetHistory(int ring, int framesAgo) const {
  if (ring < 0 || ring > 1) return 0;
  int index = m_nHistoryIndex[ring];
  // Held in 64 bits so that framesAgo of INT_MAX does not overflow when 1 is added.
  int64_t remaining = static_cast<int64_t>(framesAgo) + 1;
  for (int i = 0; i < kHistoryLen; ++i) {
    const INPUTHISTORY& e = m_History[ring][index];
    if (e.frames >= remaining) break;
    remaining -= e.frames;
    index = (index + kHistoryLen - 1) % kHistoryLen;
  }
  return m_History[ring][index].value;
}

// Each history is newest-first. A state matching the front run's pressed flag lengthens that run.
// Otherwise a new one-frame run is inserted at the front, and the oldest run beyond kPressRuns is
// dropped.
void cInput::UpdatePressRun(std::vector<PRESSRUN>& history, int value, int state, int flag) {
  const int active = flag == 1 ? (value & state) != 0 : value == state;
  if (history.empty() || (history.front().pressed == 0) == (active != 0)) {
    history.insert(history.begin(), PRESSRUN{active, 1});
    if (history.size() > static_cast<size_t>(kPressRuns)) history.pop_back();
  } else {
    AddSaturating(history.front().frames);
  }
}

void cInput::RecordPressHistory() {
  for (int i = 0; i < kDirStates; ++i)
    UpdatePressRun(m_vecDirPress[i], m_wDir, kDirPressStates[i].state, kDirPressStates[i].flag);
  for (int i = 0; i < kButtonStates; ++i)
    UpdatePressRun(m_vecButtonPress[i], m_wButton, kButtonPressStates[i].state, kButtonPressStates[i].flag);
}

// Pads each press history to kPressRuns entries with zero runs, or cuts it down to that length.
void cInput::TrimPressHistory() {
  for (auto& h : m_vecDirPress) h.resize(kPressRuns, PRESSRUN{0, 0});
  for (auto& h : m_vecButtonPress) h.resize(kPressRuns, PRESSRUN{0, 0});
}
