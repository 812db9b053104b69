// A radio group: a frame with one radio button per entry, the entry index the checked one.
// The buttons belong to the group's control, so a click on one selects its entry.

#include <windows.h>

#include <algorithm>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

// The choices laid out in columns as the class library does: equal rows below the caption's
// line, the remainder split above and below.
void create_choices(DialogBackend& backend, Control& group, HWND window) {
  ControlWindows& made = backend.record_of(group);
  for (const HWND button : made.choices) {
    backend.unlink(button);
    DestroyWindow(button);
  }
  made.choices.clear();
  const auto count = static_cast<int>(group.items().size());
  if (count == 0) return;
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, backend.font_of(group));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);

  const int columns = std::max(1, group.columns);
  const int per_column = (count + columns - 1) / columns;
  const POINT origin = backend.origin_in_window(group);
  const Bounds& box = group.bounds();
  const int width = (box.width - 10) / columns;
  const int free_height = box.height - metrics.tmHeight - 5;
  const int height = free_height / per_column;
  const int top_margin = metrics.tmHeight + 1 + (free_height % per_column) / 2;
  for (int i = 0; i < count; ++i) {
    const Bounds at{origin.x + box.left + (i / per_column) * width + 8,
                    origin.y + box.top + (i % per_column) * height + top_margin, width, height};
    const HWND button =
        backend.create_window(group, window, WC_BUTTONW, BS_RADIOBUTTON | BS_NOTIFY, 0, at);
    SetWindowTextW(button, wide(group.items()[static_cast<std::size_t>(i)].text).c_str());
    made.choices.push_back(button);
    backend.link(button, group, i);
  }
}

// The frame is made after its contents, so it lies below them.
void create_radio_group(DialogBackend& backend, Control& group, HWND parent, Bounds at) {
  backend.create_children(&group, parent);
  create_choices(backend, group, parent);
  backend.add_windows(group, parent,
                      backend.create_window(group, parent, WC_BUTTONW, BS_GROUPBOX, 0, at));
}

// Tab reaches the group at its checked button only, as in the class library.
void show_group_index(DialogBackend& backend, Control& group) {
  const ControlWindows& made = *backend.windows_of(group);
  for (std::size_t i = 0; i < made.choices.size(); ++i) {
    set_check(made.choices[i], static_cast<int>(i) == group.item_index());
  }
  for (std::size_t i = 0; i < made.choices.size(); ++i) {
    set_style_bit(made.choices[i], WS_TABSTOP,
                  group.tab_stop && static_cast<int>(i) == group.item_index());
  }
}

void show_group_items(DialogBackend& backend, Control& group) {
  const ControlWindows& made = *backend.windows_of(group);
  if (made.choices.size() == group.items().size()) {
    for (std::size_t i = 0; i < made.choices.size(); ++i) {
      backend.set_window_text(made.choices[i], wide(group.items()[i].text));
    }
  } else {
    // New choices go just above the frame, where the first ones were made.
    create_choices(backend, group, made.parent);
    HWND after = made.window ? GetWindow(made.window, GW_HWNDPREV) : nullptr;
    for (const HWND choice : made.choices) {
      if (choice == after) continue;
      SetWindowPos(choice, after ? after : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = choice;
    }
    backend.apply_enabled(group);
    backend.apply_visible(group);
  }
  show_group_index(backend, group);
}

HWND checked_choice(const DialogBackend& backend, const Control& group) {
  const ControlWindows& made = *backend.windows_of(group);
  if (made.choices.empty()) return made.window;
  return made.choices[static_cast<std::size_t>(std::max(0, group.item_index()))];
}

// Clicking the checked button again changes nothing and runs nothing.
void radio_group_command(DialogBackend& backend, Control& group, HWND window, int choice,
                         int code) {
  if (!radio_chosen(code) || !DialogBackend::can_press(window)) return;
  if (choice < 0 || choice == group.item_index()) return;
  backend.select(group, choice);
}

}  // namespace

const KindOps kRadioGroupOps{.create = create_radio_group,
                             .show_items = show_group_items,
                             .show_item_index = show_group_index,
                             .focus_window = checked_choice,
                             .command = radio_group_command};

}  // namespace forms::win32
