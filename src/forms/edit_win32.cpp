// Edit boxes, with or without a label: every character, typed or pasted, passes the form's key
// filter (ASCII ones), must have an exact code page 932 form (best fit would turn U+00A5 into a
// backslash), and must fit the box's limit in Shift-JIS bytes, which EM_LIMITTEXT cannot count.

#include <windows.h>

#include <limits>

#include "boundary/guarded.h"
#include "forms/controls_win32.h"
#include "text/wide.h"

namespace forms::win32 {
namespace {

std::optional<std::string> sjis_of(wchar_t ch) {
  return text::wide_to_sjis_exact(std::wstring_view(&ch, 1));
}

std::size_t sjis_size(std::wstring_view text) {
  const auto bytes = text::wide_to_sjis_exact(text);
  return bytes ? bytes->size() : text.size() * 2;
}

// The edit's text with its selection removed, and where the selection was.
std::wstring text_without_selection(HWND window, DWORD& start) {
  DWORD end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text = window_text(window);
  if (start > text.size()) start = static_cast<DWORD>(text.size());
  if (end < start) end = start;
  text.erase(start, end - start);
  return text;
}

// A key the handler gave back as a Shift-JIS byte.
wchar_t widen_key(char key) {
  const auto byte = static_cast<unsigned char>(key);
  if (byte < 0x80) return static_cast<wchar_t>(byte);
  const std::wstring wide = text::sjis_to_wide(std::string(1, key));
  return wide.empty() ? L'\0' : wide[0];
}

std::wstring clipboard_text(HWND window) {
  std::wstring text;
  if (!OpenClipboard(window)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::optional<wchar_t> filter_char(DialogBackend& backend, Control& edit, HWND window, wchar_t ch) {
  if (ch < 0x80) {
    const char key = backend.form().filter_key(edit, static_cast<char>(ch));
    backend.end_if_result();
    if (key == 0) return std::nullopt;
    ch = widen_key(key);
  }
  if (ch < 0x20 || ch == 0x7F) return ch;  // Backspace, Ctrl+C, Ctrl+V and the like
  if (!sjis_of(ch)) return std::nullopt;
  if (edit.max_length > 0) {
    DWORD start = 0;
    std::wstring after = text_without_selection(window, start);
    after.insert(start, 1, ch);
    if (sjis_size(after) > static_cast<std::size_t>(edit.max_length)) return std::nullopt;
  }
  return ch;
}

// Pastes the first line of the clipboard less every character a typed one would lose, and no
// more than the byte limit leaves room for.
void paste(DialogBackend& backend, Control& edit, HWND window) {
  std::wstring pasted = clipboard_text(window);
  pasted = pasted.substr(0, pasted.find_first_of(L"\r\n"));
  DWORD start = 0;
  const std::wstring rest = text_without_selection(window, start);
  std::size_t room = edit.max_length > 0
                         ? static_cast<std::size_t>(edit.max_length) -
                               std::min(sjis_size(rest), static_cast<std::size_t>(edit.max_length))
                         : std::numeric_limits<std::size_t>::max();
  std::wstring kept;
  for (wchar_t ch : pasted) {
    if (ch < 0x20) continue;
    if (ch < 0x80) {
      const char key = backend.form().filter_key(edit, static_cast<char>(ch));
      if (key == 0) continue;
      ch = widen_key(key);
    }
    const auto bytes = sjis_of(ch);
    if (!bytes) continue;
    if (bytes->size() > room) break;
    room -= bytes->size();
    kept += ch;
  }
  backend.end_if_result();
  if (!kept.empty()) {
    SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
  }
}

// The text as the user left it, less any character without an exact code page 932 form (an
// IME or WM_SETTEXT can bring one past the key filter), and cut to the byte limit.
void on_edit_changed(DialogBackend& backend, Control& edit, HWND window) {
  if (backend.setting_text()) return;
  const std::wstring typed = window_text(window);
  DWORD caret = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  std::wstring kept;
  std::string sjis;
  DWORD new_caret = caret;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto bytes = text::wide_to_sjis_exact(std::wstring_view(&typed[i], 1));
    const bool fits =
        bytes && (edit.max_length <= 0 ||
                  sjis.size() + bytes->size() <= static_cast<std::size_t>(edit.max_length));
    if (fits) {
      kept += typed[i];
      sjis += *bytes;
    } else if (i < caret) {
      --new_caret;
    }
  }
  if (kept != typed) {
    backend.set_window_text(window, kept);
    SendMessageW(window, EM_SETSEL, new_caret, new_caret);
  }
  backend.form().change_text(edit, sjis);
  // The model may keep another text than the one typed (a handler's own): show the model's.
  if (edit.text() != sjis) backend.apply_text(edit);
  backend.end_if_result();
}

LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                           DWORD_PTR data) {
  return boundary::guarded(0, [&]() -> LRESULT {
    auto& backend = *reinterpret_cast<DialogBackend*>(data);
    Control* edit = backend.control_of(window);
    switch (message) {
      case WM_CHAR:
      case WM_IME_CHAR: {
        if (!edit) break;
        const auto ch = filter_char(backend, *edit, window, static_cast<wchar_t>(wparam));
        if (!ch) return 0;
        wparam = *ch;
        break;
      }
      case WM_PASTE:
        if (!edit) break;
        paste(backend, *edit, window);
        return 0;
      case WM_GETDLGCODE: {
        // The dialog manager selects an edit's whole text when it is tabbed into, unless the
        // edit denies having a selection to set.
        LRESULT code = DefSubclassProc(window, message, wparam, lparam);
        if (edit && !edit->auto_select) code &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
        return code;
      }
      default:
        break;
    }
    return pass_on(edit_proc, id, window, message, wparam, lparam);
  });
}

// A labelled edit's label: as wide and high as its text, on the left of the box, `label_spacing`
// pixels away, centred on the box's height.
void place_label(DialogBackend& backend, const Control& edit) {
  const ControlWindows& made = *backend.windows_of(edit);
  const std::wstring label = wide(edit.label);
  SetWindowTextW(made.label, label.c_str());
  const HDC dc = GetDC(made.label);
  const HGDIOBJ old = SelectObject(dc, backend.font_for(backend.form().font));
  SIZE extent{};
  GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(made.label, dc);
  const RECT box = rect_in_parent(made.window);
  const int height = metrics.tmHeight;
  const int top = box.top + (edit.bounds().height - height) / 2;
  SetWindowPos(made.label, nullptr, box.left - edit.label_spacing - extent.cx, top, extent.cx,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void create_edit(DialogBackend& backend, Control& edit, HWND parent, Bounds at) {
  HWND label = nullptr;
  if (edit.kind() == ControlKind::LabeledEdit) {
    label = backend.create_window(edit, parent, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, {});
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(backend.font_for(backend.form().font)),
                 FALSE);
  }
  const HWND box =
      backend.create_window(edit, parent, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | tab_stop_style(edit),
                            WS_EX_CLIENTEDGE, at);
  SetWindowSubclass(box, edit_proc, 0, reinterpret_cast<DWORD_PTR>(&backend));
  backend.add_windows(edit, parent, box, label);
  if (label) place_label(backend, edit);
}

void edit_command(DialogBackend& backend, Control& edit, HWND window, int, int code) {
  if (code == EN_CHANGE) on_edit_changed(backend, edit, window);
}

}  // namespace

const KindOps kEditOps{.create = create_edit, .command = edit_command};

}  // namespace forms::win32
