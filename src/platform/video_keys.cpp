/*
 * Turns SDL's scancodes and mouse buttons into the Windows virtual-key codes the game's input code
 * expects, or -1 when there is none. VirtualKeyFromScancode tries the letter, digit and
 * function-key ranges first, then PunctuationKey for the keys whose code depends on the keyboard
 * layout, then KeypadKey for the keys whose code depends on Num Lock, and finally a fixed switch.
 * CurrentKeyLayout reads the layout from SDL's current keymap, and the caller passes it back in
 * with each key, since nothing here keeps state.
 */
#include "platform/video_keys.h"

#include "platform/input.h"

namespace plat::detail {
namespace {

// Windows' codes beyond the few the game's own code names.
enum : int {
  kLButton = 0x01, kRButton = 0x02, kCancel = 0x03, kMButton = 0x04, kXButton1 = 0x05, kXButton2 = 0x06,
  kClear = 0x0C, kCapital = 0x14, kKana = 0x15, kHanja = 0x19, kConvert = 0x1C, kNonConvert = 0x1D,
  kSelect = 0x29, kExecute = 0x2B, kSnapshot = 0x2C, kHelp = 0x2F, kLWin = 0x5B, kRWin = 0x5C,
  kApps = 0x5D, kSleep = 0x5F, kSeparator = 0x6C, kF13 = 0x7C, kNumLock = 0x90, kScroll = 0x91,
  kBrowserBack = 0xA6, kBrowserForward = 0xA7, kBrowserRefresh = 0xA8, kBrowserStop = 0xA9,
  kBrowserSearch = 0xAA, kBrowserFavorites = 0xAB, kBrowserHome = 0xAC, kVolumeMute = 0xAD,
  kVolumeDown = 0xAE, kVolumeUp = 0xAF, kMediaNext = 0xB0, kMediaPrev = 0xB1, kMediaStop = 0xB2,
  kMediaPlayPause = 0xB3, kLaunchMail = 0xB4, kLaunchMediaSelect = 0xB5, kLaunchApp1 = 0xB6,
  kLaunchApp2 = 0xB7,
  // These OEM codes are the ones PunctuationKey chooses between by layout.
  kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE, kOem2 = 0xBF,
  kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE, kOem8 = 0xDF, kOem102 = 0xE2,
  // The Japanese keyboard driver's own codes: かな (katakana/hiragana) and
  // 半角/全角.
  kOemCopy = 0xF2, kOemAuto = 0xF3,
};

// The keys whose code follows what they print. Positions are the US
// keyboard's (SDL's scancodes); the Japanese keyboard prints other signs
// there, and Windows gives the codes of those signs.
int PunctuationKey(SDL_Scancode sc, KeyLayout layout) {
  const bool jp = layout == KeyLayout::Japanese;
  // The UK checks come before the shared switch so that their three codes win. All other UK keys
  // fall through with jp false and get the US codes, e.g. GRAVE gives kOem8 (0xDF) here instead of
  // kOem3 (0xC0).
  if (layout == KeyLayout::British) {
    // The UK keyboard's own: '`' is VK_OEM_8, the '@ key VK_OEM_3, '# VK_OEM_7.
    if (sc == SDL_SCANCODE_GRAVE) return kOem8;
    if (sc == SDL_SCANCODE_APOSTROPHE) return kOem3;
    if (sc == SDL_SCANCODE_NONUSHASH) return kOem7;
  }
  switch (sc) {
    case SDL_SCANCODE_COMMA: return kOemComma;
    case SDL_SCANCODE_PERIOD: return kOemPeriod;
    case SDL_SCANCODE_SLASH: return kOem2;
    case SDL_SCANCODE_MINUS: return kOemMinus;
    // Example: on a Japanese keyboard the key right of L prints ';+', so it gets kOemPlus (0xBB),
    // while on a US keyboard it gets kOem1 (0xBA).
    case SDL_SCANCODE_SEMICOLON: return jp ? kOemPlus : kOem1;     // ';' (JP ';+')
    case SDL_SCANCODE_APOSTROPHE: return jp ? kOem1 : kOem7;      // JP ':*'
    case SDL_SCANCODE_EQUALS: return jp ? kOem7 : kOemPlus;       // JP '^~'
    case SDL_SCANCODE_LEFTBRACKET: return jp ? kOem3 : kOem4;     // JP '@`'
    case SDL_SCANCODE_RIGHTBRACKET: return jp ? kOem4 : kOem6;    // JP '[{'
    // BACKSLASH and NONUSHASH get the same code on US and Japanese layouts; on the UK layout
    // NONUSHASH has already returned above.
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return jp ? kOem6 : kOem5;       // JP ']}'
    case SDL_SCANCODE_GRAVE: return jp ? kOemAuto : kOem3;        // JP 半角/全角
    case SDL_SCANCODE_NONUSBACKSLASH:                              // the ISO key beside left Shift
    case SDL_SCANCODE_INTERNATIONAL1: return kOem102;             // JP ろ '\_'
    case SDL_SCANCODE_INTERNATIONAL3: return kOem5;               // JP '¥|'
    // -1 tells VirtualKeyFromScancode to go on to the keypad keys.
    default: return -1;
  }
}

// As on Windows, Num Lock switches the digit keys between digits and editing keys. Example: KP_8
// with Num Lock on gives VK_NUMPAD0 + 8, and with it off gives VK_UP, the same code as the arrow
// key.
int KeypadKey(SDL_Scancode sc, bool numLock) {
  struct Pad { SDL_Scancode sc; int digit, editing; };
  static constexpr Pad kPad[] = {
      {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
      {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
      {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, kClear},
      {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
      {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
      {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
  };
  // A linear scan over the 11 entries; each scancode appears only once.
  for (const Pad& p : kPad)
    if (p.sc == sc) return numLock ? p.digit : p.editing;
  // The operator keys and keypad Enter keep one code whatever the Num Lock state.
  switch (sc) {
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    // Keypad Enter gives the same code as the main Enter, so the game cannot tell the two apart.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_COMMA: return kSeparator;   // the Japanese keypad's ','
    case SDL_SCANCODE_KP_EQUALS: return kOemPlus;
    default: return -1;
  }
}

}  // namespace

// Asks SDL what the current keymap prints at a few US key positions. Japanese is tested first:
// apostrophe printing ':' or left bracket printing '@'. British is next: the non-US hash key
// printing '#'. Every other layout, including ones that match neither test, counts as US.
KeyLayout CurrentKeyLayout() {
  if (SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE) == SDLK_COLON ||
      SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == SDLK_AT)
    return KeyLayout::Japanese;
  if (SDL_GetKeyFromScancode(SDL_SCANCODE_NONUSHASH) == SDLK_HASH) return KeyLayout::British;
  return KeyLayout::Us;
}

// The order matters, because PunctuationKey and KeypadKey only see scancodes the ranges above have
// not already taken. Example: SDL_SCANCODE_C gives 'A' + 2, which is 'C'.
int VirtualKeyFromScancode(SDL_Scancode sc, KeyLayout layout, bool numLock) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  // SDL numbers 1 to 9 first and 0 after them, while the ASCII codes run 0 to 9, so 0 is handled
  // on its own.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  // F13 to F24 are offsets from 0x7C, so F24 gives 0x7C + 11 = 0x87.
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return kF13 + (sc - SDL_SCANCODE_F13);
  if (int vk = PunctuationKey(sc, layout); vk >= 0) return vk;
  if (int vk = KeypadKey(sc, numLock); vk >= 0) return vk;
  switch (sc) {
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: return VK_RETURN;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    // The modifiers always give their left or right code, never the generic Shift, Ctrl or Alt
    // code.
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return kLWin;
    case SDL_SCANCODE_RGUI: return kRWin;
    case SDL_SCANCODE_APPLICATION: case SDL_SCANCODE_MENU: return kApps;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return kCapital;
    case SDL_SCANCODE_SCROLLLOCK: return kScroll;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kNumLock;
    case SDL_SCANCODE_PRINTSCREEN: case SDL_SCANCODE_SYSREQ: return kSnapshot;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_CLEAR: return kClear;
    case SDL_SCANCODE_CANCEL: return kCancel;
    case SDL_SCANCODE_SELECT: return kSelect;
    case SDL_SCANCODE_EXECUTE: return kExecute;
    case SDL_SCANCODE_HELP: return kHelp;
    case SDL_SCANCODE_SLEEP: return kSleep;
    // Japanese input keys: 変換, 無変換, かな; the keys Korean and Apple
    // keyboards send for their own input modes.
    case SDL_SCANCODE_INTERNATIONAL4: return kConvert;
    case SDL_SCANCODE_INTERNATIONAL5: return kNonConvert;
    // Three different scancodes share the かな driver's code kOemCopy, while LANG1 and LANG2 get the
    // Windows kana and hanja codes.
    case SDL_SCANCODE_INTERNATIONAL2: case SDL_SCANCODE_LANG3: case SDL_SCANCODE_LANG4: return kOemCopy;
    case SDL_SCANCODE_LANG1: return kKana;
    case SDL_SCANCODE_LANG2: return kHanja;
    case SDL_SCANCODE_AUDIOMUTE: case SDL_SCANCODE_MUTE: return kVolumeMute;
    case SDL_SCANCODE_VOLUMEDOWN: return kVolumeDown;
    case SDL_SCANCODE_VOLUMEUP: return kVolumeUp;
    case SDL_SCANCODE_AUDIONEXT: return kMediaNext;
    case SDL_SCANCODE_AUDIOPREV: return kMediaPrev;
    case SDL_SCANCODE_AUDIOSTOP: return kMediaStop;
    case SDL_SCANCODE_AUDIOPLAY: return kMediaPlayPause;
    case SDL_SCANCODE_MAIL: return kLaunchMail;
    case SDL_SCANCODE_MEDIASELECT: return kLaunchMediaSelect;
    case SDL_SCANCODE_COMPUTER: return kLaunchApp1;
    case SDL_SCANCODE_CALCULATOR: return kLaunchApp2;
    case SDL_SCANCODE_AC_BACK: return kBrowserBack;
    case SDL_SCANCODE_AC_FORWARD: return kBrowserForward;
    case SDL_SCANCODE_AC_REFRESH: return kBrowserRefresh;
    case SDL_SCANCODE_AC_STOP: return kBrowserStop;
    case SDL_SCANCODE_AC_SEARCH: return kBrowserSearch;
    case SDL_SCANCODE_AC_BOOKMARKS: return kBrowserFavorites;
    case SDL_SCANCODE_AC_HOME: return kBrowserHome;
    // Keys not listed give -1 and are left for the caller to drop or handle.
    default: return -1;
  }
}

// SDL numbers the buttons 1 left, 2 middle, 3 right, but Windows uses 0x01 left, 0x02 right, 0x04
// middle. So SDL button 2 gives kMButton (0x04) and button 3 gives kRButton (0x02). Any other
// number gives -1.
int VirtualKeyFromMouseButton(int button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kLButton;
    case SDL_BUTTON_RIGHT: return kRButton;
    case SDL_BUTTON_MIDDLE: return kMButton;
    case SDL_BUTTON_X1: return kXButton1;
    case SDL_BUTTON_X2: return kXButton2;
    default: return -1;
  }
}

}  // namespace plat::detail
