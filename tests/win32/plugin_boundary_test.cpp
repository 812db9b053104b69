// Loads the real mac_Tunlex.dll the way a host does and checks what crosses the boundary.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "plugin/mac_plugin_abi.h"
#include "support/mp3_builder.h"
#include "win32/window_test_support.h"

namespace {

using namespace win32_test;

// Tests the mac_Tunlex.dll plug-in as a host would use it: the DLL is loaded from the test
// program's folder, its macPlugin export fills a function table, and the tests call that table's
// entry points directly. ScratchFolder creates a temporary folder whose name holds a 0x5C trail
// byte, writes settings and MP3 files into it, and turns paths into Shift-JIS (code page 932) as a
// host does. PluginBoundaryTest loads a fresh module for each test, fills the output buffers with
// 0xCC so overruns show, and wraps Init and Exec. Each test that calls init ends with Term. The
// last test reads the DLL's version resource without loading it.
std::wstring dll_path() { return folder_of_this_program() + L"mac_Tunlex.dll"; }

// A scratch folder whose name holds "表" (0x95 0x5C in Shift-JIS: its trail byte is a
// backslash), so paths cross the boundary as the host's Shift-JIS and must be converted.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes that run at the same time in separate folders.
    wide_ = std::wstring(temp) + L"tunlex-\u8868" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(wide_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const auto& name : created_) DeleteFileW((wide_ + L"\\" + name).c_str());
    RemoveDirectoryW(wide_.c_str());
  }
  std::wstring wide_path(const std::wstring& name) const { return wide_ + L"\\" + name; }
  // The folder in Shift-JIS, as a host passes it.
  std::string sjis() const { return to_sjis(wide_); }
  static std::string to_sjis(const std::wstring& wide) {
    // The first call, with a null buffer, returns the byte count needed. Because the length is
    // passed explicitly, no terminating zero is counted or written; the std::string supplies its
    // own.
    const int n = WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
  }
  // If the open fails, ASSERT_NE returns from write alone, and the name is not recorded for
  // deletion.
  void write(const std::wstring& name, const std::string& contents) {
    const HANDLE h = CreateFileW(wide_path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(h);
    // The destructor deletes every recorded name before RemoveDirectoryW, which only removes an
    // empty folder. A name written twice only makes a later DeleteFileW fail on a file that is
    // already gone, and that result is ignored.
    created_.push_back(name);
  }

 private:
  std::wstring wide_;
  std::vector<std::wstring> created_;
};

// Each test loads the DLL afresh, so its module state starts as a host finds it.
class PluginBoundaryTest : public ::testing::Test {
 protected:
  // Runs before every TEST_F, so each test sees a newly loaded module and a table filled by
  // exactly one macPlugin call.
  void SetUp() override {
    module_ = LoadLibraryW(dll_path().c_str());
    ASSERT_NE(module_, nullptr) << "cannot load mac_Tunlex.dll";
    entry_ = reinterpret_cast<MacPluginProc>(
        reinterpret_cast<void*>(GetProcAddress(module_, "macPlugin")));
    ASSERT_NE(entry_, nullptr);
    table_.NameBuffer = name_;
    table_.VersionBuffer = version_;
    // The 0xCC filler lets the table test check that nothing is written past the end of each text.
    std::memset(name_, 0xCC, sizeof name_);
    std::memset(version_, 0xCC, sizeof version_);
    ASSERT_EQ(entry_(&table_), 5001);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // The path and section must be Shift-JIS bytes; ini_path must outlive the call, since param only
  // borrows its c_str().
  void init(const std::string& ini_path, const char* section = "mac_Tunlex") {
    const TMacInitParam param{nullptr, ini_path.c_str(), section};
    table_.Init(&param);
  }

  // Settings whose composition is the one literal `text`, so a read answers `text`.
  void init_with_literal(ScratchFolder& folder, const std::string& text) {
    // The settings hold one item, Default0, whose value is "0" followed by the text and a slash;
    // for "kept" that is "Default0=0kept/".
    folder.write(L"settings.ini", "[mac_Tunlex]\r\nDefault=1\r\nDefault0=0" + text + "/\r\n");
    init(folder.sjis() + "\\settings.ini");
  }

  // folder and file are borrowed by pointer, so the strings must live until Exec returns. The
  // returned pointer belongs to the plug-in.
  const char* exec(const char* parameter, const std::string& folder, const std::string& file,
                   std::int32_t read_flag) {
    TMacExecRequest request;
    std::memset(&request, 0xEE, sizeof request);  // bytes the plug-in must not read
    request.Parameter = parameter;
    request.Folder = folder.c_str();
    request.FileName = file.c_str();
    request.SkipFlag = 0;
    request.ReadFlag = read_flag;
    return table_.Exec(&request);
  }

  HMODULE module_ = nullptr;
  MacPluginProc entry_ = nullptr;
  TMacPluginTable table_{};
  char name_[64];
  char version_[64];
};

TEST_F(PluginBoundaryTest, TableHoldsTheSixEntryPointsAndTheFixedTexts) {
  // Each entry point in the table must be non-null.
  EXPECT_EQ(table_.TableKind, 1);
  for (const void* entry :
       {reinterpret_cast<void*>(table_.Init), reinterpret_cast<void*>(table_.Info),
        reinterpret_cast<void*>(table_.Setup), reinterpret_cast<void*>(table_.Param),
        reinterpret_cast<void*>(table_.Exec), reinterpret_cast<void*>(table_.Term)}) {
    EXPECT_NE(entry, nullptr);
  }
  // "MP3ファイル情報取得マクロ": 26 bytes with its zero, nothing written beyond.
  const char name[] =
      "MP3\x83\x74\x83\x40\x83\x43\x83\x8B\x8F\xEE\x95\xF1\x8E\xE6\x93\xBE\x83\x7D\x83\x4E\x83\x8D";
  // Bytes 0 to 25 hold the name and its zero, so index 26 must still be the 0xCC filler.
  EXPECT_EQ(std::memcmp(name_, name, 26), 0);
  EXPECT_EQ(static_cast<unsigned char>(name_[26]), 0xCC);
  EXPECT_EQ(std::strncmp(version_, "Ver5.0 ", 7), 0);
  // A length of 21 puts the zero at index 21, so index 22 must still be 0xCC.
  EXPECT_EQ(std::strlen(version_), 21u);
  EXPECT_EQ(static_cast<unsigned char>(version_[22]), 0xCC);

  // A second call to macPlugin must fill the table with exactly the same bytes as the first.
  const TMacPluginTable first = table_;
  EXPECT_EQ(entry_(&table_), 5001);
  EXPECT_EQ(std::memcmp(&first, &table_, sizeof table_), 0);
}

TEST_F(PluginBoundaryTest, InfoCopiesTitleAndDescriptionWithoutReadingTheFirstField) {
  // The record's first field lies on a page that may not be read: touching it would fault.
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  auto* pages = static_cast<char*>(
      VirtualAlloc(nullptr, system.dwPageSize * 2, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old = 0;
  // Only the first of the two pages becomes unreadable; the second stays read/write.
  ASSERT_TRUE(VirtualProtect(pages, system.dwPageSize, PAGE_NOACCESS, &old));
  // Placing the record 4 bytes before the page boundary puts its first 4-byte field on the
  // no-access page and the buffer pointers on the readable one.
  auto* param = reinterpret_cast<TMacInfoParam*>(pages + system.dwPageSize - 4);
  char title[64];
  char description[64];
  std::memset(title, 0xCC, sizeof title);
  std::memset(description, 0xCC, sizeof description);
  param->TitleBuffer = title;
  param->DescriptionBuffer = description;
  table_.Info(param);
  // title and description are stack buffers, so they can still be checked after the pages are
  // freed.
  VirtualFree(pages, 0, MEM_RELEASE);

  EXPECT_EQ(std::memcmp(title, "MP3\x83\x74\x83\x40\x83\x43\x83\x8B\x8F\xEE\x95\xF1", 16), 0);
  // Exactly 16 title bytes are copied, and index 16 stays 0xCC, so no terminating zero is written
  // there.
  EXPECT_EQ(static_cast<unsigned char>(title[16]), 0xCC);
  const char description_bytes[] =
      "MP3\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8E\xE6\x93\xBE\x95\x5C"
      "\x8E\xA6";
  EXPECT_EQ(std::memcmp(description, description_bytes, 28), 0);
  EXPECT_EQ(static_cast<unsigned char>(description[28]), 0xCC);
}

TEST_F(PluginBoundaryTest, TermAndExecBeforeInitReturnQuietly) {
  // Term before any Init, and a second Term at the end, must both return without effect.
  table_.Term();
  ScratchFolder folder;
  folder.write(L"a.mp3", std::string(256, '\0'));
  // Even with a file present, Exec before Init answers an empty string.
  EXPECT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "");
  table_.Term();
}

TEST_F(PluginBoundaryTest, NullRequestAnswersEmptyAndKeepsThePreviousAnswer) {
  ScratchFolder folder;
  folder.write(L"a.mp3", std::string(256, '\0'));
  init_with_literal(folder, "kept");
  const char* previous = exec("", folder.sjis(), "a.mp3", 1);
  ASSERT_STREQ(previous, "kept");
  // A null request still gets a non-null empty answer.
  const char* empty = table_.Exec(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  // The earlier pointer still reads "kept", so the empty answer does not overwrite the storage
  // behind the previous answer.
  EXPECT_STREQ(previous, "kept");
  table_.Term();
}

TEST_F(PluginBoundaryTest, ReadsAJapaneseFileNameAndLeavesTheFileClosed) {
  ScratchFolder folder;
  // "曲表.mp3": the name, too, holds a 0x5C trail byte.
  const std::wstring name = L"\u66F2\u8868.mp3";
  folder.write(name, std::string(256, '\0'));
  init_with_literal(folder, "found");
  EXPECT_STREQ(exec("", folder.sjis(), ScratchFolder::to_sjis(name), 1), "found");

  // Closed again: an exclusive open succeeds.
  const HANDLE h = CreateFileW(folder.wide_path(name).c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  table_.Term();
}

TEST_F(PluginBoundaryTest, AFileHeldOpenElsewhereAnswersEmpty) {
  ScratchFolder folder;
  folder.write(L"a.mp3", std::string(256, '\0'));
  init_with_literal(folder, "found");
  ASSERT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "found");

  // While this handle stays open, the plug-in's read answers empty. Closing it lets the next read
  // succeed again, so nothing is left over from the failed attempt.
  const HANDLE held = CreateFileW(folder.wide_path(L"a.mp3").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "");
  CloseHandle(held);
  EXPECT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "found");
  table_.Term();
}

TEST_F(PluginBoundaryTest, MalformedSettingsFallBackToDefaults) {
  ScratchFolder folder;
  // Default has no numeric count, and the Data lines are malformed.
  folder.write(L"settings.ini",
               "[mac_Tunlex]\r\nDefault=three\r\nDataN=x\r\nDataS=\r\nDataB=/a/b/c\r\n"
               "[MAC_TUNLEX]\r\nDefault=1\r\n");
  folder.write(L"a.mp3", std::string(256, '\0'));
  init(folder.sjis() + "\\settings.ini");
  EXPECT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "");  // "three" is no count: empty list
  // "P" with no read answers from the record of the previous request, and that record is empty as
  // well.
  EXPECT_STREQ(exec("P", folder.sjis(), "a.mp3", 0), "");
  table_.Term();
}

// Full reading through the real DLL: a UTF-16 title and an MPEG-2 file's sampling rate, which
// the standard reading leaves empty, in the same bytes as the native build.
TEST_F(PluginBoundaryTest, FullReadingSettingReadsUtf16AndMpeg2) {
  ScratchFolder folder;
  folder.write(
      L"a.mp3",
      fixtures::Mp3FileBuilder()
          .id3v2(fixtures::Id3v2Builder(3)
                     .text_frame("TIT2", std::string("\xFF\xFE\x42\x30t\0", 6), 1)
                     .build())
          .frame(
              fixtures::MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2).bitrate_index(2),
              6)
          .build());
  // The same file is read with FullRead off and then on. Each pass runs Init, the reads, then
  // Term, so a pass starts from its own settings.
  for (const bool full : {false, true}) {
    folder.write(L"settings.ini",
                 std::string("[mac_Tunlex]\r\nFullRead=") + (full ? "1" : "0") + "\r\n");
    init(folder.sjis() + "\\settings.ini");
    // The UTF-16 frame text must come back as Shift-JIS bytes when FullRead is on, and as nothing
    // when it is off.
    EXPECT_STREQ(exec("T", folder.sjis(), "a.mp3", 1), full ? "\x82\xA0t" : "") << full;
    // "F" with read flag 0 answers from the record that the "T" request just read.
    EXPECT_STREQ(exec("F", folder.sjis(), "a.mp3", 0), full ? "22050" : "") << full;
    table_.Term();
  }
}

TEST_F(PluginBoundaryTest, MissingSettingsFileReadsAsEmpty) {
  ScratchFolder folder;
  folder.write(L"a.mp3", std::string(256, '\0'));
  init(folder.sjis() + "\\no-such.ini");
  EXPECT_STREQ(exec("", folder.sjis(), "a.mp3", 1), "");
  table_.Term();
}

// One file per reader path, read by the Windows build: the same answers as the native build.
TEST_F(PluginBoundaryTest, AnswersEveryItemFromEachReaderPath) {
  using fixtures::ChannelMode;
  using fixtures::MpegFrameBuilder;
  ScratchFolder folder;
  // A composition of every item, separated by "|".
  std::string settings = "[mac_Tunlex]\r\nDefault=21\r\n";
  // Even i gives items 1 to 11 (i/2+1), and odd i gives the literal "|", so the 21 entries
  // alternate. For example, i=4 gives "Default4=3" and i=5 gives "Default5=0|/".
  for (int i = 0; i < 21; ++i) {
    settings += "Default" + std::to_string(i) + "=" +
                (i % 2 == 0 ? std::to_string(i / 2 + 1) : std::string("0|/")) + "\r\n";
  }
  settings += "DataB=//32/40/48/56/64/80/96/112/128/160/192/224/256/320//VBR/1\r\n";
  folder.write(L"settings.ini", settings);
  init(folder.sjis() + "\\settings.ini");

  // "海の表情" in Shift-JIS: its third character ends in the byte 0x5C.
  const std::string title = "\x8A\x43\x82\xCC\x95\x5C\x8F\xEE";
  folder.write(L"v2.mp3", fixtures::Mp3FileBuilder()
                              .id3v2(fixtures::Id3v2Builder(3)
                                         .text_frame("TIT2", title)
                                         .text_frame("TPE1", "Artist")
                                         .text_frame("TRCK", "5")
                                         .text_frame("TCON", "(17)")
                                         .padding(100)
                                         .build())
                              .frame(MpegFrameBuilder(), 20)
                              .build());
  folder.write(
      L"v1.mp3",
      fixtures::Mp3FileBuilder()
          .frame(MpegFrameBuilder().channel_mode(ChannelMode::Stereo), 3)
          .id3v1(fixtures::id3v1_tag({.title = "One", .year = "1999", .track = 7, .genre = 8}))
          .build());
  // The time follows from the Xing frame count: 9418 frames × 1152 samples ÷ 44100 Hz ≈ 246 s,
  // shown as 4'06.
  folder.write(L"vbr.mp3",
               fixtures::Mp3FileBuilder()
                   .frame(MpegFrameBuilder().xing({.flags = fixtures::kXingFrames, .frames = 9418}))
                   .build());
  // The time is 42 frames × 1152 ÷ 48000 ≈ 1.01 s, shown as 0'01. The 20 frames of v2.mp3 give ≈
  // 0.52 s, shown as 0'00.
  folder.write(L"mono.mp3", fixtures::Mp3FileBuilder()
                                .frame(MpegFrameBuilder()
                                           .bitrate_index(5)
                                           .sampling_index(1)
                                           .channel_mode(ChannelMode::Mono)
                                           .crc(),
                                       42)
                                .build());

  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      // artist|title|album|track|year|genre|time|bitrate|sampling|VBR|channels
      {"v2.mp3", "Artist|" + title + "||05||Rock|0'00|128|44100||JointStereo"},
      {"v1.mp3", "|One||07|1999|Jazz|0'00|128|44100||Stereo"},
      {"vbr.mp3", "||||||4'06|VBR|44100|(VBR)|JointStereo"},
      {"mono.mp3", "||||||0'01|64|48000||SingleChannel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exec("", folder.sjis(), c.file, 1), c.expected) << c.file;
    // A request without a read answers from the same record.
    const std::string& all = c.expected;
    // The title is the field between the first and second "|". For "|One||07…", first_bar is 0,
    // the next bar is at 4, and substr(1, 3) gives "One".
    const auto first_bar = all.find('|');
    EXPECT_EQ(exec("T", folder.sjis(), c.file, 0),
              all.substr(first_bar + 1, all.find('|', first_bar + 1) - first_bar - 1))
        << c.file;
  }
  table_.Term();
}

// One exec on a thread of its own, so a read that waits for ever fails the test instead of
// holding it.
struct ExecCall {
  // Holds the plug-in's Exec taken from the fixture's table, so the thread can call it without the
  // fixture.
  MacExecProc exec;
  TMacExecRequest request;
  std::string answer;
};

DWORD WINAPI run_exec(void* data) {
  auto& call = *static_cast<ExecCall*>(data);
  const char* answer = call.exec(&call.request);
  // A null answer is recorded as "<null>" so that it fails the comparison with "".
  call.answer = answer ? answer : "<null>";
  return 0;
}

// A reserved name means a device in any folder ("con.mp3" is the console, whose reads wait for
// a key): it is no file, and the read answers as for a missing one, at once.
TEST_F(PluginBoundaryTest, ADeviceNameIsNoFileAndIsNeverWaitedFor) {
  ScratchFolder folder;
  init_with_literal(folder, "found");
  const std::string folder_sjis = folder.sjis();
  for (const char* name : {"con.mp3", "nul.mp3", "aux.mp3", "com1.mp3"}) {
    // The request is value-initialised to zero, so SkipFlag and any unset fields are 0. The answer
    // starts as "<no answer>" so a call that never finishes cannot match "".
    ExecCall call{table_.Exec, {}, "<no answer>"};
    call.request.Parameter = "";
    call.request.Folder = folder_sjis.c_str();
    call.request.FileName = name;
    call.request.ReadFlag = 1;
    const HANDLE thread = CreateThread(nullptr, 0, run_exec, &call, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The read gets 10 s on its own thread. After a timeout the thread is ended so the loop can go
    // on to the next name.
    if (WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0) {
      EXPECT_EQ(call.answer, "") << name;
    } else {
      ADD_FAILURE() << name << ": the read still waits after 10 s";
      TerminateThread(thread, 0);
    }
    CloseHandle(thread);
  }
  table_.Term();
}

// Reads the resource from the file on disk; no fixture and no loaded module are involved.
TEST(PluginVersionResource, NamesVersionAndJapaneseDescription) {
  const std::wstring path = dll_path();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00050000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00050000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);

  auto string_value = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT chars = 0;
    // 041103A4 selects the string table for language 0x0411 and code page 0x03A4, which is 932,
    // the same code page to_sjis uses.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041103A4\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars)) {
      // A missing key returns a marker instead of failing, so the EXPECT_EQ names the missing key.
      return std::wstring(L"<missing>");
    }
    return std::wstring(value);
  };
  EXPECT_EQ(string_value(L"FileDescription"),
            L"MP3\u30D5\u30A1\u30A4\u30EB\u60C5\u5831\u53D6\u5F97\u30DE\u30AF\u30ED "
            L"(ShiftJIS\u7248)");
  EXPECT_EQ(string_value(L"FileVersion"), L"5.0.0.1");
  EXPECT_EQ(string_value(L"ProductVersion"), L"5.0");
}

}  // namespace
