/*
 * Answers one host request. It may skip at once, may reread the file into the shared info record,
 * and then builds the answer text from that record.
 */
#include "mp3info/evaluate.h"

#include "mp3info/answer.h"
#include "mp3info/file_path.h"

namespace mp3info {

// A one-byte zero text with static storage, so the pointer handed back stays valid after the call
// returns.
const char kStaticEmptyText[1] = {'\0'};

const char* EvaluateMacro(const MacroRequest& request, const settings::TMp3Settings& settings,
                          TMp3FileInfo& info, std::string& ExecResultText,
                          fileio::FileSystem& files) {
  if (request.SkipFlag) return kStaticEmptyText;
  if (request.ReadFlag == 1) {
    const std::string path = BuildFilePath(request.Folder, request.FileName, files.separator());
    // A failed read returns before AssembleAnswer is called, so ExecResultText keeps its earlier
    // text.
    if (!ReadMp3File(path, settings, info, files)) return kStaticEmptyText;
  }
  AssembleAnswer(request.Parameter, settings, info, ExecResultText);
  // The returned pointer points into ExecResultText and lasts only until that string next changes.
  return ExecResultText.empty() ? kStaticEmptyText : ExecResultText.c_str();
}

}  // namespace mp3info
