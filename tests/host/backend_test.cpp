/*
 * Checks that SplitFilePath splits at the last '/' or '\\', giving "/" for a file at the root and
 * "." for a bare name.
 */
#include "host/backend.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(SplitFilePath, SplitsAtTheLastSeparator) {
  EXPECT_EQ(SplitFilePath("/music/a.mp3").folder, "/music");
  EXPECT_EQ(SplitFilePath("/music/a.mp3").file_name, "a.mp3");
  EXPECT_EQ(SplitFilePath("C:\\m\\b.mp3").folder, "C:\\m");
  EXPECT_EQ(SplitFilePath("/a.mp3").folder, "/");
  EXPECT_EQ(SplitFilePath("a.mp3").folder, ".");
}

}  // namespace
}  // namespace host
