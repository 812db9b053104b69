// A label: a left-aligned static whose text is shown as it is (no & prefixes).

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_label(DialogBackend& backend, Control& label, HWND parent, Bounds at) {
  backend.add_windows(
      label, parent,
      backend.create_window(label, parent, WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, at));
}

}  // namespace

const KindOps kLabelOps{.create = create_label};

}  // namespace forms::win32
