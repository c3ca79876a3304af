// A key configuration made on Windows with the punctuation keys of a
// Japanese keyboard: the keys, pressed through the window's real event pump,
// press the directions and buttons they were given.
#include <gtest/gtest.h>

#include "platform/video.h"
#include "services/input.h"
#include "services/keyconfig.h"
#include "support/bytes.h"
#include "support/key_pump.h"
#include "support/temp_folder.h"

namespace {

TEST(KeyConfigThroughThePump, PunctuationKeysOfAWindowsConfigurationPressTheirButtons) {
  t4test::TempFolder dir;
  // Left ',' right '.', up ';' (JP ';+'), down '/', button 1 '.' shared with
  // right, button 2 '/', button 3 ろ, button 4 '@' (JP), buttons 5-8 F13,
  // Caps Lock, the left mouse button and keypad 5 without Num Lock.
  const uint16_t codes[12] = {0xBC, 0xBE, 0xBB, 0xBF, 0xBE, 0xBF, 0xE2, 0xC0, 0x7C, 0x14, 0x01, 0x0C};
  ByteBuilder b;
  for (uint16_t code : codes) b.I32(8).I16(static_cast<int16_t>(code)).I16(0);
  b.I32(12).I32(0).I32(1);
  const std::string path = dir.path() + "/KeyConfig.dat";
  ASSERT_TRUE(b.WriteTo(path));
  KEYCONFIG saved = g_KeyConfig;
  ASSERT_EQ(LoadKeyConfig(path.c_str(), &g_KeyConfig), 1);

  t4test::KeyPump pump;
  ASSERT_TRUE(pump.Start()) << pump.Error();
  plat::SetKeyboardLayout(plat::KeyLayout::Japanese);
  cInput in;
  auto poll = [&]() -> const cInput& {
    in.PollKeyConfig(1, 0);
    return in;
  };
  // USB usage of the key, direction bits and button bits it gives.
  const struct {
    int usbUsage;
    bool numLock;
    uint16_t dir, buttons;
  } presses[] = {
      {54, true, 1, 0},         // ','
      {55, true, 2, 1 << 0},    // '.'
      {51, true, 4, 0},         // ';'
      {56, true, 8, 1 << 1},    // '/'
      {135, true, 0, 1 << 2},   // ろ
      {47, true, 0, 1 << 3},    // '@'
      {104, true, 0, 1 << 4},   // F13
      {57, true, 0, 1 << 5},    // Caps Lock
      {93, false, 0, 1 << 7},   // keypad 5, Num Lock off
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.usbUsage);
    plat::PushKeyEvent(p.usbUsage, true, p.numLock);
    EXPECT_TRUE(pump.PumpUntil([&] { return poll().m_wDir == p.dir && poll().m_wButton == p.buttons; }))
        << "dir " << in.m_wDir << " buttons " << in.m_wButton;
    plat::PushKeyEvent(p.usbUsage, false, p.numLock);
    EXPECT_TRUE(pump.PumpUntil([&] { return poll().m_wDir == 0 && poll().m_wButton == 0; }));
  }
  plat::PushMouseButtonEvent(1, true);
  EXPECT_TRUE(pump.PumpUntil([&] { return poll().m_wButton == 1 << 6; }));
  plat::PushMouseButtonEvent(1, false);
  EXPECT_TRUE(pump.PumpUntil([&] { return poll().m_wButton == 0; }));
  plat::SetKeyboardLayout(plat::KeyLayout::Us);
  g_KeyConfig = saved;
}

}  // namespace
