// Push buttons: a click, Enter on the default button, Esc on the cancel button, and the
// default button's look.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_button(DialogBackend& backend, Control& button, HWND parent, Bounds at) {
  backend.add_windows(button, parent,
                      backend.create_window(button, parent, WC_BUTTONW,
                                            BS_PUSHBUTTON | tab_stop_style(button), 0, at));
}

void button_command(DialogBackend& backend, Control& button, HWND window, int, int code) {
  if (code == BN_CLICKED) backend.click(button, window);
}

}  // namespace

const KindOps kButtonOps{.create = create_button, .command = button_command};

bool press_button(DialogBackend& backend, bool (*picks)(const Control& button)) {
  for (const auto& control : backend.form().controls()) {
    if (control->kind() != ControlKind::Button || !picks(*control)) continue;
    if (const ControlWindows* made = backend.windows_of(*control)) {
      backend.click(*control, made->window);
    }
    return true;
  }
  return false;
}

// The dialog manager finds the default button for Enter by its ID, but restyles only its
// direct children: buttons on pages are restyled here. A focused push button stays the
// default while it has the focus, as the dialog manager made it.
void show_default_button(DialogBackend& backend) {
  const Control* chosen = nullptr;
  for (const auto& control : backend.form().controls()) {
    if (control->kind() == ControlKind::Button && control->is_default()) {
      chosen = control.get();
      break;
    }
  }
  SendMessageW(backend.dialog(), DM_SETDEFID, chosen ? backend.windows_of(*chosen)->id : IDOK, 0);
  const HWND focus = GetFocus();
  const Control* focused = backend.control_of(focus);
  const bool button_focused = focused && focused->kind() == ControlKind::Button;
  for (const auto& control : backend.form().controls()) {
    if (control->kind() != ControlKind::Button) continue;
    const HWND button = backend.windows_of(*control)->window;
    const bool looks_default = button_focused ? button == focus : control.get() == chosen;
    SendMessageW(button, BM_SETSTYLE, looks_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

}  // namespace forms::win32
