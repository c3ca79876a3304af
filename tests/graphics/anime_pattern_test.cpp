/*
 * Drives cAnimePattern through hand-built pattern tables and checks the values its Step returns.
 * Each pattern is a run of three-int entries (a shown value, its duration in Steps and a lock)
 * closed by a negative end code with its arguments. Create takes a null-terminated list of such
 * tables, SetPattern or ChangePattern picks one, and Step or AdvanceTick moves its tick. The
 * expectations follow one rule: the Step that reaches an entry's duration already returns the next
 * entry, so after SetPattern the first entry shows one Step fewer than its duration.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/anime_pattern.h"

namespace {

// Collects the values of n successive Steps so a whole sequence compares in one expectation.
std::vector<int> StepTimes(cAnimePattern& a, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(a.Step());
  return out;
}

}  // namespace

TEST(AnimePattern, EndCodesLoopHoldAndJump) {
  // 5 for 3 Steps, then 6 for 2, then -2 starts over. After SetPattern, 5 shows only twice, since
  // the third Step reaches tick 3 and already returns 6.
  const int loop[] = {5, 3, 0, 6, 2, 0, -2, 0, 0};
  const int hold[] = {1, 1, 0, -1, 0, 0};
  // The end code -3 with argument 1 moves to pattern 1, jumpTo. Its 9 then holds through jumpTo's
  // -1, leaving GetPattern at 1.
  const int jumpFrom[] = {7, 2, 0, -3, 1, 0};
  const int jumpTo[] = {9, 5, 0, -1, 0, 0};
  struct Case {
    std::vector<const int*> source;
    std::vector<int> expected;
    int patternAfter;
  } cases[] = {
      {{loop, nullptr}, {5, 5, 6, 6, 5, 5, 5, 6, 6, 5}, 0},
      {{hold, nullptr}, {1, 1, 1, 1, 1}, 0},
      {{jumpFrom, jumpTo, nullptr}, {7, 9, 9, 9, 9, 9, 9, 9}, 1},
  };
  for (const Case& c : cases) {
    cAnimePattern a;
    a.Create(c.source.data());
    // A second argument of 1 forces the switch, and a return of 1 means it took place.
    ASSERT_EQ(a.SetPattern(0, 1), 1);
    EXPECT_EQ(StepTimes(a, static_cast<int>(c.expected.size())), c.expected);
    EXPECT_EQ(a.GetPattern(), c.patternAfter);
  }
}

TEST(AnimePattern, OwnerCodeKeepsShowingWithoutLeavingThePattern) {
  // -4 is returned to the owner; an owner that does not switch keeps
  // getting it instead of the sequencer stepping past the pattern's end.
  const int dying[] = {3, 1, 0, -4, 0, 0};
  // A table with only a hold code: Step keeps returning -1 and the step index stays 0.
  const int onlyCode[] = {-1, 0, 0};
  const int* source[] = {dying, onlyCode, nullptr};
  cAnimePattern a;
  a.Create(source);
  a.SetPattern(0, 1);
  EXPECT_EQ(StepTimes(a, 4), (std::vector<int>{-4, -4, -4, -4}));
  a.SetPattern(1, 1);
  EXPECT_EQ(StepTimes(a, 3), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(a.GetStep(), 0);
}

TEST(AnimePattern, LockRefusesUnforcedSwitchAndChangeKeepsCounters) {
  const int locked[] = {1, 10, 1, 2, 10, 0, -2, 0, 0};
  const int other[] = {8, 4, 0, -1, 0, 0};
  const int third[] = {4, 4, 0x100, -1, 0, 0};  // only the lock's low byte counts
  const int* source[] = {locked, other, third, nullptr};
  cAnimePattern a;
  a.Create(source);
  a.SetPattern(0, 1);
  // One Step leaves the tick at 1, which the refused switch below must not reset.
  a.Step();
  EXPECT_EQ(a.SetPattern(2, 0), 0);
  EXPECT_EQ(a.GetPattern(), 0);
  EXPECT_EQ(a.GetTick(), 1);
  EXPECT_EQ(a.ChangePattern(0, 0), 1);  // the current pattern: counters kept
  EXPECT_EQ(a.GetTick(), 1);
  EXPECT_EQ(a.SetPattern(2, 1), 1);
  EXPECT_EQ(a.GetValue(), 4);
  EXPECT_EQ(a.SetPattern(1, 0), 1);  // lock 0x100 stores as 0
  // From pattern 1, whose stored lock is 0, an unforced change to another pattern succeeds and
  // restarts the tick at 0.
  EXPECT_EQ(a.ChangePattern(2, 0), 1);
  EXPECT_EQ(a.GetPattern(), 2);
  EXPECT_EQ(a.GetTick(), 0);
}

TEST(AnimePattern, EmptySequencerAndNullSource) {
  cAnimePattern a;
  EXPECT_EQ(a.Step(), 0);
  EXPECT_EQ(a.GetValue(), 0);
  // On an empty sequencer SetPattern still returns 1 while Step and GetValue stay 0.
  EXPECT_EQ(a.SetPattern(3, 0), 1);
  const int p[] = {2, 1, 0, -2, 0, 0};
  const int* source[] = {p, nullptr};
  a.Create(source);
  a.Create(nullptr);  // ignored: the patterns stay
  EXPECT_EQ(a.PatternCount(), 1);
  a.SetPattern(0, 1);
  EXPECT_EQ(a.Step(), 2);
  a.Clear();
  EXPECT_EQ(a.PatternCount(), 0);
  EXPECT_EQ(a.Step(), 0);
}

TEST(AnimePattern, TicksSpentAheadShortenOnlyTheCurrentStep) {
  const int p[] = {5, 3, 0, 6, 2, 0, 7, 4, 0, -4, 0, 0};
  const int* source[] = {p, nullptr};
  const struct {
    int ticks;
    std::vector<int> expected;
  } cases[] = {
      {1, {5, 6, 6, 7, 7, 7, 7, -4}},
      // Past the whole pattern's length: the step still ends at the next
      // Step and the later ones keep their durations.
      {10, {6, 6, 7, 7, 7, 7, -4}},
  };
  for (const auto& c : cases) {
    cAnimePattern a;
    a.Create(source);
    a.SetPattern(0, 1);
    // AdvanceTick moves only the tick and leaves the step index at 0. With 1 spent, the next Step
    // takes the tick from 1 to 2 and shows 5 once. With 10 spent, the first Step is already past 3
    // and returns 6.
    a.AdvanceTick(c.ticks);
    EXPECT_EQ(a.GetStep(), 0) << c.ticks;
    EXPECT_EQ(StepTimes(a, static_cast<int>(c.expected.size())), c.expected) << c.ticks;
  }
}
