// Check boxes: not automatic ones, so a click goes to the model, which toggles the check.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_check_box(DialogBackend& backend, Control& box, HWND parent, Bounds at) {
  backend.add_windows(
      box, parent,
      backend.create_window(box, parent, WC_BUTTONW, BS_CHECKBOX | tab_stop_style(box), 0, at));
}

void show_box_checked(DialogBackend& backend, const Control& box) {
  set_check(backend.windows_of(box)->window, box.checked());
}

void check_box_command(DialogBackend& backend, Control& box, HWND window, int, int code) {
  if (code == BN_CLICKED) backend.click(box, window);
}

}  // namespace

const KindOps kCheckBoxOps{
    .create = create_check_box, .show_checked = show_box_checked, .command = check_box_command};

}  // namespace forms::win32
