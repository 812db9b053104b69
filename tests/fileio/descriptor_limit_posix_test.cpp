// Readers on threads within the limit of open descriptors: an open refused for want of one
// waits for another file to close, and gives up when there is none to wait for.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fileio/descriptor_limit_posix.h"
#include "fileio/file_system.h"
#include "support/few_descriptors.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;
using fixtures::FewDescriptors;

class DescriptorLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tunlex-limit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* name : {"a", "b"}) std::ofstream(root_ / name) << name;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string path(const char* name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(DescriptorLimitTest, CountsTheDescriptorsLeftUnderTheLimit) {
  for (const int free : {0, 1, 5}) {
    const FewDescriptors few(free);
    EXPECT_EQ(free_descriptors(), static_cast<std::size_t>(free));
  }
}

TEST_F(DescriptorLimitTest, AnOpenRefusedForWantOfADescriptorWaitsForAnotherFileToClose) {
  const FewDescriptors few(1);
  auto held = system_file_system().open_exclusive_read(path("a"));
  ASSERT_NE(held, nullptr);
  auto waiting = std::async(std::launch::async,
                            [&] { return system_file_system().open_exclusive_read(path("b")); });
  // Long enough for the open to be refused first.
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  held.reset();
  const auto opened = waiting.get();
  ASSERT_NE(opened, nullptr);
  char byte = 0;
  EXPECT_EQ(opened->read_at(0, &byte, 1), 1u);
  EXPECT_EQ(byte, 'b');
}

// With none of its files open, an open refused by the limit fails after a few short pauses,
// on every thread; a descriptor that was closed as no regular file is not waited for.
TEST_F(DescriptorLimitTest, GivesUpWhenNoOtherFileIsOpen) {
  EXPECT_EQ(system_file_system().open_exclusive_read(root_.string()), nullptr);
  const FewDescriptors few(0);
  std::vector<std::future<bool>> readers;
  for (int i = 0; i < 8; ++i) {
    readers.push_back(std::async(std::launch::async, [&] {
      return system_file_system().open_exclusive_read(path("a")) == nullptr;
    }));
  }
  for (auto& reader : readers) {
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(reader.get());
  }
}

}  // namespace
}  // namespace fileio

#endif  // _WIN32
