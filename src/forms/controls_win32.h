#pragma once

// The Win32 side of one showing of a form: its windows, fonts and brushes, the link between
// windows and controls, and the user's input turned into the form's actions. Internal to the
// form layer; nothing outside src/forms sees a window.
//
// What differs between kinds of control lives in one file per kind (button_win32.cpp,
// list_box_win32.cpp, ...), reached through kind_ops(); the backend holds what they share.

// commctrl.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/list_box_win32.h"

namespace forms::win32 {

// The windows that stand for one control.
struct ControlWindows {
  HWND window = nullptr;      // the control; a radio group's frame; a tab sheet's page
  HWND label = nullptr;       // a labelled edit's label
  std::vector<HWND> choices;  // a radio group's buttons
  HWND parent = nullptr;      // the dialog or page holding the window
  int id = 0;
};

class DialogBackend;

// The defaults of KindOps: the control's caption is its window's text, its windows are shown
// and hidden with it, and its own window takes the focus.
void show_caption(DialogBackend& backend, const Control& control);
HWND own_window(const DialogBackend& backend, const Control& control);

// What the backend does for one kind of control. A null hook: the kind has nothing to do there.
struct KindOps {
  // Builds the control's windows in `parent` (the dialog or a page), at `at` in its coordinates.
  void (*create)(DialogBackend& backend, Control& control, HWND parent, Bounds at) = nullptr;
  // Mirror the model's state into the windows.
  void (*show_text)(DialogBackend& backend, const Control& control) = show_caption;
  void (*show_checked)(DialogBackend& backend, const Control& control) = nullptr;
  void (*show_items)(DialogBackend& backend, Control& control) = nullptr;
  void (*show_item_index)(DialogBackend& backend, Control& control) = nullptr;
  // After its windows were shown or hidden, before the focus moves off a hidden one.
  void (*after_visible)(DialogBackend& backend, const Control& control) = nullptr;
  HWND (*focus_window)(const DialogBackend& backend, const Control& control) = own_window;
  // True when the control continues the group of the window before it instead of starting one.
  bool (*joins_group)(const DialogBackend& backend, const Control& control) = nullptr;
  // Once the whole form is built and mirrored.
  void (*settle)(DialogBackend& backend, const Control& control) = nullptr;
  // Input from one of its windows: a WM_COMMAND notification (`choice` is the radio group's
  // button, else -1), a WM_NOTIFY one (true when handled), an owner-drawn window to paint.
  void (*command)(DialogBackend& backend, Control& control, HWND window, int choice,
                  int code) = nullptr;
  bool (*notify)(DialogBackend& backend, Control& control, HWND window, UINT code) = nullptr;
  void (*draw)(const Control& control, const DRAWITEMSTRUCT& item) = nullptr;
};

// One per kind, each in the kind's file; an edit and a labelled edit share theirs.
extern const KindOps kButtonOps;
extern const KindOps kCheckBoxOps;
extern const KindOps kRadioButtonOps;
extern const KindOps kRadioGroupOps;
extern const KindOps kGroupBoxOps;
extern const KindOps kPanelOps;
extern const KindOps kBevelOps;
extern const KindOps kLabelOps;
extern const KindOps kEditOps;
extern const KindOps kListBoxOps;
extern const KindOps kPageControlOps;
extern const KindOps kTabSheetOps;

const KindOps& kind_ops(ControlKind kind);

class DialogBackend final : public FormBackend {
 public:
  DialogBackend(Form& form, const ShowOptions& options);
  ~DialogBackend() override;
  DialogBackend(const DialogBackend&) = delete;
  DialogBackend& operator=(const DialogBackend&) = delete;

  Form& form() { return form_; }
  const Form& form() const { return form_; }
  HWND dialog() const { return dialog_; }

  // FormBackend.
  void control_changed(Control& control, Change what) override;
  void form_changed(Form& form) override;
  std::optional<Bounds> screen_bounds(const Control& control) const override;
  int item_at_pos(const Control& list, int x, int y) const override;  // list_box_win32.cpp

  // WM_INITDIALOG of the form's dialog: places it, builds every window, mirrors the form and
  // starts mirroring its changes. WM_DESTROY undoes the link.
  void init_dialog(HWND dialog);
  void on_destroy();
  // Builds every window in the dialog and mirrors the whole form.
  void create_windows(HWND dialog);

  // Lookups (backend_win32.cpp). `choice` gets a radio group button's index, else -1.
  Control* control_of(HWND window, int* choice = nullptr) const;
  Control* control_by_id(int id) const;
  const ControlWindows* windows_of(const Control& control) const;
  // Children in tab order.
  std::vector<Control*> children_of(const Control* parent) const;
  // Effective states: a control inside a hidden or disabled container is hidden or disabled.
  bool shown(const Control& control) const;
  bool usable(const Control& control) const;
  // Where the control's coordinates start in the window holding it: containers other than a
  // tab sheet are no windows, so their origins add up.
  POINT origin_in_window(const Control& control) const;
  HFONT font_for(const Font& font);
  HFONT font_of(const Control& control);

  // Building windows, for the kinds' files (backend_win32.cpp).
  HWND create_window(const Control& control, HWND parent, const wchar_t* window_class, DWORD style,
                     DWORD ex_style, Bounds bounds);
  void create_children(const Control* parent, HWND window);
  // Records the control's windows (a radio group's choices, made before, stay) and links them to
  // it.
  void add_windows(Control& control, HWND parent, HWND window, HWND label = nullptr);
  // The control's record, made empty on first use.
  ControlWindows& record_of(const Control& control) { return windows_[&control]; }
  void link(HWND window, Control& control, int choice = -1) {
    by_window_[window] = {&control, choice};
  }
  void unlink(HWND window) { by_window_.erase(window); }

  // Mirroring every kind shares (mirror_win32.cpp).
  void apply_text(const Control& control);
  void apply_enabled(const Control& control);
  void apply_visible(const Control& control);
  // Sets a window's text unless it has it already, which keeps an edit's caret where it was.
  void set_window_text(HWND window, const std::wstring& text);
  // True while set_window_text runs: an edit's change notification is not the user's.
  bool setting_text() const { return setting_text_; }

  // Events (events_win32.cpp): each runs the form's action, then ends the dialog when a
  // handler left a modal result.
  void on_command(HWND window, int code);
  bool on_notify(HWND window, UINT code);
  void press_default();
  void press_cancel();
  void on_close();
  void on_activate(HWND other);
  void on_help(HWND item);
  HBRUSH on_ctl_color(HDC dc, HWND window);
  void on_draw_item(const DRAWITEMSTRUCT& item);
  void end_if_result();
  // A hidden or disabled window can still be sent BM_CLICK: only a window the user can reach is
  // pressed.
  static bool can_press(HWND window);
  // A click on the control's window, if the user could make it.
  void click(Control& control, HWND window);
  // The user chose an entry of a list or radio group.
  void select(Control& control, int index);

  // The list-box drag in progress (list_box_win32.cpp).
  DragState& drag() { return drag_; }

 private:
  void mirror_all();
  void mark_tab_groups();
  void apply_hint(const Control& control);
  void apply_focus(const Control& control);
  HBRUSH brush_for(COLORREF color);
  // Colour 0x00BBGGRR or a system colour, as a COLORREF.
  static COLORREF color_ref(std::uint32_t color);

  Form& form_;
  HWND dialog_ = nullptr;
  HWND tooltip_ = nullptr;
  std::map<const Control*, ControlWindows> windows_;
  std::map<HWND, std::pair<Control*, int>> by_window_;
  std::map<int, Control*> by_id_;
  std::map<std::wstring, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
  ShowOptions options_;
  HWND previous_active_ = nullptr;
  DragState drag_;
  int next_id_ = 100;
  bool setting_text_ = false;
};

// Enter and Esc: clicks the first button `picks` chooses, if the user could; false when no
// button is chosen (button_win32.cpp).
bool press_button(DialogBackend& backend, bool (*picks)(const Control& button));
// Restyles the buttons after the model's default one (button_win32.cpp).
void show_default_button(DialogBackend& backend);

// The procedure of the form's dialog and of each tab sheet's page.
INT_PTR CALLBACK dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The end of a subclass procedure: the window's own handling, and the subclass let go with the
// window.
LRESULT pass_on(SUBCLASSPROC procedure, UINT_PTR id, HWND window, UINT message, WPARAM wparam,
                LPARAM lparam);

std::wstring window_text(HWND window);
std::wstring wide(const std::string& sjis);
RECT rect_in_parent(HWND window);
void set_style_bit(HWND window, DWORD bit, bool on);
void set_check(HWND button, bool checked);
inline DWORD tab_stop_style(const Control& control) { return control.tab_stop ? WS_TABSTOP : 0; }
// Arrow keys move the focus among radio buttons, and reaching one by keyboard checks it; a mouse
// click reports itself on button-up.
inline bool radio_chosen(int code) {
  return code == BN_CLICKED || (code == BN_SETFOCUS && GetKeyState(VK_LBUTTON) >= 0);
}

// The module holding this code: the DLL when linked into it, the program otherwise.
HMODULE this_module();
// An empty in-memory dialog template with the given styles.
std::vector<WORD> empty_template(DWORD style, DWORD ex_style);

}  // namespace forms::win32
