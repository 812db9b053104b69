// The windows behind each kind of control, and the mirror from the model's state into them.
// Group boxes, panels and radio groups are not parent windows: their children are placed in the
// same dialog (or page), offset by the container's origin, and the container is created after
// them so it lies below them. A tab sheet is a child dialog of its own.

#include "forms/controls_win32.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "text/wide.h"

namespace forms::win32 {
namespace {

constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;

std::wstring wide(const std::string& sjis) { return text::sjis_to_wide(sjis); }

// Maps the window's screen rectangle into its parent's client coordinates: with a count of 2,
// MapWindowPoints treats the RECT as two POINTs, top-left and bottom-right. Label placement and
// page clipping both work in these coordinates.
RECT rect_in_parent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Writes the style only when the bit actually changes. mirror_all and the radio tab-stop pass call
// this for every window, so most calls end up writing nothing.
void set_style_bit(HWND window, DWORD bit, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR wanted = on ? (style | bit) : (style & ~static_cast<LONG_PTR>(bit));
  if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

}  // namespace

// The buffer holds the text plus its terminator. GetWindowTextW returns the count without the
// terminator, and the resize trims to that. An empty window gives a one-character buffer that
// shrinks to an empty string.
std::wstring window_text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Deletes only the cached GDI fonts and brushes; no windows are destroyed here.
DialogBackend::~DialogBackend() {
  for (const auto& [key, font] : fonts_) DeleteObject(font);
  for (const auto& [color, brush] : brushes_) DeleteObject(brush);
}

// ---- lookups

std::vector<Control*> DialogBackend::children_of(const Control* parent) const {
  // A null parent yields the top-level controls. stable_sort keeps form order among equal
  // tab_order values, so two controls both at 0 keep their declared order. This order is also the
  // creation order, and so the z-order and Tab order.
  std::vector<Control*> children;
  for (const auto& control : form_.controls()) {
    if (control->parent() == parent) children.push_back(control.get());
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const Control* a, const Control* b) { return a->tab_order < b->tab_order; });
  return children;
}

// Pages in the order the description declares them.
std::vector<Control*> DialogBackend::sheets_of(const Control& pages) const {
  // The index of a sheet in this list is its tab item index and the page control's item_index. It
  // is not sorted by tab_order.
  std::vector<Control*> sheets;
  for (const auto& control : form_.controls()) {
    if (control->parent() == &pages && control->kind() == ControlKind::TabSheet) {
      sheets.push_back(control.get());
    }
  }
  return sheets;
}

// by_window_ pairs each window with its control and a choice index. The index is -1 for the
// control's own window or label, and 0.. for a radio group's choice buttons. An unknown window
// gives null and a choice of -1.
Control* DialogBackend::control_of(HWND window, int* choice) const {
  const auto found = by_window_.find(window);
  if (choice) *choice = found == by_window_.end() ? -1 : found->second.second;
  return found == by_window_.end() ? nullptr : found->second.first;
}

Control* DialogBackend::control_by_id(int id) const {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : found->second;
}

// Null for a control that has no windows, such as a tab sheet outside any page control. Most
// apply_* methods dereference the result unchecked, so they must only be reached for created
// controls.
const ControlWindows* DialogBackend::windows_of(const Control& control) const {
  const auto found = windows_.find(&control);
  return found == windows_.end() ? nullptr : &found->second;
}

// A tab sheet's page is shown by its page control, not by its own flag.
bool DialogBackend::shown(const Control& control) const {
  // Stops at the nearest tab sheet, so a label on a sheet that is not in front still counts as
  // shown; the hidden page window hides it instead.
  for (const Control* at = &control; at && at->kind() != ControlKind::TabSheet; at = at->parent()) {
    if (!at->visible()) return false;
  }
  return true;
}

bool DialogBackend::usable(const Control& control) const {
  // Unlike shown(), this passes through tab sheets to the top. Disabling a sheet or its page
  // control therefore disables every control inside.
  for (const Control* at = &control; at; at = at->parent()) {
    if (!at->enabled()) return false;
  }
  return true;
}

POINT DialogBackend::origin_in_window(const Control& control) const {
  // Sums the offsets of containers up to, not including, the nearest tab sheet, because each sheet
  // is its own window with its client origin at 0,0. Example: a child at (3,4) in a panel at
  // (10,20) inside a group box at (5,5) gets origin (15,25) and sits at (18,29).
  POINT origin{0, 0};
  for (const Control* at = control.parent(); at && at->kind() != ControlKind::TabSheet;
       at = at->parent()) {
    origin.x += at->bounds().left;
    origin.y += at->bounds().top;
  }
  return origin;
}

// ---- fonts and brushes

HFONT DialogBackend::font_for(const Font& font) {
  // The key holds the name, height and both flags. With a height of -12 and bold it reads
  // name|-12b. Each distinct font is created once, shared by every control that asks for it, and
  // deleted in the destructor.
  const std::wstring name = wide(font.name);
  const std::wstring key = name + L'|' + std::to_wstring(font.height) + (font.bold ? L"b" : L"") +
                           (font.underline ? L"u" : L"");
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  const HFONT handle =
      CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, font.underline,
                  FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, name.c_str());
  fonts_.emplace(key, handle);
  return handle;
}

HFONT DialogBackend::font_of(const Control& control) {
  // An empty name selects the whole form font, so the control's height and bold/underline flags
  // are ignored as well.
  return font_for(control.font.name.empty() ? form_.font : control.font);
}

HBRUSH DialogBackend::brush_for(COLORREF color) {
  // One brush per distinct COLORREF, kept until the backend is destroyed.
  if (const auto found = brushes_.find(color); found != brushes_.end()) return found->second;
  const HBRUSH brush = CreateSolidBrush(color);
  brushes_.emplace(color, brush);
  return brush;
}

COLORREF DialogBackend::color_ref(std::uint32_t color) {
  // A top byte of 0xFF marks a system colour whose index is in the low byte: kButtonFaceColor
  // 0xFF00000F asks GetSysColor(15). Any other value keeps its low 24 bits as 0x00BBGGRR.
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

// ---- creation

HWND DialogBackend::create_window(const Control& control, HWND parent, const wchar_t* window_class,
                                  DWORD style, DWORD ex_style, Bounds bounds) {
  // IDs are handed out sequentially and passed as the child's hMenu, which Windows uses as the
  // control ID. by_id_ maps every ID back to its control, including label and radio-choice
  // windows. Windows are created without WS_VISIBLE and with empty text: apply_visible and
  // apply_text fill these in later. WS_CLIPSIBLINGS stops overlapping containers from painting
  // over their children.
  const int id = next_id_++;
  const HWND window =
      CreateWindowExW(ex_style, window_class, L"", style | WS_CHILD | WS_CLIPSIBLINGS, bounds.left,
                      bounds.top, bounds.width, bounds.height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), this_module(), nullptr);
  // Throws on failure; windows already created stay in the maps.
  if (!window) throw std::runtime_error("CreateWindowExW failed");
  by_id_[id] = const_cast<Control*>(&control);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_of(control)), FALSE);
  return window;
}

void DialogBackend::create_windows(HWND dialog) {
  // The tooltip is created first so apply_hint has it during mirror_all. Clipping runs last
  // because it reads the WS_VISIBLE bits and positions that mirror_all sets.
  dialog_ = dialog;
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, this_module(), nullptr);
  create_children(nullptr, dialog);
  mirror_all();
  for (const auto& control : form_.controls()) {
    if (control->kind() == ControlKind::PageControl) clip_page_control(*control);
  }
}

void DialogBackend::create_children(const Control* parent, HWND window) {
  for (Control* child : children_of(parent)) create_control(*child, window);
}

void DialogBackend::create_control(Control& control, HWND window) {
  // Model bounds are relative to the parent control. Adding the container origin places the
  // control in the dialog's or page's client area.
  const POINT origin = origin_in_window(control);
  Bounds at = control.bounds();
  at.left += origin.x;
  at.top += origin.y;
  const DWORD tab_stop = control.tab_stop ? WS_TABSTOP : 0;
  ControlWindows made;
  made.parent = window;
  HWND handle = nullptr;
  switch (control.kind()) {
    // Tab sheets get no entry here. A sheet whose parent is not a page control therefore never has
    // windows.
    case ControlKind::TabSheet:  // built by its page control
      return;
    case ControlKind::PageControl:
      create_page_control(control, window);
      return;
    case ControlKind::Button:
      handle = create_window(control, window, WC_BUTTONW, BS_PUSHBUTTON | tab_stop, 0, at);
      break;
    case ControlKind::RadioButton:  // the model checks it, so not an automatic one
      handle = create_window(control, window, WC_BUTTONW, BS_RADIOBUTTON | BS_NOTIFY, 0, at);
      break;
    case ControlKind::CheckBox:
      handle = create_window(control, window, WC_BUTTONW, BS_CHECKBOX | tab_stop, 0, at);
      break;
    case ControlKind::GroupBox:
      // Children are created before the frame, so they precede it in z-order and lie above it, and
      // come before it in Tab order.
      create_children(&control, window);
      handle = create_window(control, window, WC_BUTTONW, BS_GROUPBOX, 0, at);
      break;
    case ControlKind::RadioGroup:
      // Order inside a radio group: model children, then the generated choice buttons, then the
      // frame last, beneath them all.
      create_children(&control, window);
      create_radio_choices(control, window);
      handle = create_window(control, window, WC_BUTTONW, BS_GROUPBOX, 0, at);
      break;
    case ControlKind::Panel:
      create_children(&control, window);
      handle = create_window(control, window, WC_STATICW,
                             SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY,
                             control.lowered ? WS_EX_STATICEDGE : 0, at);
      break;
    case ControlKind::Bevel:
      handle = create_window(control, window, WC_STATICW, SS_OWNERDRAW, 0, at);
      break;
    case ControlKind::Label:
      handle = create_window(control, window, WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, at);
      break;
    case ControlKind::LabeledEdit:
    case ControlKind::Edit: {
      if (control.kind() == ControlKind::LabeledEdit) {
        // The label is created at zero size before the edit, so it precedes the box in Tab order.
        // place_label sizes it once the edit exists. It always uses the form's font, not the
        // edit's.
        made.label = create_window(control, window, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, {});
        SendMessageW(made.label, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(form_.font)), FALSE);
        by_window_[made.label] = {&control, -1};
      }
      handle = create_window(control, window, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | tab_stop,
                             WS_EX_CLIENTEDGE, at);
      SetWindowSubclass(handle, edit_proc, 0, reinterpret_cast<DWORD_PTR>(this));
      break;
    }
    case ControlKind::ListBox:
      handle =
          create_window(control, window, WC_LISTBOXW,
                        LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | tab_stop,
                        WS_EX_CLIENTEDGE, at);
      // Only a positive item_height is applied; 0 leaves the row height the font gives.
      if (control.item_height > 0) {
        SendMessageW(handle, LB_SETITEMHEIGHT, 0, MAKELPARAM(control.item_height, 0));
      }
      SetWindowSubclass(handle, drag_list_proc, 0, reinterpret_cast<DWORD_PTR>(this));
      break;
  }
  made.window = handle;
  made.id = GetDlgCtrlID(handle);
  // create_radio_choices has already stored its buttons in windows_[&control]. Copying them here
  // keeps the assignment below from dropping them.
  if (const auto existing = windows_.find(&control); existing != windows_.end()) {
    made.choices = existing->second.choices;
  }
  windows_[&control] = made;
  by_window_[handle] = {&control, -1};
  // Runs after the windows_ entry is written, because place_label reads it with at().
  if (made.label) place_label(control);
}

// A labelled edit's label: as wide and high as its text, on the left of the box, `label_spacing`
// pixels away, centred on the box's height.
void DialogBackend::place_label(Control& edit) {
  const ControlWindows& made = windows_.at(&edit);
  const std::wstring label = wide(edit.label);
  SetWindowTextW(made.label, label.c_str());
  const HDC dc = GetDC(made.label);
  const HGDIOBJ old = SelectObject(dc, font_for(form_.font));
  SIZE extent{};
  GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(made.label, dc);
  // Example: the box's left edge at 100, spacing 3 and a text 40 pixels wide put the label at x
  // 57. A box 21 high with a text height of 15 puts it 3 pixels below the box's top.
  const RECT box = rect_in_parent(made.window);
  const int height = metrics.tmHeight;
  const int top = box.top + (edit.bounds().height - height) / 2;
  SetWindowPos(made.label, nullptr, box.left - edit.label_spacing - extent.cx, top, extent.cx,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The choices of a radio group laid out in columns as the class library does: equal rows below
// the caption's line, the remainder split above and below.
void DialogBackend::create_radio_choices(Control& group, HWND window) {
  // Existing choice buttons are destroyed first, so apply_items can call this again whenever the
  // entry count changes. With no entries, nothing is measured and no choices exist.
  ControlWindows& made = windows_[&group];
  for (const HWND button : made.choices) {
    by_window_.erase(button);
    DestroyWindow(button);
  }
  made.choices.clear();
  const auto count = static_cast<int>(group.items().size());
  if (count == 0) return;
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font_of(group));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);

  // Example: 5 entries in 2 columns give 3 per column. In a 200x100 box with text height 13: width
  // 95, free height 82, row height 27, and top margin 13+1+(82%3)/2 = 14. Entry 4 lands in column
  // 1, row 1, at left+95+8 and top+27+14. A columns value below 1 is treated as 1.
  const int columns = std::max(1, group.columns);
  const int per_column = (count + columns - 1) / columns;
  const POINT origin = origin_in_window(group);
  const Bounds& box = group.bounds();
  const int width = (box.width - 10) / columns;
  const int free_height = box.height - metrics.tmHeight - 5;
  const int height = free_height / per_column;
  const int top_margin = metrics.tmHeight + 1 + (free_height % per_column) / 2;
  for (int i = 0; i < count; ++i) {
    const Bounds at{origin.x + box.left + (i / per_column) * width + 8,
                    origin.y + box.top + (i % per_column) * height + top_margin, width, height};
    // Each choice is made through create_window for the group, so its ID maps to the group.
    // by_window_ records which entry it stands for.
    const HWND button = create_window(group, window, WC_BUTTONW, BS_RADIOBUTTON | BS_NOTIFY, 0, at);
    SetWindowTextW(button, wide(group.items()[static_cast<std::size_t>(i)].text).c_str());
    made.choices.push_back(button);
    by_window_[button] = {&group, i};
  }
}

void DialogBackend::create_page_control(Control& pages, HWND window) {
  const POINT origin = origin_in_window(pages);
  Bounds at = pages.bounds();
  at.left += origin.x;
  at.top += origin.y;
  const HWND tab =
      create_window(pages, window, WC_TABCONTROLW, pages.tab_stop ? WS_TABSTOP : 0, 0, at);
  ControlWindows made;
  made.window = tab;
  made.parent = window;
  made.id = GetDlgCtrlID(tab);
  windows_[&pages] = made;
  by_window_[tab] = {&pages, -1};

  const std::vector<Control*> sheets = sheets_of(pages);
  // The page control's entries are its pages; its item index is the page in front.
  if (pages.items().size() != sheets.size()) {
    std::vector<ListEntry> entries;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      entries.push_back({sheets[i]->text(), static_cast<std::int32_t>(i)});
    }
    pages.set_items(std::move(entries));
  }
  // With no page chosen, the first sheet comes to the front.
  if (pages.item_index() < 0 && !sheets.empty()) pages.set_item_index(0);

  // All pages share one template with kPageStyle and no controls. Their child windows are added
  // afterwards by create_children.
  const std::vector<WORD> page_template = empty_template(kPageStyle, 0);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    Control& sheet = *sheets[i];
    std::wstring caption = wide(sheet.text());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // Sheets without a size of their own fill the tab control's display area.
  RECT display{0, 0, at.width, at.height};
  // With FALSE, TCM_ADJUSTRECT turns the tab control's rectangle into its display area below the
  // tabs.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  for (Control* sheet : sheets) {
    const Bounds& own = sheet->bounds();
    // A sheet with its own positive size is placed relative to the tab control's origin. Otherwise
    // it fills the display area.
    const Bounds place = own.width > 0 && own.height > 0
                             ? Bounds{at.left + own.left, at.top + own.top, own.width, own.height}
                             : Bounds{at.left + display.left, at.top + display.top,
                                      display.right - display.left, display.bottom - display.top};
    const HWND page = CreateDialogIndirectParamW(
        this_module(), reinterpret_cast<const DLGTEMPLATE*>(page_template.data()), window,
        dialog_proc, reinterpret_cast<LPARAM>(this));
    if (!page) throw std::runtime_error("CreateDialogIndirectParamW failed");
    // Each page goes to the bottom of the z-order. It stays hidden until show_page brings the
    // front one up.
    SetWindowPos(page, HWND_BOTTOM, place.left, place.top, place.width, place.height,
                 SWP_NOACTIVATE);
    ControlWindows page_windows;
    page_windows.window = page;
    page_windows.parent = window;
    windows_[sheet] = page_windows;
    by_window_[page] = {sheet, -1};
    // The sheet's children are created inside the page window. origin_in_window stops at the
    // sheet, so their coordinates start at the page's corner.
    create_children(sheet, page);
  }
}

// Z-order is tab order, so the tab control lies above its pages and the pages above whatever
// follows them (OK, CANCEL): without regions a repaint of one erases the others.
void DialogBackend::clip_page_control(const Control& pages) {
  const HWND tab = windows_.at(&pages).window;
  std::vector<HWND> page_windows;
  for (const Control* sheet : sheets_of(pages)) page_windows.push_back(windows_.at(sheet).window);
  std::vector<RECT> later;
  // Collects the visible sibling windows that follow the tab control in z-order, apart from its
  // own pages, such as OK and Cancel.
  for (HWND next = GetWindow(tab, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
    if (std::find(page_windows.begin(), page_windows.end(), next) == page_windows.end() &&
        (GetWindowLongPtrW(next, GWL_STYLE) & WS_VISIBLE)) {
      later.push_back(rect_in_parent(next));
    }
  }
  const auto clip = [](HWND window, const std::vector<RECT>& holes) {
    const RECT own = rect_in_parent(window);
    // Regions use the window's own coordinates, so each hole is shifted by the window's top-left
    // corner. A button at parent (200,170) over a tab control at (10,10) becomes a hole at
    // (190,160).
    const HRGN region = CreateRectRgn(0, 0, own.right - own.left, own.bottom - own.top);
    for (const RECT& hole : holes) {
      const HRGN cut = CreateRectRgn(hole.left - own.left, hole.top - own.top,
                                     hole.right - own.left, hole.bottom - own.top);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
    // Not deleted here: after SetWindowRgn succeeds, the system owns the region. FALSE skips the
    // redraw.
    SetWindowRgn(window, region, FALSE);  // the window owns the region now
  };
  // The tab control is cut around the later windows and around its pages. Each page is cut around
  // the later windows only.
  std::vector<RECT> tab_holes = later;
  for (const HWND page : page_windows) tab_holes.push_back(rect_in_parent(page));
  clip(tab, tab_holes);
  for (const HWND page : page_windows) clip(page, later);
}

// ---- mirroring

void DialogBackend::mirror_all() {
  // Pass one: text, hints, checks and items, while every window still has its initial state.
  for (const auto& owned : form_.controls()) {
    Control& control = *owned;
    if (!windows_of(control)) continue;  // a tab sheet outside any page control
    apply_text(control);
    apply_hint(control);
    switch (control.kind()) {
      case ControlKind::RadioButton:
      case ControlKind::CheckBox:
        apply_checked(control);
        break;
      case ControlKind::ListBox:
      case ControlKind::RadioGroup:
        apply_items(control);
        break;
      default:
        break;
    }
  }
  // Run once, after every button exists, because it restyles all buttons.
  apply_default();
  for (const auto& owned : form_.controls()) {
    if (!windows_of(*owned)) continue;
    apply_enabled(*owned);
    apply_visible(*owned);
  }
  // Pages come after visibility because apply_visible skips tab sheets, and the front page depends
  // on shown() of its page control.
  for (const auto& owned : form_.controls()) {
    if (owned->kind() == ControlKind::PageControl) show_page(*owned);
  }
  // Radio buttons that follow one of the same group share its WS_GROUP, so arrows move among
  // them; every other control starts a group of its own.
  for (const auto& owned : form_.controls()) {
    if (!windows_of(*owned)) continue;
    const ControlWindows& made = *windows_of(*owned);
    const Control* previous = nullptr;
    if (owned->kind() == ControlKind::RadioButton) {
      const HWND before = GetWindow(made.window, GW_HWNDPREV);
      int choice = -1;
      previous = before ? control_of(before, &choice) : nullptr;
      if (previous &&
          (previous->kind() != ControlKind::RadioButton || previous->parent() != owned->parent())) {
        previous = nullptr;
      }
    }
    // Example: three radio buttons made in a row inside one panel. Only the first gets WS_GROUP;
    // the two after it join its group.
    set_style_bit(made.window, WS_GROUP, previous == nullptr);
    if (made.label) set_style_bit(made.label, WS_GROUP, true);
    for (std::size_t i = 0; i < made.choices.size(); ++i) {
      // The first choice of each radio group starts the group, so arrow keys stay within the
      // group's choices.
      set_style_bit(made.choices[i], WS_GROUP, i == 0);
    }
  }
}

void DialogBackend::control_changed(Control& control, Change what) {
  // Changes to controls without windows are ignored.
  if (!windows_of(control)) return;
  switch (what) {
    case Change::Text:
      apply_text(control);
      break;
    case Change::Enabled:
      apply_enabled(control);
      break;
    case Change::Visible:
      apply_visible(control);
      break;
    case Change::Checked:
      apply_checked(control);
      break;
    case Change::Items:
      apply_items(control);
      break;
    case Change::ItemIndex:
      apply_item_index(control);
      break;
    case Change::Color: {
      const ControlWindows& made = *windows_of(control);
      // Only repaints the control and its choice buttons; the new colour is used when they are
      // next painted.
      InvalidateRect(made.window, nullptr, TRUE);
      for (const HWND choice : made.choices) InvalidateRect(choice, nullptr, TRUE);
      break;
    }
    case Change::Hint:
      apply_hint(control);
      break;
    case Change::Default:
      apply_default();
      break;
    case Change::Focus:
      apply_focus(control);
      break;
  }
}

void DialogBackend::form_changed(Form& form) {
  // Before create_windows, dialog_ is null and the caption change is dropped.
  if (dialog_) SetWindowTextW(dialog_, wide(form.caption()).c_str());
}

std::optional<Bounds> DialogBackend::screen_bounds(const Control& control) const {
  const ControlWindows* made = windows_of(control);
  if (!made) return std::nullopt;
  RECT rect;
  GetWindowRect(made->window, &rect);
  // Screen coordinates from GetWindowRect, not dialog client coordinates.
  return Bounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

int DialogBackend::item_at_pos(const Control& list, int x, int y) const {
  const ControlWindows* made = windows_of(list);
  // Controls other than a created list box get the base class's answer.
  if (!made || list.kind() != ControlKind::ListBox) return FormBackend::item_at_pos(list, x, y);
  const LRESULT hit = SendMessageW(made->window, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  // A nonzero high word from LB_ITEMFROMPOINT means the point is outside the list's client area.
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

void DialogBackend::set_window_text(HWND window, const std::wstring& text) {
  if (window_text(window) == text) return;  // keeps an edit's caret where the user left it
  // setting_text_ is true only while SetWindowTextW runs for a model-driven change.
  setting_text_ = true;
  SetWindowTextW(window, text.c_str());
  setting_text_ = false;
}

void DialogBackend::apply_text(const Control& control) {
  const ControlWindows& made = *windows_of(control);
  switch (control.kind()) {
    // These kinds show no caption text of their own.
    case ControlKind::PageControl:
    case ControlKind::ListBox:
    case ControlKind::Bevel:
      return;
    case ControlKind::TabSheet: {
      const Control* pages = control.parent();
      if (!pages || !windows_of(*pages)) return;
      const std::vector<Control*> sheets = sheets_of(*pages);
      // A sheet's caption lives in its page control's tab item, at the sheet's index in sheets_of.
      const auto index = std::find(sheets.begin(), sheets.end(), &control) - sheets.begin();
      std::wstring caption = wide(control.text());
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption.data();
      SendMessageW(windows_of(*pages)->window, TCM_SETITEMW, index,
                   reinterpret_cast<LPARAM>(&item));
      return;
    }
    default:
      set_window_text(made.window, wide(control.text()));
  }
}

namespace {

// Every window that stands for the control or lies inside it in the model.
void collect_windows(const DialogBackend& backend, const Form& form, const Control& root,
                     std::vector<std::pair<const Control*, HWND>>& out) {
  // Collects the control's main window, its label and any choice buttons, then recurses through
  // its model children. Each window is paired with its owning control.
  if (const ControlWindows* made = backend.windows_of(root)) {
    out.emplace_back(&root, made->window);
    if (made->label) out.emplace_back(&root, made->label);
    for (const HWND choice : made->choices) out.emplace_back(&root, choice);
  }
  for (const auto& control : form.controls()) {
    if (control->parent() == &root) collect_windows(backend, form, *control, out);
  }
}

}  // namespace

void DialogBackend::apply_enabled(const Control& control) {
  std::vector<std::pair<const Control*, HWND>> affected;
  collect_windows(*this, form_, control, affected);
  const HWND focus = GetFocus();
  bool lost_focus = false;
  for (const auto& [owner, window] : affected) {
    // Each window follows its own owner's usable(), so re-enabling a panel leaves a disabled child
    // inside it disabled.
    const bool enable = usable(*owner);
    if (!enable && window == focus) lost_focus = true;
    EnableWindow(window, enable);
  }
  // A disabled window keeps no focus: move it on as Tab would, so keys still reach the form.
  if (lost_focus && dialog_) {
    // GetNextDlgTabItem with FALSE finds the next tab stop after the old focus. With TRUE as
    // lParam, WM_NEXTDLGCTL takes wParam as that window.
    const HWND next = GetNextDlgTabItem(dialog_, focus, FALSE);
    if (next) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
}

void DialogBackend::apply_visible(const Control& control) {
  // A sheet's visibility is decided only by show_page.
  if (control.kind() == ControlKind::TabSheet) return;
  std::vector<std::pair<const Control*, HWND>> affected;
  collect_windows(*this, form_, control, affected);
  const HWND focus = GetFocus();
  bool lost_focus = false;
  for (const auto& [owner, window] : affected) {
    if (owner->kind() == ControlKind::TabSheet) continue;  // the page control decides
    const bool show = shown(*owner);
    // IsChild also catches a focused control inside a page window that is being hidden.
    if (!show && (window == focus || IsChild(window, focus))) lost_focus = true;
    ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
  }
  if (control.kind() == ControlKind::PageControl) show_page(control);
  if (lost_focus && dialog_) {
    const HWND next = GetNextDlgTabItem(dialog_, focus, FALSE);
    if (next) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
}

void DialogBackend::apply_checked(const Control& control) {
  const ControlWindows& made = *windows_of(control);
  if (control.kind() != ControlKind::RadioButton && control.kind() != ControlKind::CheckBox) return;
  SendMessageW(made.window, BM_SETCHECK, control.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  // Checking one radio button changes which sibling Tab should reach, so the tab stops are
  // recomputed.
  if (control.kind() == ControlKind::RadioButton) apply_group_tab_stops(control);
}

// Tab reaches a group of radio buttons at its checked one only, as in the class library: a group
// with none checked is skipped, so the focus never lands on (and clicks) an unchecked one.
void DialogBackend::apply_group_tab_stops(const Control& control) {
  if (control.kind() == ControlKind::RadioGroup) {
    const ControlWindows& made = *windows_of(control);
    for (std::size_t i = 0; i < made.choices.size(); ++i) {
      // With item_index -1, no choice is a tab stop, so Tab skips the whole group.
      set_style_bit(made.choices[i], WS_TABSTOP,
                    control.tab_stop && static_cast<int>(i) == control.item_index());
    }
    return;
  }
  // Siblings are every radio button with the same model parent, whether created or not. Those
  // without windows are skipped.
  for (const Control* sibling : children_of(control.parent())) {
    if (sibling->kind() != ControlKind::RadioButton || !windows_of(*sibling)) continue;
    set_style_bit(windows_of(*sibling)->window, WS_TABSTOP,
                  sibling->tab_stop && sibling->checked());
  }
}

void DialogBackend::apply_items(Control& control) {
  ControlWindows& made = windows_.at(&control);
  if (control.kind() == ControlKind::ListBox) {
    const HWND list = made.window;
    // The scroll position is saved, and redraw stays off while the list is emptied and refilled.
    // Restoring the top index keeps the view from jumping to the first entry.
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const ListEntry& entry : control.items()) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry.text).c_str()));
    }
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  } else if (control.kind() == ControlKind::RadioGroup) {
    // With the same number of entries, only the captions change, and the existing buttons, focus
    // and z-order are kept.
    if (made.choices.size() == control.items().size()) {
      for (std::size_t i = 0; i < made.choices.size(); ++i) {
        set_window_text(made.choices[i], wide(control.items()[i].text));
      }
    } else {
      // New choices go just above the frame, where the first ones were made.
      create_radio_choices(control, made.parent);
      // New choices are created at the end of the z-order. Each is moved right after the window
      // that preceded the frame, in turn, so they sit above the frame again and keep entry order
      // for Tab.
      HWND after = made.window ? GetWindow(made.window, GW_HWNDPREV) : nullptr;
      for (const HWND choice : windows_.at(&control).choices) {
        if (choice == after) continue;
        SetWindowPos(choice, after ? after : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = choice;
      }
      // Fresh choice buttons are created disabled-state-unaware and hidden, so the group's enabled
      // and visible state is applied to them again.
      apply_enabled(control);
      apply_visible(control);
    }
  } else {
    return;
  }
  // The selection is re-applied because the list's strings or the group's choice buttons were just
  // rebuilt.
  apply_item_index(control);
}

void DialogBackend::apply_item_index(Control& control) {
  const ControlWindows& made = *windows_of(control);
  switch (control.kind()) {
    case ControlKind::ListBox:
      // An index of -1 clears the list box's selection.
      SendMessageW(made.window, LB_SETCURSEL, static_cast<WPARAM>(control.item_index()), 0);
      break;
    case ControlKind::RadioGroup:
      for (std::size_t i = 0; i < made.choices.size(); ++i) {
        SendMessageW(made.choices[i], BM_SETCHECK,
                     static_cast<int>(i) == control.item_index() ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      apply_group_tab_stops(control);
      break;
    case ControlKind::PageControl:
      show_page(control);
      break;
    default:
      break;
  }
}

void DialogBackend::show_page(const Control& pages) {
  const ControlWindows& made = *windows_of(pages);
  const int index = pages.item_index();
  // The tab is reselected only when it differs. An index of -1 leaves the tab strip as it is.
  if (index >= 0 && SendMessageW(made.window, TCM_GETCURSEL, 0, 0) != index) {
    SendMessageW(made.window, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  const std::vector<Control*> sheets = sheets_of(pages);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // Only the sheet at item_index is shown, and only while the page control itself is shown;
    // every other page is hidden.
    const bool front = static_cast<int>(i) == index && shown(pages);
    ShowWindow(windows_of(*sheets[i])->window, front ? SW_SHOWNA : SW_HIDE);
  }
  // The focus may stay on a control of the page just hidden: give it to the tab strip.
  const HWND focus = GetFocus();
  if (focus && !IsWindowVisible(focus) && IsWindowVisible(made.window) && dialog_) {
    SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(made.window), TRUE);
  }
}

void DialogBackend::apply_hint(const Control& control) {
  if (!tooltip_) return;
  const ControlWindows& made = *windows_of(control);
  std::wstring hint = wide(control.hint());
  TTTOOLINFOW tool{};
  // TTF_IDISHWND makes uId the control's window handle. TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself. Only the main window gets a tip, not a label or radio choices.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog_;
  tool.uId = reinterpret_cast<UINT_PTR>(made.window);
  tool.lpszText = hint.data();
  // An empty hint removes the tool.
  if (hint.empty()) {
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return;
  }
  TTTOOLINFOW existing = tool;
  existing.lpszText = nullptr;
  // TTM_GETTOOLINFOW succeeds only for a registered tool. That decides between updating the text
  // and adding a new tool.
  if (SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&existing))) {
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The dialog manager finds the default button for Enter by its ID, but restyles only its
// direct children: buttons on pages are restyled here. A focused push button stays the
// default while it has the focus, as the dialog manager made it.
void DialogBackend::apply_default() {
  // The first default button in form order wins. With none, IDOK becomes the default ID.
  const Control* chosen = nullptr;
  for (const auto& control : form_.controls()) {
    if (control->kind() == ControlKind::Button && control->is_default()) {
      chosen = control.get();
      break;
    }
  }
  SendMessageW(dialog_, DM_SETDEFID, chosen ? windows_of(*chosen)->id : IDOK, 0);
  const HWND focus = GetFocus();
  const Control* focused = control_of(focus);
  const bool button_focused = focused && focused->kind() == ControlKind::Button;
  for (const auto& control : form_.controls()) {
    if (control->kind() != ControlKind::Button) continue;
    const HWND button = windows_of(*control)->window;
    // When a push button has the focus, only it looks default; otherwise only the chosen button
    // does.
    const bool looks_default = button_focused ? button == focus : control.get() == chosen;
    SendMessageW(button, BM_SETSTYLE, looks_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void DialogBackend::apply_focus(const Control& control) {
  const ControlWindows& made = *windows_of(control);
  HWND target = made.window;
  // A radio group focuses the choice at item_index, or its first choice when the index is -1. A
  // tab sheet focuses the first tab stop inside its page.
  if (control.kind() == ControlKind::RadioGroup && !made.choices.empty()) {
    target = made.choices[static_cast<std::size_t>(std::max(0, control.item_index()))];
  } else if (control.kind() == ControlKind::TabSheet) {
    target = GetNextDlgTabItem(made.window, nullptr, FALSE);
  }
  // A hidden or disabled target is not focused, and the request is dropped.
  if (target && IsWindowVisible(target) && IsWindowEnabled(target)) {
    SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  }
}

}  // namespace forms::win32
