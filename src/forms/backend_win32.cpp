// What every kind of control shares: the dispatch to the kinds' files, the lookups between
// controls and windows, the fonts and brushes the dialog owns, and building the windows.
// Group boxes, panels and radio groups are not parent windows: their children are placed in the
// same dialog (or page), offset by the container's origin. A tab sheet is a child dialog of its
// own.

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "forms/controls_win32.h"
#include "text/wide.h"

namespace forms::win32 {

namespace {

// Pairs a control kind with the table of functions that handle that kind; kKinds holds one entry
// per kind, with LabeledEdit sharing the Edit table.
struct KindEntry {
  ControlKind kind;
  const KindOps* ops;
};

// clang-format off
constexpr KindEntry kKinds[] = {
    {ControlKind::Button, &kButtonOps},           {ControlKind::CheckBox, &kCheckBoxOps},
    {ControlKind::RadioButton, &kRadioButtonOps}, {ControlKind::RadioGroup, &kRadioGroupOps},
    {ControlKind::GroupBox, &kGroupBoxOps},       {ControlKind::Panel, &kPanelOps},
    {ControlKind::Bevel, &kBevelOps},             {ControlKind::Label, &kLabelOps},
    {ControlKind::Edit, &kEditOps},               {ControlKind::LabeledEdit, &kEditOps},
    {ControlKind::ListBox, &kListBoxOps},         {ControlKind::PageControl, &kPageControlOps},
    {ControlKind::TabSheet, &kTabSheetOps}};
// clang-format on

}  // namespace

// Scans kKinds in order and returns the first match; a kind with no entry throws std::logic_error
// instead of yielding a null table.
const KindOps& kind_ops(ControlKind kind) {
  for (const KindEntry& entry : kKinds) {
    if (entry.kind == kind) return *entry.ops;
  }
  throw std::logic_error("a control kind without its entry in kKinds");
}

std::wstring wide(const std::string& sjis) { return text::sjis_to_wide(sjis); }

std::wstring window_text(HWND window) {
  // Sizes the buffer one past the reported length so GetWindowTextW has room for its terminator,
  // then trims to the count it returns, which excludes it; a failed call returns 0 and leaves the
  // text empty.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT rect_in_parent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // Treats the RECT as its two corner POINTs and maps both from screen coordinates into the
  // parent's client coordinates.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void set_style_bit(HWND window, DWORD bit, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR wanted = on ? (style | bit) : (style & ~static_cast<LONG_PTR>(bit));
  // Writes the style only when the bit actually changes it.
  if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

void set_check(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Ends a subclass procedure: on WM_NCDESTROY, the last message a window gets, it removes the
// subclass so none stays registered on a destroyed window, then passes every message to the next
// procedure in the chain.
LRESULT pass_on(SUBCLASSPROC procedure, UINT_PTR id, HWND window, UINT message, WPARAM wparam,
                LPARAM lparam) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, procedure, id);
  return DefSubclassProc(window, message, wparam, lparam);
}

DialogBackend::~DialogBackend() {
  // Deletes every font and brush made by font_for and brush_for; the handles those returned stay
  // valid until this runs.
  for (const auto& [key, font] : fonts_) DeleteObject(font);
  for (const auto& [color, brush] : brushes_) DeleteObject(brush);
}

// ---- lookups

std::vector<Control*> DialogBackend::children_of(const Control* parent) const {
  std::vector<Control*> children;
  for (const auto& control : form_.controls()) {
    if (control->parent() == parent) children.push_back(control.get());
  }
  // Orders siblings by tab_order; being stable, the sort keeps form order among siblings with
  // equal tab_order.
  std::stable_sort(children.begin(), children.end(),
                   [](const Control* a, const Control* b) { return a->tab_order < b->tab_order; });
  return children;
}

Control* DialogBackend::control_of(HWND window, int* choice) const {
  const auto found = by_window_.find(window);
  // choice is optional; it gets the second half of the stored pair, or -1 when the window is
  // linked to no control.
  if (choice) *choice = found == by_window_.end() ? -1 : found->second.second;
  return found == by_window_.end() ? nullptr : found->second.first;
}

Control* DialogBackend::control_by_id(int id) const {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

const ControlWindows* DialogBackend::windows_of(const Control& control) const {
  const auto found = windows_.find(&control);
  return found == windows_.end() ? nullptr : &found->second;
}

// A tab sheet's page is shown by its page control, not by its own flag.
bool DialogBackend::shown(const Control& control) const {
  // Walks up through the parents, stopping before a tab sheet; any hidden control on the way hides
  // this one.
  for (const Control* at = &control; at && at->kind() != ControlKind::TabSheet; at = at->parent()) {
    if (!at->visible()) return false;
  }
  return true;
}

bool DialogBackend::usable(const Control& control) const {
  // Unlike shown, this walk does not stop at a tab sheet, so a disabled sheet or page control
  // disables everything inside it.
  for (const Control* at = &control; at; at = at->parent()) {
    if (!at->enabled()) return false;
  }
  return true;
}

POINT DialogBackend::origin_in_window(const Control& control) const {
  POINT origin{0, 0};
  // Sums the bounds of each ancestor below the nearest tab sheet or the form, since those
  // ancestors are not windows; a button at (8, 8) in a group box at (10, 40) in a panel at (5, 5)
  // gets origin (15, 45) and is placed at (23, 53).
  for (const Control* at = control.parent(); at && at->kind() != ControlKind::TabSheet;
       at = at->parent()) {
    origin.x += at->bounds().left;
    origin.y += at->bounds().top;
  }
  return origin;
}

HWND own_window(const DialogBackend& backend, const Control& control) {
  return backend.windows_of(control)->window;
}

// ---- fonts and brushes

HFONT DialogBackend::font_for(const Font& font) {
  const std::wstring name = wide(font.name);
  // Keys the cache on name, height and the two style flags: name "Sans", height -12, bold gives
  // "Sans|-12b", so controls with equal fonts share one HFONT.
  const std::wstring key = name + L'|' + std::to_wstring(font.height) + (font.bold ? L"b" : L"") +
                           (font.underline ? L"u" : L"");
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // Italic and strike-out are always off and the character set is always Shift JIS.
  const HFONT handle =
      CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, font.underline,
                  FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, name.c_str());
  fonts_.emplace(key, handle);
  return handle;
}

HFONT DialogBackend::font_of(const Control& control) {
  // A control with an empty font name takes the form's font whole, height and flags included.
  return font_for(control.font.name.empty() ? form_.font : control.font);
}

HBRUSH DialogBackend::brush_for(COLORREF color) {
  if (const auto found = brushes_.find(color); found != brushes_.end()) return found->second;
  const HBRUSH brush = CreateSolidBrush(color);
  brushes_.emplace(color, brush);
  return brush;
}

COLORREF DialogBackend::color_ref(std::uint32_t color) {
  // A top byte of 0xFF marks a system colour whose index is the low byte, so 0xFF00000F reads
  // GetSysColor(15); any other value keeps its low 24 bits as the colour.
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

// ---- creation

HWND DialogBackend::create_window(const Control& control, HWND parent, const wchar_t* window_class,
                                  DWORD style, DWORD ex_style, Bounds bounds) {
  // Each window gets the next id as its child id, and by_id_ records it so notifications carrying
  // that id lead back to the control.
  const int id = next_id_++;
  const HWND window =
      CreateWindowExW(ex_style, window_class, L"", style | WS_CHILD | WS_CLIPSIBLINGS, bounds.left,
                      bounds.top, bounds.width, bounds.height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), this_module(), nullptr);
  // A failed creation throws before by_id_ is touched, so no id is recorded for a window that does
  // not exist.
  if (!window) throw std::runtime_error("CreateWindowExW failed");
  by_id_[id] = const_cast<Control*>(&control);
  // Sets the control's font, or the form's when it names none, with no immediate redraw.
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_of(control)), FALSE);
  return window;
}

void DialogBackend::create_windows(HWND dialog) {
  dialog_ = dialog;
  // The dialog's one tooltip window is made before any control, as a topmost popup owned by the
  // dialog.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, this_module(), nullptr);
  // Starts with the controls whose parent is nullptr, creating them in the dialog itself.
  create_children(nullptr, dialog);
  mirror_all();
  for (const auto& control : form_.controls()) {
    // Runs only after every window exists and mirror_all has run, and only for kinds with a settle
    // function on controls that have windows recorded.
    const auto settle = kind_ops(control->kind()).settle;
    if (settle && windows_of(*control)) settle(*this, *control);
  }
}

void DialogBackend::create_children(const Control* parent, HWND window) {
  for (Control* child : children_of(parent)) {
    const auto create = kind_ops(child->kind()).create;
    if (!create) continue;  // a tab sheet: built by its page control
    // Adds the ancestors' origin to the child's own bounds, since containers that are not windows
    // share the dialog's coordinates.
    const POINT origin = origin_in_window(*child);
    Bounds at = child->bounds();
    at.left += origin.x;
    at.top += origin.y;
    create(*this, *child, window, at);
  }
}

void DialogBackend::add_windows(Control& control, HWND parent, HWND window, HWND label) {
  // operator[] creates the entry on first use; a second call for the same control overwrites it.
  ControlWindows& made = windows_[&control];
  made.window = window;
  made.label = label;
  made.parent = parent;
  // Reads back the id that create_window gave the window.
  made.id = GetDlgCtrlID(window);
  // Links the window and its label, if any, to the control, so a lookup from either one finds it.
  link(window, control);
  if (label) link(label, control);
}

}  // namespace forms::win32
