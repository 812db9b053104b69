/*
 * These tests cover EvaluateMacro, which answers a macro parameter for one file of a folder. It
 * reads the file only when ReadFlag is 1 and otherwise answers from the record an earlier read
 * left in the caller's TMp3FileInfo. The fixture keeps settings, that record, the result string
 * and a memory file system that counts opens across evaluate calls. Together the cases pin the
 * order of a read: reset the record, open, answer. They also fix which pointer comes back, the
 * result text or kStaticEmptyText. On non-Windows builds one test reads real files to show how
 * folder and name are joined.
 */
#include "mp3info/evaluate.h"

#include <gtest/gtest.h>

#include "fileio/memory_file_system.h"

#ifndef _WIN32
#include <stdlib.h>

#include <filesystem>

#include "support/mp3_builder.h"
#endif

namespace mp3info {
namespace {

using settings::TMp3Settings;

constexpr const char* kFolder = "C:\\Music";
// The path the fixture's folder and the default name "a.mp3" are expected to join to; if the join
// differed, every read of "a.mp3" would fail to open.
constexpr const char* kPath = "C:\\Music\\a.mp3";

class EvaluateMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The composition an empty parameter answers with: two items around the literal " - ", so a
    // file without tags still yields " - ".
    settings_.DefaultItems = {{"", 1}, {" - ", 0}, {"", 2}};
    // Indexed by ChannelMode, so the mode 1 that remember_earlier_file sets answers "JointStereo".
    settings_.ChannelLabels = {"Stereo", "JointStereo", "DualChannel", "SingleChannel"};
    // A thousand zero bytes hold neither tag nor frame header, so a read of kPath leaves every
    // item empty.
    files_.add(kPath, std::string(1000, '\0'));
  }

  // Every request shares kFolder and the fixture's record and result, so consecutive calls see
  // what earlier ones left.
  const char* evaluate(const char* parameter, std::int32_t read_flag, bool skip = false,
                       const char* file_name = "a.mp3") {
    MacroRequest request;
    request.Parameter = parameter;
    request.Folder = kFolder;
    request.FileName = file_name;
    request.SkipFlag = skip;
    request.ReadFlag = read_flag;
    return EvaluateMacro(request, settings_, info_, result_, files_);
  }

  // A record as a read of some earlier file left it.
  void remember_earlier_file() {
    // Starting from a fresh record, only Artist and ChannelMode differ, so a non-empty "P" or "C"
    // answer can only come from this stale record.
    info_ = TMp3FileInfo{};
    info_.Artist = "Earlier";
    info_.ChannelMode = 1;
  }

  TMp3Settings settings_;
  // Outlives each call, so ReadFlag 0 answers come from whatever the last read or reset left here.
  TMp3FileInfo info_;
  std::string result_;
  fileio::MemoryFileSystem files_;
};

TEST_F(EvaluateMacroTest, SkipAnswersEmptyAndTouchesNothing) {
  remember_earlier_file();
  result_ = "previous answer";
  // A skipped request returns the static empty text itself, not result_.
  EXPECT_EQ(evaluate("P", 1, /*skip=*/true), kStaticEmptyText);
  EXPECT_EQ(files_.opens(), 0);
  EXPECT_EQ(result_, "previous answer");
  EXPECT_STREQ(evaluate("P", 0), "Earlier");  // the record was not reset
}

TEST_F(EvaluateMacroTest, OnlyReadFlagOneOpensTheFile) {
  // Zero, 2, negative and large flags all answer from the record without reading.
  for (const std::int32_t flag : {0, 2, -1, 256}) {
    remember_earlier_file();
    EXPECT_STREQ(evaluate("C", flag), "JointStereo") << "ReadFlag " << flag;
  }
  EXPECT_EQ(files_.opens(), 0);

  evaluate("C", 1);
  EXPECT_EQ(files_.opens(), 1);
  EXPECT_EQ(files_.open_files(), 0);  // closed before answering
}

TEST_F(EvaluateMacroTest, AnswersFromTheRecordAfterTheFileIsGone) {
  evaluate("P", 1);
  const TMp3FileInfo after_read = info_;
  // With the file gone, only an answer taken from the record can leave info_ unchanged and the
  // open count at one.
  files_.remove(kPath);
  evaluate("P", 0);
  EXPECT_EQ(info_, after_read);
  EXPECT_EQ(files_.opens(), 1);
}

TEST_F(EvaluateMacroTest, ReadResetsTheRecordBeforeOpening) {
  remember_earlier_file();
  evaluate("P", 1);
  EXPECT_EQ(info_, TMp3FileInfo{});  // a file without tag or header: every item empty
  EXPECT_EQ(info_.BitrateIndex, -1);
}

TEST_F(EvaluateMacroTest, FailedOpenAnswersEmptyAndLeavesTheRecordReset) {
  // Two ways an open fails: a name the file system lacks, or kPath marked held.
  for (const bool held : {false, true}) {
    remember_earlier_file();
    result_ = "previous answer";
    files_.set_held(kPath, held);
    const char* file_name = held ? "a.mp3" : "missing.mp3";
    EXPECT_EQ(evaluate("P", 1, false, file_name), kStaticEmptyText);
    // A failed read leaves result_ as it was; only the return value says empty.
    EXPECT_EQ(result_, "previous answer") << "held " << held;
    EXPECT_EQ(info_, TMp3FileInfo{});
    // The record was reset before the failed open, so a later answer from it is empty too.
    EXPECT_EQ(evaluate("P", 0), kStaticEmptyText);
    // Releases kPath so the next pass and later reads can open it.
    files_.set_held(kPath, false);
  }
}

TEST_F(EvaluateMacroTest, CompositionOfAFileWithoutTagsKeepsItsLiterals) {
  EXPECT_STREQ(evaluate("", 1), " - ");
  EXPECT_EQ(result_, " - ");
}

TEST_F(EvaluateMacroTest, EmptyAnswersReturnTheStaticEmptyText) {
  remember_earlier_file();
  // With no default items an empty parameter composes nothing.
  settings_.DefaultItems.clear();
  EXPECT_EQ(evaluate("", 0), kStaticEmptyText);
  EXPECT_EQ(evaluate("Z", 0), kStaticEmptyText);
  EXPECT_EQ(evaluate("B", 0), kStaticEmptyText);  // no header: no label, not a stale answer
  // result_ is emptied, yet the empty answers return kStaticEmptyText rather than result_.c_str().
  EXPECT_EQ(result_, "");
}

TEST_F(EvaluateMacroTest, ReturnsTheResultTextItself) {
  remember_earlier_file();
  const char* answer = evaluate("P", 0);
  // A non-empty answer points into result_, so it stays valid only until result_ next changes.
  EXPECT_EQ(answer, result_.c_str());
  EXPECT_STREQ(answer, "Earlier");
}

#ifndef _WIN32

// Natively the request's folder and file name meet at a "/": a "\" in the name is a byte of
// it, so "..\b.mp3" is a file in the folder, not b.mp3 beside it.
TEST(EvaluateMacroOnDisk, ReadsTheFileNamedInTheFolder) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the XXXXXX in place, which needs the writable buffer std::string::data gives.
  std::string root = (fs::temp_directory_path() / "tunlex-evaluate-XXXXXX").string();
  ASSERT_NE(mkdtemp(root.data()), nullptr);
  const fs::path folder = fs::path(root) / "in";
  fs::create_directory(folder);
  const auto titled = [](const std::string& title) {
    return fixtures::Id3v2Builder(3).text_frame("TIT2", title).build();
  };
  // Natively this is one file named "..\b.mp3" inside the folder.
  fixtures::write_file(folder / "..\\b.mp3", titled("in the folder"));
  // A file beside the folder with a different title; answering "beside it" would mean the name was
  // read as a relative path.
  fixtures::write_file(fs::path(root) / "b.mp3", titled("beside it"));
  // With or without a trailing "/", the folder must lead to the same file.
  for (const std::string& folder_text : {folder.string(), folder.string() + "/"}) {
    TMp3FileInfo info;
    std::string result;
    const MacroRequest request{.Parameter = "T",
                               .Folder = folder_text,
                               .FileName = "..\\b.mp3",
                               .SkipFlag = false,
                               .ReadFlag = 1};
    EXPECT_STREQ(EvaluateMacro(request, TMp3Settings{}, info, result, fileio::system_file_system()),
                 "in the folder")
        << folder_text;
  }
  // Removes the temporary tree, both files included.
  fs::remove_all(root);
}

#endif  // _WIN32

}  // namespace
}  // namespace mp3info
