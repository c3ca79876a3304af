// Every drawing primitive takes its places, sizes, radii and counts from
// anywhere in int's range: they come from the project's files (effect cells,
// picture places and scales, sword frames, screen and chara effect
// parameters), and a damaged file holds any number. Each primitive is called
// in every drawing mode with one or two of its numbers far out, in the
// sanitizer build: no call may overflow, touch memory outside a surface or
// work through far more than the destination's pixels (the whole table runs
// in seconds).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "draw_helpers.h"
#include "graphics/blend.h"
#include "graphics/blit.h"
#include "graphics/blur_mosaic.h"
#include "graphics/circle_lens.h"
#include "graphics/fill.h"
#include "graphics/palette_fx.h"
#include "graphics/prim.h"
#include "graphics/raster_fx.h"
#include "graphics/rotate_blit.h"
#include "graphics/tint_blit.h"

using drawtest::FillAll;

namespace {

// Numbers a damaged file may hold, and the edges of int.
const int kFar[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -65536, -1, 0, 1, 65536, 1 << 30, INT_MAX - 1, INT_MAX};

// Sizes past this are no longer walked in bounded time by the effects that
// go line by line (waves, splits, circle windows): their callers hand them
// the size of a chara's picture or of the screen, never a file's number.
constexpr int kWalkedMost = 65536;

struct Primitive {
  const char* name;
  std::vector<int> base;  // sensible numbers: a small piece near the destination's corner
  std::function<void(DDSURFACEDATA* dst, DDSURFACEDATA* src, const std::vector<int>& n)> call;
  std::vector<size_t> walked = {};  // numbers that are such sizes
};

class FarRectTest : public DisplayTest {
 protected:
  void Make(DDSURFACEDATA& sd, int w, int h) {
    ASSERT_TRUE(DDCreateSurface(&sd, w, h, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
  }
};

}  // namespace

TEST_F(FarRectTest, EveryPrimitiveTakesNumbersFromAnywhereInIntsRange) {
  static BYTE table[kBlendTableSize] = {};
  static PALETTEENTRY palette[256] = {};
  const QUADSTATE plain{0xFFFFFFFF, 0, 0};
  const std::vector<Primitive> primitives = {
      {"DDStretchBlt", {4, 4, 8, 8, 0, 0, 8, 8},
       [](auto d, auto s, auto& n) { DDStretchBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], n[6], n[7], 1); }},
      {"DDBlt", {4, 4, 8, 8, 0, 0}, [](auto d, auto s, auto& n) { DDBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], 0); }},
      {"DDFillRect", {4, 4, 8, 8}, [](auto d, auto, auto& n) { DDFillRect(d, n[0], n[1], n[2], n[3], 3); }},
      {"DDFillRectColor", {4, 4, 8, 8},
       [](auto d, auto, auto& n) { DDFillRectColor(d, n[0], n[1], n[2], n[3], 0xFF123456); }},
      {"DDDeviceClear", {4, 4, 8, 8}, [](auto d, auto, auto& n) { DDDeviceClear(d, n[0], n[1], n[2], n[3], 0xFF00FF00); }},
      {"DDDrawColorQuad", {4, 4, 8, 8},
       [](auto d, auto, auto& n) { DDDrawColorQuad(d, n[0], n[1], n[2], n[3], 0x80FF0000); }},
      {"DDDrawTexturedQuad", {4, 4, 8, 8, 0, 0, 8, 8},
       [&plain](auto d, auto s, auto& n) {
         DDDrawTexturedQuad(d, n[0], n[1], n[2], n[3], s, n[4], n[5], n[6], n[7], plain);
       }},
      {"DDBlendBlt", {4, 4, 8, 8, 0, 0, 64},
       [](auto d, auto s, auto& n) { DDBlendBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], 1, table, n[6]); }},
      {"DDBlurBlt", {4, 4, 8, 8, 2, 2, 0, 0},
       [](auto d, auto s, auto& n) { DDBlurBlt(d, n[0], n[1], n[2], n[3], n[4], n[5], s, n[6], n[7], 1); }},
      {"DDMosaicBlt", {4, 4, 8, 8, 3, 0, 0},
       [](auto d, auto s, auto& n) { DDMosaicBlt(d, n[0], n[1], n[2], n[3], n[4], s, n[5], n[6], 1); }},
      {"DDCircleBlt", {10, 10, 4, 4, 6, 2, 8, 8},
       [](auto d, auto s, auto& n) { DDCircleBlt(d, n[0], n[1], n[2], n[3], n[4], n[5], s, n[6], n[7], 1); },
       {2, 3}},
      {"DDLensBlt", {10, 10, 6, 3, 8, 8},
       [](auto d, auto s, auto& n) { DDLensBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], 1, 1); }},
      {"DDWaveBlt", {4, 4, 8, 8, 2, 30, 1, 0, 0},
       [](auto d, auto s, auto& n) {
         for (int horizontal : {0, 1})
           DDWaveBlt(d, n[0], n[1], n[2], n[3], n[4], 3.0, n[5], n[6], s, n[7], n[8], 1, horizontal);
       },
       {2, 3}},
      {"DDSplitBlt", {4, 4, 8, 8, 2, 3, 0, 0},
       [](auto d, auto s, auto& n) {
         for (int horizontal : {0, 1}) DDSplitBlt(d, n[0], n[1], n[2], n[3], n[4], n[5], s, n[6], n[7], 1, horizontal);
       },
       {2, 3}},
      {"DDTurnBlt", {4, 4, 8, 8, 0, 0, 8, 0, 8, 8, 30},
       [](auto d, auto s, auto& n) {
         for (int axis : {0, 1})
           DDTurnBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], s, n[6], n[7], n[8], n[9], 1, n[10], axis);
       }},
      {"DDQuarterBlt", {4, 4, 8, 8, 0, 0, 2},
       [](auto d, auto s, auto& n) { DDQuarterBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], n[6], 1); }},
      {"DDRotateBlt", {4, 4, 8, 8, 4, 4, 45, 0, 0},
       [](auto d, auto s, auto& n) { DDRotateBlt(d, n[0], n[1], n[2], n[3], n[4], n[5], n[6], s, n[7], n[8], 1); }},
      {"DDTintBlt", {4, 4, 8, 8, 0, 0, 2},
       [](auto d, auto s, auto& n) { DDTintBlt(d, n[0], n[1], n[2], n[3], s, n[4], n[5], 1, palette, table, 7, n[6]); }},
      {"DDSetPixel", {4, 4}, [](auto d, auto, auto& n) { DDSetPixel(d, n[0], n[1], 5); }},
      {"DDCircle", {10, 10, 5}, [](auto d, auto, auto& n) { DDCircle(d, n[0], n[1], n[2], 5); }},
      {"DDFrameRect", {4, 4, 8, 8, 1}, [](auto d, auto, auto& n) { DDFrameRect(d, n[0], n[1], n[2], n[3], n[4], 5); }},
      {"DDBltWithFrame", {4, 4, 8, 8, 1},
       [](auto d, auto s, auto& n) { DDBltWithFrame(d, n[0], n[1], n[2], n[3], s, n[4], 5); }},
      {"DDChangeColorSrc", {4, 4, 8, 8, 100},
       [](auto d, auto s, auto& n) { DDChangeColorSrc(d, n[0], n[1], n[2], n[3], s, n[4], 10, 20, 30); }},
  };
  for (const DisplayMode& mode : kDisplayModes) {
    ASSERT_TRUE(Init(mode)) << mode.name;
    DDSURFACEDATA dst{}, src{};
    Make(dst, 40, 30);
    Make(src, 16, 16);
    FillAll(src, 1);
    for (const Primitive& p : primitives) {
      SCOPED_TRACE(std::string(mode.name) + " " + p.name);
      const size_t count = p.base.size();
      auto walkable = [&](size_t i, int v) {
        const bool isWalked = std::find(p.walked.begin(), p.walked.end(), i) != p.walked.end();
        return !isWalked || (v >= -kWalkedMost && v <= kWalkedMost);
      };
      auto run = [&](std::vector<int> n) {
        for (size_t i = 0; i < n.size(); ++i)
          if (!walkable(i, n[i])) return;
        p.call(&dst, &src, n);
      };
      for (size_t i = 0; i < count; ++i)
        for (int v : kFar) {
          std::vector<int> n = p.base;
          n[i] = v;
          run(n);
          // A neighbour far out as well: a place with its size, a size with
          // the next place.
          if (i + 1 < count)
            for (int w : kFar) {
              n[i + 1] = w;
              run(n);
            }
        }
    }
    DDReleaseSurface(&dst);
    DDReleaseSurface(&src);
    DDRelease();
  }
}
