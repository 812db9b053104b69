// The DLL's exported entry and the six entry points. Nothing may escape to the host: every entry
// point runs guarded (a C++ exception cannot cross into the host's frames).

#include <windows.h>

#include <cstring>
#include <string>

#include "boundary/guarded.h"
#include "dialogs/param_form.h"
#include "dialogs/setup_form.h"
#include "fileio/file_system.h"
#include "forms/form.h"
#include "plugin/centring.h"
#include "plugin/fixed_texts.h"
#include "plugin/mac_plugin_abi.h"
#include "plugin/module_state.h"
#include "plugin/module_win32.h"

extern "C" {
// Hold the dialogs while they are shown; null otherwise.
void* FormSetup = nullptr;
void* FormParam = nullptr;

// The dialog units' initialisation and finalisation: exported for hosts that look for them;
// nothing needs doing.
void Mac_tunlexparam_Initialization() {}
void Mac_tunlexparam_Finalization() {}
void Mac_tunlexsetup_Initialization() {}
void Mac_tunlexsetup_Finalization() {}
}

namespace {

// Null texts from the host become empty views, so later code never reads through a null pointer.
std::string_view text_or_empty(const char* text) { return text ? std::string_view(text) : ""; }

// The host's buffer must have room for size_with_zero bytes; a null buffer is left untouched.
void copy_text(char* buffer, const char* text, std::size_t size_with_zero) {
  if (buffer) std::memcpy(buffer, text, size_with_zero);
}

// Records the host window, sets the help file beside the host's executable and the forms' F1
// handler, then loads the settings; a null param gives no window and an empty INI path and
// section.
void MAC_CALL MacInit(const TMacInitParam* param) {
  boundary::guarded([&] {
    auto& state = plugin::TheModuleState();
    state.HostWindow = param ? param->HostWindow : nullptr;
    plugin::SetHelpFile(plugin::HelpFileBeside<wchar_t>(plugin::HostExecutablePath()));
    forms::set_help_function(plugin::OpenHelp);
    plugin::InitPlugin(state, param ? text_or_empty(param->IniPath) : "",
                       param ? text_or_empty(param->IniSection) : "", fileio::system_file_system());
  });
}

void MAC_CALL MacInfo(const TMacInfoParam* param) {
  boundary::guarded([&] {
    if (!param) return;
    copy_text(param->TitleBuffer, plugin::kMacroTitle, sizeof plugin::kMacroTitle);
    copy_text(param->DescriptionBuffer, plugin::kMacroDescription,
              sizeof plugin::kMacroDescription);
  });
}

// Keeps an exported form variable set while its dialog is shown, whatever way it closes.
class ShownForm {
 public:
  // Publishes the form's address in the exported variable for the dialog's lifetime; the
  // destructor clears it even when showing the dialog throws, before guarded catches the
  // exception.
  ShownForm(void*& variable, forms::Form& form) : variable_(variable) { variable_ = &form; }
  ~ShownForm() { variable_ = nullptr; }
  ShownForm(const ShownForm&) = delete;
  ShownForm& operator=(const ShownForm&) = delete;

 private:
  void*& variable_;
};

// Asks the form for its outer size first so it can be centred on the host's rectangle, then shows
// it modally with the host window as owner.
int show_centred(forms::Form& form, const TMacDialogRect& rect) {
  int width = 0;
  int height = 0;
  form.outer_size(width, height);
  const auto at = plugin::CentreDialog(rect, width, height);
  return form.show_modal({plugin::TheModuleState().HostWindow, at.Left, at.Top});
}

void MAC_CALL MacSetup(const TMacDialogRect* rect) {
  boundary::guarded([&] {
    auto& state = plugin::TheModuleState();
    // Before MacInit there are no settings to edit.
    if (!rect || !state.DefaultItemsExist) return;
    dialogs::TFormSetup form({state.Settings, &fileio::system_file_system()});
    const ShownForm shown(FormSetup, form);
    show_centred(form, *rect);
  });
}

const char* MAC_CALL MacParam(const TMacParamRequest* request, const TMacDialogRect* rect) {
  return boundary::guarded(nullptr, [&]() -> const char* {
    auto& state = plugin::TheModuleState();
    // Before MacInit there is no settings file to remember the choice in.
    if (!request || !rect || !state.DefaultItemsExist) return nullptr;
    // The macro character and caption are kept in the module state and passed to the dialog
    // together with the INI path and section.
    state.MacroChar = std::string(1, request->MacroChar);
    state.ParamCaption = text_or_empty(request->Caption);
    dialogs::TFormParam form({state.MacroChar, state.ParamCaption, state.Settings.IniPath,
                              state.Settings.IniSection, &fileio::system_file_system()});
    const ShownForm shown(FormParam, form);
    if (show_centred(form, *rect) != forms::kModalOk) return nullptr;
    // The hint is stored in the module state, so the returned pointer stays valid after the form
    // is destroyed, until the next MacParam; an empty hint returns the shared static empty text
    // instead.
    state.ParamResultText = form.hint();
    return state.ParamResultText.empty() ? mp3info::kStaticEmptyText
                                         : state.ParamResultText.c_str();
  });
}

const char* MAC_CALL MacExec(const TMacExecRequest* request) {
  // An exception also yields the static empty text, so the host always gets a readable string.
  return boundary::guarded(mp3info::kStaticEmptyText, [&]() -> const char* {
    if (!request) return mp3info::kStaticEmptyText;
    mp3info::MacroRequest portable;
    portable.Parameter = text_or_empty(request->Parameter);
    portable.Folder = text_or_empty(request->Folder);
    portable.FileName = text_or_empty(request->FileName);
    portable.SkipFlag = request->SkipFlag != 0;
    portable.ReadFlag = request->ReadFlag;
    return plugin::ExecMacro(plugin::TheModuleState(), portable, fileio::system_file_system());
  });
}

void MAC_CALL MacTerm() {
  boundary::guarded([] { plugin::TermPlugin(plugin::TheModuleState()); });
}

}  // namespace

// The host's first call. It fills the table with the six entry points and copies the name and
// version, and returns kMacPluginVersion even when the table is null or filling it threw.
extern "C" std::int32_t MAC_CALL macPlugin(TMacPluginTable* table) {
  boundary::guarded([&] {
    if (!table) return;
    table->TableKind = 1;
    table->Init = MacInit;
    table->Info = MacInfo;
    table->Setup = MacSetup;
    table->Param = MacParam;
    table->Exec = MacExec;
    table->Term = MacTerm;
    copy_text(table->NameBuffer, plugin::kPluginName, sizeof plugin::kPluginName);
    copy_text(table->VersionBuffer, plugin::kVersionLine, sizeof plugin::kVersionLine);
  });
  return kMacPluginVersion;
}
