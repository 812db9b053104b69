// The model's state mirrored into the windows: what every kind shares here, the rest through
// the kinds' hooks.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {

// Brings the control's windows in line after a model change; a control without windows is ignored,
// and a kind whose hook is null has nothing to show for that change.
void DialogBackend::control_changed(Control& control, Change what) {
  if (!windows_of(control)) return;
  const KindOps& ops = kind_ops(control.kind());
  switch (what) {
    case Change::Text:
      apply_text(control);
      break;
    case Change::Enabled:
      apply_enabled(control);
      break;
    case Change::Visible:
      apply_visible(control);
      break;
    case Change::Checked:
      if (ops.show_checked) ops.show_checked(*this, control);
      break;
    case Change::Items:
      if (ops.show_items) ops.show_items(*this, control);
      break;
    case Change::ItemIndex:
      if (ops.show_item_index) ops.show_item_index(*this, control);
      break;
    // Colours are asked for when the windows repaint (the WM_CTLCOLOR messages), so invalidating
    // the main window and each choice window is enough.
    case Change::Color: {
      const ControlWindows& made = *windows_of(control);
      InvalidateRect(made.window, nullptr, TRUE);
      for (const HWND choice : made.choices) InvalidateRect(choice, nullptr, TRUE);
      break;
    }
    case Change::Hint:
      apply_hint(control);
      break;
    case Change::Default:
      show_default_button(*this);
      break;
    case Change::Focus:
      apply_focus(control);
      break;
  }
}

// Without a dialog the caption is left for init_dialog to set.
void DialogBackend::form_changed(Form& form) {
  if (dialog_) SetWindowTextW(dialog_, wide(form.caption()).c_str());
}

// Window rectangle in screen pixels, frame included; nullopt when the control has no windows.
std::optional<Bounds> DialogBackend::screen_bounds(const Control& control) const {
  const ControlWindows* made = windows_of(control);
  if (!made) return std::nullopt;
  RECT rect;
  GetWindowRect(made->window, &rect);
  return Bounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Text, hints, checks, items and the default button are set for every control first; enabled and
// visible come in a second pass, as both reach into the windows of a control's children and may
// move the focus.
void DialogBackend::mirror_all() {
  for (const auto& owned : form_.controls()) {
    Control& control = *owned;
    if (!windows_of(control)) continue;  // a tab sheet outside any page control
    apply_text(control);
    apply_hint(control);
    const KindOps& ops = kind_ops(control.kind());
    if (ops.show_checked) ops.show_checked(*this, control);
    if (ops.show_items) ops.show_items(*this, control);
  }
  show_default_button(*this);
  for (const auto& owned : form_.controls()) {
    if (!windows_of(*owned)) continue;
    apply_enabled(*owned);
    apply_visible(*owned);
  }
  mark_tab_groups();
}

// Controls that follow one of their group (radio buttons) share its WS_GROUP, so arrows move
// among them; every other control starts a group of its own.
void DialogBackend::mark_tab_groups() {
  for (const auto& owned : form_.controls()) {
    const ControlWindows* made = windows_of(*owned);
    if (!made) continue;
    const auto joins_group = kind_ops(owned->kind()).joins_group;
    // Three radio buttons in a row, the second and third joining the first's group, get WS_GROUP
    // set, cleared, cleared; a label and the first choice window always start a group.
    set_style_bit(made->window, WS_GROUP, !(joins_group && joins_group(*this, *owned)));
    if (made->label) set_style_bit(made->label, WS_GROUP, true);
    for (std::size_t i = 0; i < made->choices.size(); ++i) {
      set_style_bit(made->choices[i], WS_GROUP, i == 0);
    }
  }
}

void DialogBackend::set_window_text(HWND window, const std::wstring& text) {
  // Unchanged text is not set again; setting_text_ is true only while the model's text is being
  // written, including any notifications SetWindowTextW sends during the call.
  if (window_text(window) == text) return;
  setting_text_ = true;
  SetWindowTextW(window, text.c_str());
  setting_text_ = false;
}

void show_caption(DialogBackend& backend, const Control& control) {
  backend.set_window_text(backend.windows_of(control)->window, wide(control.text()));
}

// Kinds with a null show_text, such as list boxes and page controls, keep their window text as it
// is.
void DialogBackend::apply_text(const Control& control) {
  if (const auto show_text = kind_ops(control.kind()).show_text) show_text(*this, control);
}

namespace {

// Every window that stands for the control or lies inside it in the model.
void collect_windows(const DialogBackend& backend, const Form& form, const Control& root,
                     std::vector<std::pair<const Control*, HWND>>& out) {
  // Depth first: the control's own window, label and choice windows, then each child's in turn,
  // each paired with the control it belongs to, so enabled and shown state is judged per owner.
  if (const ControlWindows* made = backend.windows_of(root)) {
    out.emplace_back(&root, made->window);
    if (made->label) out.emplace_back(&root, made->label);
    for (const HWND choice : made->choices) out.emplace_back(&root, choice);
  }
  for (const auto& control : form.controls()) {
    if (control->parent() == &root) collect_windows(backend, form, *control, out);
  }
}

}  // namespace

void DialogBackend::apply_enabled(const Control& control) {
  std::vector<std::pair<const Control*, HWND>> affected;
  collect_windows(*this, form_, control, affected);
  const HWND focus = GetFocus();
  bool lost_focus = false;
  for (const auto& [owner, window] : affected) {
    // Each window follows its own owner's usable(), not only the root's.
    const bool enable = usable(*owner);
    if (!enable && window == focus) lost_focus = true;
    EnableWindow(window, enable);
  }
  // A disabled window keeps no focus: move it on as Tab would, so keys still reach the form.
  if (lost_focus && dialog_) {
    // Tab order is searched from the window that had the focus; a TRUE lParam makes WM_NEXTDLGCTL
    // take wParam as that window.
    const HWND next = GetNextDlgTabItem(dialog_, focus, FALSE);
    if (next) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
}

// A tab sheet's page is shown by its page control.
void DialogBackend::apply_visible(const Control& control) {
  if (control.kind() == ControlKind::TabSheet) return;
  std::vector<std::pair<const Control*, HWND>> affected;
  collect_windows(*this, form_, control, affected);
  const HWND focus = GetFocus();
  bool lost_focus = false;
  for (const auto& [owner, window] : affected) {
    // Sheets inside the subtree are skipped too; their pages are shown and hidden only by the page
    // control.
    if (owner->kind() == ControlKind::TabSheet) continue;
    const bool show = shown(*owner);
    // IsChild catches focus inside a hidden container, such as a control on a page dialog.
    if (!show && (window == focus || IsChild(window, focus))) lost_focus = true;
    ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
  }
  // The kind's hook runs after ShowWindow, so a page control can hide every sheet but the one in
  // front.
  if (const auto after_visible = kind_ops(control.kind()).after_visible) {
    after_visible(*this, control);
  }
  if (lost_focus && dialog_) {
    const HWND next = GetNextDlgTabItem(dialog_, focus, FALSE);
    if (next) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
}

void DialogBackend::apply_hint(const Control& control) {
  if (!tooltip_) return;
  const ControlWindows& made = *windows_of(control);
  std::wstring hint = wide(control.hint());
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(made.window);
  tool.lpszText = hint.data();
  // An empty hint removes the tool instead of showing an empty tip.
  if (hint.empty()) {
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return;
  }
  TTTOOLINFOW existing = tool;
  // With a null text buffer the query only tests whether the tool exists, choosing between update
  // and add.
  existing.lpszText = nullptr;
  if (SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&existing))) {
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void DialogBackend::apply_focus(const Control& control) {
  // Each kind names the window to focus; the focus moves only when that window is visible and
  // enabled, otherwise the request is dropped.
  const HWND target = kind_ops(control.kind()).focus_window(*this, control);
  if (target && IsWindowVisible(target) && IsWindowEnabled(target)) {
    SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
}

}  // namespace forms::win32
