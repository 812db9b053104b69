// A group box: a frame with a caption. Its controls are its parent's windows, made before it so
// it lies below them.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_group_box(DialogBackend& backend, Control& box, HWND parent, Bounds at) {
  backend.create_children(&box, parent);
  backend.add_windows(box, parent,
                      backend.create_window(box, parent, WC_BUTTONW, BS_GROUPBOX, 0, at));
}

}  // namespace

const KindOps kGroupBoxOps{.create = create_group_box};

}  // namespace forms::win32
