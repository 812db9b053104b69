// A panel: a static with its caption centred and, when lowered, a sunken edge. Its controls are
// its parent's windows, made before it so it lies below them.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_panel(DialogBackend& backend, Control& panel, HWND parent, Bounds at) {
  backend.create_children(&panel, parent);
  backend.add_windows(panel, parent,
                      backend.create_window(panel, parent, WC_STATICW,
                                            SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY,
                                            panel.lowered ? WS_EX_STATICEDGE : 0, at));
}

}  // namespace

const KindOps kPanelOps{.create = create_panel};

}  // namespace forms::win32
