// Radio buttons standing alone in a container: the model checks them (they are not automatic
// ones) and unchecks their siblings.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_radio_button(DialogBackend& backend, Control& button, HWND parent, Bounds at) {
  backend.add_windows(
      button, parent,
      backend.create_window(button, parent, WC_BUTTONW, BS_RADIOBUTTON | BS_NOTIFY, 0, at));
}

// Tab reaches a group of radio buttons at its checked one only, as in the class library: a group
// with none checked is skipped, so the focus never lands on (and clicks) an unchecked one.
void show_button_checked(DialogBackend& backend, const Control& button) {
  set_check(backend.windows_of(button)->window, button.checked());
  for (const Control* sibling : backend.children_of(button.parent())) {
    if (sibling->kind() != ControlKind::RadioButton || !backend.windows_of(*sibling)) continue;
    set_style_bit(backend.windows_of(*sibling)->window, WS_TABSTOP,
                  sibling->tab_stop && sibling->checked());
  }
}

// One right before it in the same container makes the group it continues.
bool follows_radio_button(const DialogBackend& backend, const Control& button) {
  const HWND before = GetWindow(backend.windows_of(button)->window, GW_HWNDPREV);
  const Control* previous = before ? backend.control_of(before) : nullptr;
  return previous && previous->kind() == ControlKind::RadioButton &&
         previous->parent() == button.parent();
}

// A click on a radio button that is already checked changes nothing and runs nothing, as in
// the class library.
void radio_button_command(DialogBackend& backend, Control& button, HWND window, int, int code) {
  if (radio_chosen(code) && !button.checked()) backend.click(button, window);
}

}  // namespace

const KindOps kRadioButtonOps{.create = create_radio_button,
                              .show_checked = show_button_checked,
                              .joins_group = follows_radio_button,
                              .command = radio_button_command};

}  // namespace forms::win32
