#include "host/options.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli.h"

namespace host {
namespace {

TEST(ParseOptions, ReadsEveryOption) {
  const auto parsed = ParseOptions(
      {"--ini", "a.ini", "--section", "S", "-p", "", "--encoding", "utf8", "x.mp3", "y.mp3"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->ini_path, "a.ini");
  EXPECT_EQ(parsed.options->section, "S");
  EXPECT_EQ(parsed.options->parameter, "");
  EXPECT_EQ(parsed.options->encoding, Encoding::Utf8);
  EXPECT_EQ(parsed.options->files, (std::vector<std::string>{"x.mp3", "y.mp3"}));
}

TEST(ParseOptions, DefaultsToNoSettingsFileAndTheOwnSection) {
  const auto parsed = ParseOptions({"x.mp3"});
  ASSERT_TRUE(parsed.options);
  EXPECT_FALSE(parsed.options->ini_path);
  EXPECT_EQ(parsed.options->section, "mac_Tunlex");
  EXPECT_FALSE(parsed.options->parameter);
  EXPECT_EQ(parsed.options->encoding, Encoding::Auto);
}

TEST(ParseOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--ini"}, {"x.mp3", "-p"}, {"--bogus", "x.mp3"}, {"--encoding", "latin1", "x.mp3"},
  };
  for (const auto& args : bad) {
    const auto parsed = ParseOptions(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(ParseOptions, ReadsTheBatchOptions) {
  const auto parsed = ParseOptions({"-r", "--format", "json", "-j", "12", "d"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->recursive);
  EXPECT_EQ(parsed.options->format, Format::Json);
  EXPECT_EQ(parsed.options->jobs, 12);
  EXPECT_EQ(parsed.options->files, std::vector<std::string>{"d"});
  EXPECT_EQ(ParseOptions({"--format", "tsv", "d"}).options->format, Format::Tsv);
  EXPECT_EQ(ParseOptions({"d"}).options->format, Format::Text);
  EXPECT_EQ(ParseOptions({"d"}).options->jobs, 1);
  EXPECT_FALSE(ParseOptions({"d"}).options->full_read);
  EXPECT_TRUE(ParseOptions({"--full-read", "d"}).options->full_read);
}

TEST(ParseOptions, RefusesBadJobCountsAndFormats) {
  const std::vector<std::vector<std::string>> bad = {
      {"-j", "0", "x.mp3"},         {"-j", "x", "x.mp3"},           {"-j", "4x", "x.mp3"},
      {"-j", "-2", "x.mp3"},        {"-j", "99999999999", "x.mp3"}, {"x.mp3", "-j"},
      {"--format", "xml", "x.mp3"},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(ParseOptions(args).options) << args[1];
    bool opened = false;
    const auto open = [&](std::string&) -> std::unique_ptr<MacroBackend> {
      opened = true;
      return nullptr;
    };
    std::ostringstream err;
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    const int code = TunlexMain(args, open, false, false);
    std::cerr.rdbuf(cerr);
    EXPECT_EQ(code, 2) << args[1];
    EXPECT_TRUE(err.str().starts_with("tunlex: ")) << err.str();
    EXPECT_FALSE(opened);
  }
}

TEST(ParseOptions, ReadsTheParamCommand) {
  const auto parsed =
      ParseOptions({"param", "--char", "x", "--caption", "Pick", "--rect", "100,50,301,-3"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->param_dialog);
  EXPECT_EQ(parsed.options->macro_char, 'x');
  EXPECT_EQ(parsed.options->caption, "Pick");
  EXPECT_EQ(parsed.options->rect.left, 100);
  EXPECT_EQ(parsed.options->rect.height, -3);
  for (const auto& bad : std::vector<std::vector<std::string>>{{"param", "--char", "xy"},
                                                               {"param", "--rect", "1,2,3"},
                                                               {"param", "a.mp3"},
                                                               {"--char", "x", "a.mp3"}}) {
    EXPECT_FALSE(ParseOptions(bad).options) << bad.back();
  }
}

}  // namespace
}  // namespace host
