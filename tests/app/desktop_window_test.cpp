// The player's window on a real X desktop (a virtual screen of its own),
// with a window manager that puts a frame around it (openbox) and without
// one: it carries the game's title from the moment it is seen, it comes back
// where it was at every start, and where the user left it; a Direct3D window
// is maximised and restored by the window manager and comes back maximised,
// a DirectDraw one keeps its 640 x 480; a game played in it answers the keys
// typed on the X keyboard as its key configuration says.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "records/ed_move.h"
#include "records/stage_data.h"
#include "records/system_data.h"
#include "records/window_data.h"
#include "support/background_player.h"
#include "support/bytes.h"
#include "writers/flow_writer.h"
#include "support/headless_runner.h"
#include "support/png_image.h"
#include "support/temp_folder.h"
#include "writers/project_writer.h"
#include "writers/stage_writer.h"
#include "support/virtual_display.h"
#include "support/window_manager.h"
#include "support/x_client.h"

#include <X11/keysym.h>

// Its own names, apart from those of the test files compiled with it.
namespace desktop_window_test {

namespace {

using namespace std::chrono_literals;
using t4test::ReadFile;
using t4test::TempFolder;
using t4test::WriteFile;

constexpr const char* kTitle = "Desktop Window Test";
// Window.dat: a header of 8 bytes, then x, y, width, height and maximised.
constexpr size_t kFieldsAt = 8;
constexpr size_t kWindowDatSize = 32;

struct Placement {
  int32_t x = 0, y = 0, width = 0, height = 0, maximised = 0;
  bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
  return os << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ", max " << p.maximised << ")";
}

int32_t Field(const std::string& bytes, size_t i) {
  const size_t o = kFieldsAt + i * 4;
  uint32_t v = 0;
  for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + b])) << (8 * b);
  return static_cast<int32_t>(v);
}

Placement ReadPlacement(const std::string& bytes) {
  if (bytes.size() != kWindowDatSize) return {};
  return {Field(bytes, 0), Field(bytes, 1), Field(bytes, 2), Field(bytes, 3), Field(bytes, 4)};
}

std::string WithPosition(std::string bytes, int32_t x, int32_t y) {
  for (size_t b = 0; b < 4; ++b) {
    bytes[kFieldsAt + b] = static_cast<char>(static_cast<uint32_t>(x) >> (8 * b) & 0xFF);
    bytes[kFieldsAt + 4 + b] = static_cast<char>(static_cast<uint32_t>(y) >> (8 * b) & 0xFF);
  }
  return bytes;
}

constexpr const char* kDirect3D = "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n";
constexpr const char* kDirectDraw = "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nExit\r\n";

constexpr const char* kMaximizedVert = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* kMaximizedHorz = "_NET_WM_STATE_MAXIMIZED_HORZ";

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// Whether the window shows the game's 640 x 480 picture as full screen
// shows it: as large as the client allows with its 4:3 shape kept, centred,
// the rest black. The picture is compared where it is one colour around a
// point, so that no rounding of the scaling decides what is seen there.
::testing::AssertionResult ScaledAsFullScreen(const t4test::XPicture& shown, const t4test::PngImage& picture) {
  int w = shown.width, h = shown.height;
  if (shown.width * 3 >= shown.height * 4)
    w = shown.height * 4 / 3;
  else
    h = shown.width * 3 / 4;
  const int left = (shown.width - w) / 2, top = (shown.height - h) / 2;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x)
      if ((x < left || x >= left + w || y < top || y >= top + h) && shown.At(x, y) != 0)
        return ::testing::AssertionFailure() << "the bar at (" << x << ", " << y << ") of " << shown.width << " x "
                                             << shown.height << " is not black";
  int compared = 0;
  for (int py = 4; py < 480; py += 8)
    for (int px = 4; px < 640; px += 8) {
      bool even = true;
      for (int dy = -3; dy <= 3 && even; ++dy)
        for (int dx = -3; dx <= 3 && even; ++dx) even = picture.At(px + dx, py + dy) == picture.At(px, py);
      if (!even) continue;
      const int sx = left + (2 * px + 1) * w / 1280, sy = top + (2 * py + 1) * h / 960;
      if (shown.At(sx, sy) != picture.At(px, py))
        return ::testing::AssertionFailure() << "picture point (" << px << ", " << py << ") shows " << std::hex
                                             << shown.At(sx, sy) << " at (" << std::dec << sx << ", " << sy
                                             << "), not " << std::hex << picture.At(px, py);
      ++compared;
    }
  if (compared < 1000) return ::testing::AssertionFailure() << "only " << compared << " points compared";
  return ::testing::AssertionSuccess();
}

bool SamePicture(const t4test::XPicture& shown, const t4test::PngImage& picture) {
  return shown.width == picture.width && shown.height == picture.height && shown.rgb == picture.pixels;
}

// What the state log's last whole line says: its frame, the play scene's
// state and the hero's x; frame -1 before the first line.
struct Seen {
  long frame = -1, state = -1;
  double x = 0;
};

// The virtual screen of a test suite, with a window manager on it or not.
struct Desktop {
  // The server outlives the connection to it and the window manager.
  t4test::VirtualDisplay display;
  t4test::XClient x;
  t4test::WindowManager wm;
  std::string skip;     // why the suite cannot run here
  std::string failure;  // what did not start
};

class DesktopWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartDesktop(false); }
  static void TearDownTestSuite() { desktop_.reset(); }

  // One screen, with openbox on it when `managed`, for all the suite's tests.
  static void StartDesktop(bool managed) {
    desktop_ = std::make_unique<Desktop>();
    Desktop& d = *desktop_;
    if (access("/usr/bin/Xvfb", X_OK) != 0)
      d.skip = "Xvfb is not installed";
    else if (!d.x.Load())
      d.skip = "libX11 is not installed";
    else if (managed && !t4test::WindowManager::Installed())
      d.skip = "openbox is not installed (tools/install-deps.sh)";
    else if (!d.display.Start("1024x768x24"))
      d.failure = "Xvfb did not start";
    else if (!d.x.Open(d.display.Name()))
      d.failure = "no connection to Xvfb";
    else if (managed && !d.wm.Start(d.display.Name(), d.x))
      d.failure = "openbox did not take the screen";
  }

  void SetUp() override {
    if (!desktop_->skip.empty()) GTEST_SKIP() << desktop_->skip;
    ASSERT_EQ(desktop_->failure, "");
    ASSERT_TRUE(WriteProject(dir_.path()));
    cSystemData system;
    ASSERT_TRUE(system.LoadFromFile((dir_ / "data/System.dat").c_str()));
    system.m_strTitle = kTitle;
    ASSERT_TRUE(system.SaveToFile((dir_ / "data/System.dat").c_str()));
  }

  std::unique_ptr<t4test::BackgroundPlayer> Start(const std::vector<std::string>& args) {
    return std::make_unique<t4test::BackgroundPlayer>(
        args, dir_.path(),
        std::vector<std::string>{"DISPLAY=" + desktop_->display.Name(), "SDL_AUDIODRIVER=dummy",
                                 // A screen, whatever video driver this process's
                                 // tests chose for themselves.
                                 "SDL_VIDEODRIVER",
                                 "T4_INSTANCE_LOCK=" + (dir_ / "instance.lock"),
                                 // The X libraries SDL loads keep allocations the leak
                                 // checker cannot attribute; they are not ours.
                                 "ASAN_OPTIONS=detect_leaks=0"},
        dir_ / "stderr.txt");
  }

  // One start that ends by itself after a few frames, saving the placement.
  Placement RunOnce() {
    auto player = Start({"--frames", "10"});
    EXPECT_EQ(player->Wait(300s), 0) << ReadFile(dir_ / "stderr.txt");
    return ReadPlacement(ReadFile(dir_ / "user_data/Window.dat"));
  }

  // Ten starts in a row: the window never moves.
  void ExpectTenStartsInPlace(const char* ini) {
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", ini));
    std::error_code ec;
    std::filesystem::remove(dir_ / "user_data/Window.dat", ec);
    const Placement first = RunOnce();
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    for (int start = 2; start <= 10; ++start) {
      SCOPED_TRACE(start);
      ASSERT_EQ(RunOnce(), first);
    }
    // Moved by the user between starts (the placement kept says where): the
    // client area comes back exactly there, and is kept there again.
    ASSERT_TRUE(WriteFile(dir_ / "user_data/Window.dat",
                          WithPosition(ReadFile(dir_ / "user_data/Window.dat"), 123, 77)));
    auto player = Start({"--frames", "100000"});
    int x = -1, y = -1, w = 0, h = 0;
    EXPECT_TRUE(t4test::WaitUntil(
        [&] {
          const t4test::XWindowId id = x_.FindTitled(kTitle);
          return id && x_.Geometry(id, &x, &y, &w, &h) && x == 123 && y == 77;
        },
        120s))
        << "client at " << x << ", " << y << "; " << ReadFile(dir_ / "stderr.txt");
    ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
    EXPECT_EQ(player->Wait(120s), 0);
    const Placement kept = ReadPlacement(ReadFile(dir_ / "user_data/Window.dat"));
    EXPECT_EQ(kept.x, 123);
    EXPECT_EQ(kept.y, 77);
  }

  // The keys the tests type on the server's keyboard (a US one); skipped
  // where the keyboard cannot be typed on.
  struct Keys {
    unsigned period = 0, semicolon = 0, apostrophe = 0, ret = 0;
  } keys_;
  void FindKeys() {
    if (!x_.HasKeyboard()) GTEST_SKIP() << "libXtst is not installed (tools/install-deps.sh)";
    keys_ = {x_.KeyPrinting(XK_period), x_.KeyPrinting(XK_semicolon), x_.KeyPrinting(XK_apostrophe),
             x_.KeyPrinting(XK_Return)};
    ASSERT_TRUE(keys_.period && keys_.semicolon && keys_.apostrophe && keys_.ret)
        << "the server's keyboard is not a US one";
  }

  // A floor with the hero standing on it, who walks right, 2 pixels a
  // frame, while button 1 is held. The hero is returned for more flows.
  static cCharaData& AddWalkingHero(cStageData& stage) {
    for (int x = 0; x < 20; ++x) PlaceBlock(stage, x, 14);
    cCharaData& hero = PlaceHero(stage, 5, 13);
    t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton1})}), kMoveDirRight, 20,
                            1);
    return hero;
  }

  // Writes the stage and user_data\KeyConfig.dat as the key-configuration
  // tool of Windows writes it, starts the stage in the window and waits for
  // play to begin.
  void PlayWithWindowsKeys(cStageData& stage, std::unique_ptr<t4test::BackgroundPlayer>* player) {
    ASSERT_TRUE(WriteStage(dir_ / "data/stg4/Stage1.stg4_778", stage));
    // Twelve assignments (device 8, the keyboard; a code; two bytes not
    // read): the arrows, button 1 on '.' (VK_OEM_PERIOD), button 2 on
    // VK_OEM_1 (the US keyboard's ';', the Japanese keyboard's ':'), the
    // rest on letters; then 12 used, no joystick, the configuration on.
    const uint16_t codes[12] = {0x25, 0x27, 0x26, 0x28, 0xBE, 0xBA, 'C', 'V', 'A', 'S', 'D', 'F'};
    ByteBuilder file;
    for (uint16_t code : codes) file.I32(8).I16(static_cast<int16_t>(code)).I16(0);
    file.I32(12).I32(0).I32(1);
    ASSERT_EQ(file.Size(), 108u);
    ASSERT_TRUE(file.WriteTo(dir_ / "user_data/KeyConfig.dat"));
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", kDirect3D));
    *player = Start({"--state-log", "state.jsonl", "--test-play", "data\\stg4\\Stage1.stg4"});
    ASSERT_TRUE(t4test::WaitUntil([&] { return LastSeen().state == 2; }, 120s)) << ReadFile(dir_ / "stderr.txt");
  }

  Seen LastSeen() {
    // The log's end is enough: a line is a few hundred bytes.
    std::string tail;
    if (std::FILE* f = std::fopen((dir_ / "state.jsonl").c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      const long from = std::max(0L, size - 4096);
      std::fseek(f, from, SEEK_SET);
      tail.resize(static_cast<size_t>(size - from));
      tail.resize(std::fread(tail.data(), 1, tail.size(), f));
      std::fclose(f);
    }
    const size_t end = tail.rfind('\n');
    if (end == std::string::npos) return {};
    const size_t before = end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::string line = tail.substr(begin, end - begin);
    static const std::regex frame("\"frame\":([0-9]+)"), state("\"state\":(-?[0-9]+)"),
        heroX("\"hero\":\\{\"x\":(-?[0-9.]+)");
    Seen s;
    std::smatch m;
    if (std::regex_search(line, m, frame)) s.frame = std::stol(m[1]);
    if (std::regex_search(line, m, state)) s.state = std::stol(m[1]);
    if (std::regex_search(line, m, heroX)) s.x = std::stod(m[1]);
    return s;
  }

  // Holds the key until the hero has walked 20 pixels the way it should
  // (right for +1, left for -1) from the farthest point the other way.
  ::testing::AssertionResult WalksWhileHeld(unsigned key, int way) {
    Seen seen = LastSeen();
    double from = seen.x;
    x_.PressKey(key, true);
    const bool walked = t4test::WaitUntil(
        [&] {
          seen = LastSeen();
          from = way > 0 ? std::min(from, seen.x) : std::max(from, seen.x);
          return (seen.x - from) * way >= 20;
        },
        120s);
    x_.PressKey(key, false);
    if (walked) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the hero is at " << seen.x << " in frame " << seen.frame << ", from "
                                         << from;
  }

  void WritePlacement(const Placement& p) {
    cWindowData stored;
    stored.Set(p.x, p.y, p.width, p.height, p.maximised);
    ASSERT_TRUE(stored.SaveToFile((dir_ / "user_data/Window.dat").c_str()));
  }

  // The player's window once the window manager has taken it (it has said
  // which actions it allows on it), 0 when it never does.
  t4test::XWindowId ManagedWindow() {
    t4test::XWindowId id = 0;
    t4test::WaitUntil(
        [&] {
          id = x_.FindTitled(kTitle);
          return id && !x_.AtomNames(id, "_NET_WM_ALLOWED_ACTIONS").empty();
        },
        120s);
    return id;
  }

  // How the window manager shows the window, as Window.dat keeps it: its
  // client area on the screen and whether it is maximised.
  Placement Shown(t4test::XWindowId id) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!x_.Geometry(id, &x, &y, &w, &h)) return {};
    const std::vector<std::string> state = x_.AtomNames(id, "_NET_WM_STATE");
    return {x, y, w, h, Holds(state, kMaximizedVert) && Holds(state, kMaximizedHorz) ? 1 : 0};
  }

  // Maximised by the window manager: the frame covers the desktop's usable
  // area and the client all of it but the title bar.
  bool FillsTheDesktop(t4test::XWindowId id) {
    int ax = 0, ay = 0, aw = 0, ah = 0, fx = 0, fy = 0, fw = 0, fh = 0;
    const Placement p = Shown(id);
    return p.maximised && x_.WorkArea(&ax, &ay, &aw, &ah) && x_.Geometry(x_.TopLevelOf(id), &fx, &fy, &fw, &fh) &&
           fx == ax && fy == ay && fw == aw && fh == ah && p.x == ax && p.width == aw && p.y > ay &&
           p.y + p.height == ay + ah;
  }

  // The picture a window of the settings in System.ini shows, as the player
  // draws it headless (the title, which holds still once it has faded in).
  void DrawnPicture(t4test::PngImage* picture) {
    auto r = t4test::RunPlayer({"--headless", "--frames", "60", "--screenshot", "60:title.png"}, dir_.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(t4test::ReadPng(dir_ / "title.png", picture));
    ASSERT_EQ(picture->width, 640);
  }

  static std::unique_ptr<Desktop> desktop_;
  t4test::XClient& x_ = desktop_->x;
  TempFolder dir_;
};

std::unique_ptr<Desktop> DesktopWindow::desktop_;

// The same under a window manager that frames the window and gives it the
// focus.
class ManagedDesktopWindow : public DesktopWindow {
 protected:
  static void SetUpTestSuite() { StartDesktop(true); }
};

TEST_F(DesktopWindow, TheWindowStaysInPlaceOverTenStartsWithoutAWindowManager) {
  for (const char* ini : {kDirect3D, kDirectDraw}) {
    SCOPED_TRACE(ini);
    ExpectTenStartsInPlace(ini);
  }
}

TEST_F(ManagedDesktopWindow, TheWindowStaysInPlaceOverTenStartsUnderAWindowManager) {
  for (const char* ini : {kDirect3D, kDirectDraw}) {
    SCOPED_TRACE(ini);
    ExpectTenStartsInPlace(ini);
  }
}

// A Direct3D window, in either window mode, is one the window manager
// offers to maximise. Maximised, it fills the desktop with the picture
// scaled as full screen scales it; restored, it is back at its place with
// its 640 x 480 client; closed maximised, it is kept maximised with the
// place and client it has then.
TEST_F(ManagedDesktopWindow, ADirect3DWindowIsMaximisedWithThePictureScaledAndRestored) {
  for (const char* ini : {"Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nShowFps=0\r\nExit\r\n",
                          "Direct3D=1\r\nWindowMode=2\r\nBpp=0\r\nShowFps=0\r\nExit\r\n"}) {
    SCOPED_TRACE(ini);
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", ini));
    t4test::PngImage picture;
    ASSERT_NO_FATAL_FAILURE(DrawnPicture(&picture));
    const Placement normal{100, 80, 640, 480, 0};
    ASSERT_NO_FATAL_FAILURE(WritePlacement(normal));
    auto player = Start({"--frames", "100000"});
    const t4test::XWindowId id = ManagedWindow();
    ASSERT_NE(id, 0u) << ReadFile(dir_ / "stderr.txt");
    const std::vector<std::string> allowed = x_.AtomNames(id, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(Holds(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ") && Holds(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT"))
        << Joined(allowed);
    t4test::XPicture shown;
    // At its place, the picture as drawn, pixel for pixel.
    auto asDrawn = [&] { return Shown(id) == normal && x_.Grab(id, &shown) && SamePicture(shown, picture); };
    ASSERT_TRUE(t4test::WaitUntil(asDrawn, 120s)) << Shown(id);

    x_.RequestState(id, true, kMaximizedVert, kMaximizedHorz);
    ASSERT_TRUE(t4test::WaitUntil([&] { return FillsTheDesktop(id); }, 120s)) << Shown(id);
    EXPECT_TRUE(t4test::WaitUntil([&] { return x_.Grab(id, &shown) && ScaledAsFullScreen(shown, picture); }, 120s))
        << ScaledAsFullScreen(shown, picture).message();

    x_.RequestState(id, false, kMaximizedVert, kMaximizedHorz);
    EXPECT_TRUE(t4test::WaitUntil(asDrawn, 120s)) << Shown(id);

    x_.RequestState(id, true, kMaximizedVert, kMaximizedHorz);
    ASSERT_TRUE(t4test::WaitUntil([&] { return FillsTheDesktop(id); }, 120s)) << Shown(id);
    const Placement maximised = Shown(id);
    ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
    EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
    EXPECT_EQ(ReadPlacement(ReadFile(dir_ / "user_data/Window.dat")), maximised);
  }
}

// A window kept maximised comes back maximised; restored, it takes the
// place kept, and in the resizable window mode the client size kept too.
TEST_F(ManagedDesktopWindow, AWindowKeptMaximisedComesBackMaximisedAndRestoresToThePlaceKept) {
  struct Case {
    const char* ini;
    Placement restored;
  } cases[] = {
      {"Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n", {100, 80, 640, 480, 0}},
      {"Direct3D=1\r\nWindowMode=2\r\nBpp=0\r\nExit\r\n", {100, 80, 800, 500, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    ASSERT_TRUE(WriteFile(dir_ / "System.ini", c.ini));
    ASSERT_NO_FATAL_FAILURE(WritePlacement({100, 80, 800, 500, 1}));
    auto player = Start({"--frames", "100000"});
    const t4test::XWindowId id = ManagedWindow();
    ASSERT_NE(id, 0u) << ReadFile(dir_ / "stderr.txt");
    ASSERT_TRUE(t4test::WaitUntil([&] { return FillsTheDesktop(id); }, 120s)) << Shown(id);
    x_.RequestState(id, false, kMaximizedVert, kMaximizedHorz);
    EXPECT_TRUE(t4test::WaitUntil([&] { return Shown(id) == c.restored; }, 120s)) << Shown(id);
    ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
    EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
    EXPECT_EQ(ReadPlacement(ReadFile(dir_ / "user_data/Window.dat")), c.restored);
  }
}

// A DirectDraw window keeps its 640 x 480 client: the window manager offers
// no maximise and carries out none asked of it, and a placement kept
// maximised brings it back where it was, not maximised.
TEST_F(ManagedDesktopWindow, ADirectDrawWindowKeepsIts640x480Client) {
  ASSERT_TRUE(WriteFile(dir_ / "System.ini", kDirectDraw));
  const Placement normal{100, 80, 640, 480, 0};
  ASSERT_NO_FATAL_FAILURE(WritePlacement({100, 80, 640, 480, 1}));
  auto player = Start({"--frames", "100000"});
  const t4test::XWindowId id = ManagedWindow();
  ASSERT_NE(id, 0u) << ReadFile(dir_ / "stderr.txt");
  const std::vector<std::string> allowed = x_.AtomNames(id, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_FALSE(Holds(allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ") || Holds(allowed, "_NET_WM_ACTION_MAXIMIZE_VERT"))
      << Joined(allowed);
  ASSERT_TRUE(t4test::WaitUntil([&] { return Shown(id) == normal; }, 120s)) << Shown(id);
  // The window manager takes requests in order: once it has put the window
  // above the others, it has answered the maximise asked before.
  x_.RequestState(id, true, kMaximizedVert, kMaximizedHorz);
  x_.RequestState(id, true, "_NET_WM_STATE_ABOVE");
  ASSERT_TRUE(t4test::WaitUntil([&] { return Holds(x_.AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"); }, 120s));
  EXPECT_EQ(Shown(id), normal);
  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
  EXPECT_EQ(ReadPlacement(ReadFile(dir_ / "user_data/Window.dat")), normal);
}

// The start-up dialog is drawn in the game window: the window shows the
// game's title from the first moment it is on screen, not a name made up
// for a window without one.
TEST_F(DesktopWindow, TheWindowCarriesTheGamesTitleFromTheFirstTimeItIsSeen) {
  ASSERT_TRUE(WriteFile(dir_ / "System.ini", "Direct3D=2\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n"));
  auto player = Start({});
  std::string title;
  ASSERT_TRUE(t4test::WaitUntil(
      [&] {
        // Without a window manager the program's window is a top-level one.
        for (t4test::XWindowId id : x_.TopWindows()) {
          int x = 0, y = 0, w = 0, h = 0;
          if (x_.Geometry(id, &x, &y, &w, &h) && w == 640 && h == 480) {
            title = x_.Title(id);
            return true;
          }
        }
        return false;
      },
      120s))
      << ReadFile(dir_ / "stderr.txt");
  EXPECT_EQ(title, kTitle);
  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0);
}

// The punctuation keys typed on the X keyboard (which gives them to the
// focused window, as a player's keyboard does) move the hero as a key
// configuration made on Windows assigns them, on the US layout and on the
// Japanese one, whose keys print other signs and have other codes.
TEST_F(ManagedDesktopWindow, AWindowsKeyConfigurationPlaysWithPunctuationKeys) {
  ASSERT_NO_FATAL_FAILURE(FindKeys());
  if (IsSkipped()) return;
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  cCharaData& hero = AddWalkingHero(stage);
  // While button 2 is held, the hero walks left.
  t4test::AddStraightMove(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton2})}), kMoveDirLeft, 20, 1);
  std::unique_ptr<t4test::BackgroundPlayer> player;
  ASSERT_NO_FATAL_FAILURE(PlayWithWindowsKeys(stage, &player));

  EXPECT_TRUE(WalksWhileHeld(keys_.period, +1)) << "'.'";
  // The keyboard becomes a Japanese one: the key right of L prints ':' and
  // is VK_OEM_1 there (on the US keyboard it prints an apostrophe and is
  // VK_OEM_7).
  x_.MapKey(keys_.semicolon, XK_semicolon, XK_plus);
  x_.MapKey(keys_.apostrophe, XK_colon, XK_asterisk);
  EXPECT_TRUE(WalksWhileHeld(keys_.apostrophe, -1)) << "':'";
  x_.MapKey(keys_.semicolon, XK_semicolon, XK_colon);
  x_.MapKey(keys_.apostrophe, XK_apostrophe, XK_quotedbl);

  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
}

// Without a window manager a message box's window takes the keyboard, and
// nobody else gives it back: when the box is answered, the game window has
// it again, and the game goes on and answers its keys.
TEST_F(DesktopWindow, AfterAMessageBoxTheGameHasTheKeyboardAgain) {
  ASSERT_NO_FATAL_FAILURE(FindKeys());
  if (IsSkipped()) return;
  cStageData stage = MakeTestStage(20, 15, "Stage1");
  cCharaData& hero = AddWalkingHero(stage);
  // Button 2 runs code that names no object: an error box.
  t4test::AddCommand(t4test::AddFlow(hero, 0, {t4test::KeyHeld({t4test::kKeyButton2})}), 37).m_strText =
      "nobody.v1 = 1";
  std::unique_ptr<t4test::BackgroundPlayer> player;
  ASSERT_NO_FATAL_FAILURE(PlayWithWindowsKeys(stage, &player));

  auto boxShown = [&] {
    for (t4test::XWindowId id : x_.TopWindows()) {
      int x = 0, y = 0, w = 0, h = 0;
      if (x_.Geometry(id, &x, &y, &w, &h) && (w != 640 || h != 480)) return true;
    }
    return false;
  };
  x_.PressKey(keys_.semicolon, true);
  const bool shown = t4test::WaitUntil(boxShown, 120s);
  x_.PressKey(keys_.semicolon, false);
  ASSERT_TRUE(shown) << ReadFile(dir_ / "stderr.txt");
  x_.PressKey(keys_.ret, true);
  x_.PressKey(keys_.ret, false);
  ASSERT_TRUE(t4test::WaitUntil([&] { return !boxShown(); }, 120s));
  EXPECT_TRUE(WalksWhileHeld(keys_.period, +1)) << "'.' after the box";

  ASSERT_EQ(kill(player->Pid(), SIGTERM), 0);
  EXPECT_EQ(player->Wait(120s), 0) << ReadFile(dir_ / "stderr.txt");
}

}  // namespace

}  // namespace desktop_window_test
