// Every damaged project file the whole-project fuzzer (tools/fuzz-project.sh)
// found a fault with stays under tests/fuzz_corpus/project/<its path in the
// project>/: the tool's replay puts each in its place in a copy of the demo
// game and plays it on every route that reads it, in this build's player.
// None may end in a signal, a sanitizer report, an exit other than 0 or 1, or
// the processor-time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(DamagedProject, EveryKeptFindPlaysWithoutAFault) {
  const fs::path root(T4_SOURCE_DIR);
  ASSERT_TRUE(fs::is_directory(root / "tests" / "fuzz_corpus" / "project"));
  t4test::TempFolder work;
  const std::string build = fs::path(t4test::PlayerPath()).parent_path().string();
  auto r = t4test::RunProgram("/bin/bash",
                              {(root / "tools" / "fuzz-project.sh").string(), "-r", "-j", "2", "-b", build, "-o",
                               work.path()},
                              work.path(), std::chrono::seconds(300));
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 0 faults"), std::string::npos) << r.out;
}
