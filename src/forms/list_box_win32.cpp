// List boxes: entries, the selected one, and dragging an entry as the class library's automatic
// drag mode does: the button goes down on an entry (the list selects it), the pointer moves a
// few pixels with the button held, and from then on every control under the pointer with a
// drag-over handler is asked whether it takes the drop. A list box is a drag source when one of
// its drag handlers is bound.

#include "forms/list_box_win32.h"

#include <windows.h>
#include <windowsx.h>

#include <cstdlib>

#include "boundary/guarded.h"
#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

bool is_drag_source(const Control& list) {
  return list.on_drag_over || list.on_drag_drop || list.on_end_drag;
}

POINT client_point(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

POINT to_screen(HWND window, POINT point) {
  ClientToScreen(window, &point);
  return point;
}

bool moved_far_enough(POINT from, POINT to) {
  return std::abs(to.x - from.x) >= GetSystemMetrics(SM_CXDRAG) ||
         std::abs(to.y - from.y) >= GetSystemMetrics(SM_CYDRAG);
}

void drag_move(DialogBackend& backend, POINT screen) {
  // Statics and disabled windows are transparent to WindowFromPoint: their parent answers.
  Control* target = nullptr;
  for (HWND at = WindowFromPoint(screen); at && !target; at = GetParent(at)) {
    target = backend.control_of(at);
    if (at == backend.dialog()) break;
  }
  bool accept = false;
  DragState& drag = backend.drag();
  if (target && target->on_drag_over) {
    POINT client = screen;
    ScreenToClient(backend.windows_of(*target)->window, &client);
    accept = true;
    Control& source = *drag.source;
    backend.form().run_handler(
        [&] { target->on_drag_over(*target, source, client.x, client.y, accept); });
  }
  drag.target = target;
  drag.accepted = accept;
  drag.last = screen;
  SetCursor(LoadCursorW(nullptr, accept ? IDC_ARROW : IDC_NO));
  backend.end_if_result();
}

LRESULT on_button_down(DialogBackend& backend, HWND window, UINT message, WPARAM wparam,
                       LPARAM lparam) {
  // The list selects the entry and captures the pointer first.
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  Control* list = backend.control_of(window);
  const POINT point = client_point(lparam);
  DragState& drag = backend.drag();
  if (list && is_drag_source(*list) && !drag.active &&
      backend.item_at_pos(*list, point.x, point.y) >= 0) {
    drag.source = list;
    drag.start = point;
    drag.pending = true;
  }
  return result;
}

// True when the move belongs to a drag and the list must not see it (it would move its
// selection with the pointer).
bool on_mouse_move(DialogBackend& backend, HWND window, WPARAM wparam, LPARAM lparam) {
  DragState& drag = backend.drag();
  const POINT point = client_point(lparam);
  if (drag.active) {
    drag_move(backend, to_screen(window, point));
    return true;
  }
  if (!drag.pending) return false;
  if (!(wparam & MK_LBUTTON)) {
    drag.pending = false;
    return false;
  }
  if (!moved_far_enough(drag.start, point)) return false;
  drag.pending = false;
  // The list reports its selection on button-up, too late for the drag: report it now. Its
  // handler may move the focus away, and a list losing the focus lets go of the pointer, so
  // the drag begins only after it and takes the pointer back.
  Control& source = *drag.source;
  backend.select(source, static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0)));
  if (backend.form().modal_result != 0) return true;  // the selection's handler ended the form
  drag.active = true;
  drag.target = nullptr;
  drag.accepted = false;
  SetCapture(window);
  drag_move(backend, to_screen(window, point));
  return true;
}

LRESULT on_button_up(DialogBackend& backend, HWND window, UINT message, WPARAM wparam,
                     LPARAM lparam) {
  DragState& drag = backend.drag();
  drag.pending = false;
  if (!drag.active) return DefSubclassProc(window, message, wparam, lparam);
  const POINT screen = to_screen(window, client_point(lparam));
  if (screen.x != drag.last.x || screen.y != drag.last.y) drag_move(backend, screen);
  end_drag(backend, true);
  // Let the list end its own tracking; the selection it reports was reported at the start.
  drag.swallow_selchange = true;
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  drag.swallow_selchange = false;
  return result;
}

LRESULT CALLBACK drag_list_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                UINT_PTR id, DWORD_PTR data) {
  return boundary::guarded(0, [&]() -> LRESULT {
    auto& backend = *reinterpret_cast<DialogBackend*>(data);
    switch (message) {
      case WM_LBUTTONDOWN:
        return on_button_down(backend, window, message, wparam, lparam);
      case WM_MOUSEMOVE:
        if (on_mouse_move(backend, window, wparam, lparam)) return 0;
        break;
      case WM_LBUTTONUP:
        return on_button_up(backend, window, message, wparam, lparam);
      case WM_CAPTURECHANGED:
        if (backend.drag().active && reinterpret_cast<HWND>(lparam) != window) {
          end_drag(backend, false);
        }
        break;
      default:
        break;
    }
    return pass_on(drag_list_proc, id, window, message, wparam, lparam);
  });
}

void create_list_box(DialogBackend& backend, Control& list, HWND parent, Bounds at) {
  const HWND window = backend.create_window(
      list, parent, WC_LISTBOXW,
      LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | tab_stop_style(list),
      WS_EX_CLIENTEDGE, at);
  if (list.item_height > 0) {
    SendMessageW(window, LB_SETITEMHEIGHT, 0, MAKELPARAM(list.item_height, 0));
  }
  SetWindowSubclass(window, drag_list_proc, 0, reinterpret_cast<DWORD_PTR>(&backend));
  backend.add_windows(list, parent, window);
}

void show_list_index(DialogBackend& backend, Control& list) {
  SendMessageW(backend.windows_of(list)->window, LB_SETCURSEL,
               static_cast<WPARAM>(list.item_index()), 0);
}

// Refilled whole, scrolled back to where the user left it.
void show_list_items(DialogBackend& backend, Control& list) {
  const HWND window = backend.windows_of(list)->window;
  const LRESULT top = SendMessageW(window, LB_GETTOPINDEX, 0, 0);
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window, LB_RESETCONTENT, 0, 0);
  for (const ListEntry& entry : list.items()) {
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry.text).c_str()));
  }
  SendMessageW(window, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, TRUE);
  show_list_index(backend, list);
}

void list_box_command(DialogBackend& backend, Control& list, HWND window, int, int code) {
  if (code != LBN_SELCHANGE) return;
  if (backend.drag().swallow_selchange) return;  // the drag already reported its selection
  backend.select(list, static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0)));
}

}  // namespace

void end_drag(DialogBackend& backend, bool drop) {
  DragState& drag = backend.drag();
  if (!drag.active) return;
  drag.active = false;
  Control& source = *drag.source;
  Control* target = drop && drag.accepted ? drag.target : nullptr;
  Form& form = backend.form();
  if (target && target->on_drag_drop) {
    POINT client = drag.last;
    ScreenToClient(backend.windows_of(*target)->window, &client);
    form.run_handler([&] { target->on_drag_drop(*target, source, client.x, client.y); });
  }
  if (source.on_end_drag) form.run_handler([&] { source.on_end_drag(source, target); });
  // The list may no longer know it holds the pointer (see on_mouse_move): let it go here.
  if (GetCapture() == backend.windows_of(source)->window) ReleaseCapture();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  backend.end_if_result();
}

int DialogBackend::item_at_pos(const Control& list, int x, int y) const {
  const ControlWindows* made = windows_of(list);
  if (!made || list.kind() != ControlKind::ListBox) return FormBackend::item_at_pos(list, x, y);
  const LRESULT hit = SendMessageW(made->window, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  if (HIWORD(hit) != 0) return -1;
  const int index = LOWORD(hit);
  // The nearest entry is answered below the last one too: only a point on it counts.
  RECT item{};
  if (SendMessageW(made->window, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) ==
      LB_ERR) {
    return -1;
  }
  const POINT point{x, y};
  return PtInRect(&item, point) ? index : -1;
}

const KindOps kListBoxOps{.create = create_list_box,
                          .show_text = nullptr,  // no caption of its own
                          .show_items = show_list_items,
                          .show_item_index = show_list_index,
                          .command = list_box_command};

}  // namespace forms::win32
