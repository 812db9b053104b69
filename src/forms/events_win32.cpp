// The user's input, decoded by the dialog procedure, turned into the form's actions. The model
// decides every state change (radio buttons and check boxes are not automatic ones); the
// windows follow through control_changed. What a notification means is the kind's to say.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {

void DialogBackend::end_if_result() {
  if (form_.modal_result != 0 && dialog_) EndDialog(dialog_, form_.modal_result);
}

bool DialogBackend::can_press(HWND window) {
  return IsWindowVisible(window) && IsWindowEnabled(window);
}

void DialogBackend::click(Control& control, HWND window) {
  if (!can_press(window)) return;
  form_.click(control);
  end_if_result();
}

void DialogBackend::select(Control& control, int index) {
  form_.select_item(control, index);
  end_if_result();
}

void DialogBackend::on_command(HWND window, int code) {
  int choice = -1;
  Control* control = control_of(window, &choice);
  if (!control) return;
  if (const auto command = kind_ops(control->kind()).command) {
    command(*this, *control, window, choice, code);
  }
}

bool DialogBackend::on_notify(HWND window, UINT code) {
  Control* control = control_of(window);
  const auto notify = control ? kind_ops(control->kind()).notify : nullptr;
  return notify && notify(*this, *control, window, code);
}

// Enter when the dialog manager knows no default button: the model's default, if it can be
// pressed.
void DialogBackend::press_default() {
  press_button(*this, [](const Control& button) { return button.is_default(); });
}

// Esc: ends a drag first; else the cancel button, if it can be pressed; without one the form
// is cancelled.
void DialogBackend::press_cancel() {
  if (drag_.active) {
    end_drag(*this, false);
    return;
  }
  if (press_button(*this, [](const Control& button) { return button.cancel; })) return;
  form_.modal_result = kModalCancel;
  end_if_result();
}

void DialogBackend::on_close() {
  end_drag(*this, false);
  form_.modal_result = kModalCancel;
  end_if_result();
}

// Coming back from a window of our own (the error box) is no new activation of the form.
void DialogBackend::on_activate(HWND other) {
  if (other && GetWindow(other, GW_OWNER) == dialog_) return;
  if (form_.on_activate) form_.run_handler([&] { form_.on_activate(); });
  end_if_result();
}

void DialogBackend::on_help(HWND item) {
  const Control* focused = control_of(GetFocus());
  if (!focused) focused = control_of(item);
  form_.request_help(focused);
  end_if_result();
}

HBRUSH DialogBackend::on_ctl_color(HDC dc, HWND window) {
  const Control* control = control_of(window);
  if (!control || control->color() == Control::kDefaultColor) return nullptr;
  const COLORREF color = color_ref(control->color());
  SetBkColor(dc, color);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  return brush_for(color);
}

void DialogBackend::on_draw_item(const DRAWITEMSTRUCT& item) {
  const Control* control = control_of(item.hwndItem);
  if (!control) return;
  if (const auto draw = kind_ops(control->kind()).draw) draw(*control, item);
}

}  // namespace forms::win32
