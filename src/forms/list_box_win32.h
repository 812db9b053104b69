#pragma once

// What the rest of the Win32 backend knows of a list box: its drag, which Esc and closing the
// form end.

#include <windows.h>

#include "forms/control.h"

namespace forms::win32 {

class DialogBackend;

// A list-box drag in progress: the source, and the last control that was asked about it.
struct DragState {
  Control* source = nullptr;
  POINT start{};         // button-down point, client coordinates of the source
  bool pending = false;  // button down on an entry, not yet moved far enough
  bool active = false;
  Control* target = nullptr;
  bool accepted = false;
  POINT last{};  // screen point of the last move handled
  bool swallow_selchange = false;
};

// Ends the drag: the drop goes to the last control that accepted it, and the source always
// hears the end, with the target or nothing. Nothing happens when no drag is active.
void end_drag(DialogBackend& backend, bool drop);

}  // namespace forms::win32
