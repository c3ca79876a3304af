// Every key and mouse button the system reports reaches the key table with
// the virtual-key code Windows gives it, through the window's real event
// pump: a key configuration made on Windows names keys by those codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/video.h"
#include "support/key_pump.h"
#include "support/scoped_env.h"

namespace {

using t4test::KeyPump;

struct KeyCase {
  const char* name;
  int usbUsage;  // the key's USB usage number (SDL's scancode)
  int vk;        // what Windows reports for it
};

// Keys that print the same sign on both keyboards, and keys without a sign.
const KeyCase kCommonKeys[] = {
    {"A", 4, 'A'},
    {"Z", 29, 'Z'},
    {"1", 30, '1'},
    {"0", 39, '0'},
    {"comma", 54, 0xBC},
    {"period", 55, 0xBE},
    {"slash", 56, 0xBF},
    {"minus", 45, 0xBD},
    {"ISO key beside left Shift", 100, 0xE2},
    {"ro (JP backslash)", 135, 0xE2},
    {"yen", 137, 0xDC},
    {"henkan", 138, 0x1C},
    {"muhenkan", 139, 0x1D},
    {"katakana/hiragana", 136, 0xF2},
    {"Caps Lock", 57, 0x14},
    {"Scroll Lock", 71, 0x91},
    {"Num Lock", 83, 0x90},
    {"Print Screen", 70, 0x2C},
    {"Pause", 72, 0x13},
    {"left Windows", 227, 0x5B},
    {"right Windows", 231, 0x5C},
    {"menu", 101, 0x5D},
    {"F1", 58, 0x70},
    {"F12", 69, 0x7B},
    {"F13", 104, 0x7C},
    {"F24", 115, 0x87},
    {"left Shift", 225, 0xA0},
    {"right Ctrl", 228, 0xA3},
    {"right Alt", 230, 0xA5},
    {"Insert", 73, 0x2D},
    {"Page Down", 78, 0x22},
    {"keypad /", 84, 0x6F},
    {"keypad *", 85, 0x6A},
    {"keypad -", 86, 0x6D},
    {"keypad +", 87, 0x6B},
    {"keypad Enter", 88, 0x0D},
};

// The keys whose code follows the sign they print.
const KeyCase kUsSigns[] = {
    {"semicolon", 51, 0xBA}, {"apostrophe", 52, 0xDE}, {"equals", 46, 0xBB},
    {"left bracket", 47, 0xDB}, {"right bracket", 48, 0xDD}, {"backslash", 49, 0xDC},
    {"grave", 53, 0xC0},
};
const KeyCase kJapaneseSigns[] = {
    {";+", 51, 0xBB}, {":*", 52, 0xBA}, {"^~", 46, 0xDE}, {"@`", 47, 0xC0},
    {"[{", 48, 0xDB}, {"]}", 49, 0xDD}, {"hankaku/zenkaku", 53, 0xF3},
};
const KeyCase kBritishSigns[] = {
    {"`", 53, 0xDF}, {"'@", 52, 0xC0}, {"#~", 50, 0xDE}, {";:", 51, 0xBA},
};

// The keypad's keys with Num Lock on give digits; off, the keys they carry.
struct PadCase {
  int usbUsage, numLockOn, numLockOff;
};
const PadCase kKeypad[] = {
    {98, 0x60, 0x2D}, {89, 0x61, 0x23}, {90, 0x62, 0x28}, {91, 0x63, 0x22},
    {92, 0x64, 0x25}, {93, 0x65, 0x0C}, {94, 0x66, 0x27}, {95, 0x67, 0x24},
    {96, 0x68, 0x26}, {97, 0x69, 0x21}, {99, 0x6E, 0x2E},
};

class KeyTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pump_.Start()) << pump_.Error(); }
  void TearDown() override { plat::SetKeyboardLayout(plat::KeyLayout::Us); }

  // The key goes down and reads as its code, and no other code; then it is
  // released and reads as up.
  void ExpectKey(const std::string& name, int usbUsage, int vk, bool numLock = true) {
    SCOPED_TRACE(name);
    plat::PushKeyEvent(usbUsage, true, numLock);
    ASSERT_TRUE(pump_.PumpUntil([&] { return plat::IsKeyDown(vk); })) << "code 0x" << std::hex << vk;
    for (int other = 1; other < 256; ++other)
      if (other != vk && other != VK_SHIFT && other != VK_CONTROL && other != VK_MENU) {
        EXPECT_FALSE(plat::IsKeyDown(other)) << "also 0x" << std::hex << other;
      }
    plat::PushKeyEvent(usbUsage, false, numLock);
    ASSERT_TRUE(pump_.PumpUntil([&] { return !plat::IsKeyDown(vk); }));
  }

  KeyPump pump_;
};

TEST_F(KeyTable, EveryKeyGivesTheCodeWindowsGivesIt) {
  for (plat::KeyLayout layout : {plat::KeyLayout::Us, plat::KeyLayout::Japanese}) {
    plat::SetKeyboardLayout(layout);
    for (const KeyCase& k : kCommonKeys) ExpectKey(k.name, k.usbUsage, k.vk);
  }
}

TEST_F(KeyTable, PunctuationFollowsTheSignsOfTheKeyboardsLayout) {
  const struct {
    plat::KeyLayout layout;
    const KeyCase* begin;
    const KeyCase* end;
  } layouts[] = {
      {plat::KeyLayout::Us, std::begin(kUsSigns), std::end(kUsSigns)},
      {plat::KeyLayout::Japanese, std::begin(kJapaneseSigns), std::end(kJapaneseSigns)},
      {plat::KeyLayout::British, std::begin(kBritishSigns), std::end(kBritishSigns)},
  };
  for (const auto& l : layouts) {
    plat::SetKeyboardLayout(l.layout);
    for (const KeyCase* k = l.begin; k != l.end; ++k) ExpectKey(k->name, k->usbUsage, k->vk);
  }
}

TEST_F(KeyTable, KeypadReadsAsDigitsWithNumLockAndAsEditingKeysWithout) {
  for (const PadCase& p : kKeypad) {
    ExpectKey("keypad on " + std::to_string(p.usbUsage), p.usbUsage, p.numLockOn, true);
    ExpectKey("keypad off " + std::to_string(p.usbUsage), p.usbUsage, p.numLockOff, false);
  }
}

TEST_F(KeyTable, AKeyHeldWhileNumLockChangesIsReleasedByTheCodeItWentDownWith) {
  plat::PushKeyEvent(96, true, false);  // keypad 8 as Up
  ASSERT_TRUE(pump_.PumpUntil([] { return plat::IsKeyDown(VK_UP); }));
  plat::PushKeyEvent(96, false, true);  // released after Num Lock went on
  ASSERT_TRUE(pump_.PumpUntil([] { return !plat::IsKeyDown(VK_UP); }));
  EXPECT_FALSE(plat::IsKeyDown(VK_NUMPAD0 + 8));
}

TEST_F(KeyTable, MouseButtonsAreKeysOfTheTable) {
  const struct {
    int button, vk;
  } buttons[] = {{1, 0x01}, {3, 0x02}, {2, 0x04}, {4, 0x05}, {5, 0x06}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    plat::PushMouseButtonEvent(b.button, true);
    ASSERT_TRUE(pump_.PumpUntil([&] { return plat::IsKeyDown(b.vk); }));
    plat::PushMouseButtonEvent(b.button, false);
    ASSERT_TRUE(pump_.PumpUntil([&] { return !plat::IsKeyDown(b.vk); }));
  }
}

// The pump runs video on the dummy driver; once it is gone the variable is
// as it was, or the players that later tests start would open no window.
TEST(KeyPumpEnvironment, ThePumpGivesTheVideoDriverBackAsItFoundIt) {
  for (const char* before : {static_cast<const char*>(nullptr), "x11"}) {
    SCOPED_TRACE(before ? before : "unset");
    const t4test::ScopedEnv outer("SDL_VIDEODRIVER", before);
    {
      KeyPump pump;
      ASSERT_TRUE(pump.Start()) << pump.Error();
      ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
      EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
    }
    const char* after = std::getenv("SDL_VIDEODRIVER");
    if (before) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    } else {
      EXPECT_EQ(after, nullptr) << after;
    }
  }
}

}  // namespace
