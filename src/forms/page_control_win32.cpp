// A page control and its tab sheets: a tab control whose entries are the sheets, and one child
// dialog per sheet holding the sheet's controls. The page control's item index is the page in
// front.

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;

// Pages in the order the description declares them.
std::vector<Control*> sheets_of(const Form& form, const Control& pages) {
  std::vector<Control*> sheets;
  for (const auto& control : form.controls()) {
    if (control->parent() == &pages && control->kind() == ControlKind::TabSheet) {
      sheets.push_back(control.get());
    }
  }
  return sheets;
}

void create_page_control(DialogBackend& backend, Control& pages, HWND parent, Bounds at) {
  const HWND tab = backend.create_window(
      pages, parent, WC_TABCONTROLW,
      (pages.tab_rows > 1 ? TCS_MULTILINE : 0) | tab_stop_style(pages), 0, at);
  backend.add_windows(pages, parent, tab);
  const std::vector<Control*> sheets = sheets_of(backend.form(), pages);
  if (pages.items().size() != sheets.size()) {
    std::vector<ListEntry> entries;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      entries.push_back({sheets[i]->text(), static_cast<std::int32_t>(i)});
    }
    pages.set_items(std::move(entries));
  }
  if (pages.item_index() < 0 && !sheets.empty()) pages.set_item_index(0);

  const auto insert_tabs = [&] {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      std::wstring caption = wide(sheets[i]->text());
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption.data();
      SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
  };
  insert_tabs();
  // Each row of tabs takes its height from every page: narrow the tabs' padding (6 by default)
  // until they fit in the rows wanted, as the captions' widths depend on the system's font. A
  // new padding applies to tabs inserted after it.
  for (int padding = 5; pages.tab_rows > 1 && padding >= 1 &&
                        SendMessageW(tab, TCM_GETROWCOUNT, 0, 0) > pages.tab_rows;
       --padding) {
    SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0);
    SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(padding, 3));
    insert_tabs();
  }
  const std::vector<WORD> page_template = empty_template(kPageStyle, 0);
  // Sheets without a size of their own, and every sheet of a multi-line control (its rows
  // depend on the font the system gives), fill the tab control's display area.
  RECT display{0, 0, at.width, at.height};
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  for (Control* sheet : sheets) {
    const Bounds& own = sheet->bounds();
    const Bounds place = own.width > 0 && own.height > 0 && pages.tab_rows == 1
                             ? Bounds{at.left + own.left, at.top + own.top, own.width, own.height}
                             : Bounds{at.left + display.left, at.top + display.top,
                                      display.right - display.left, display.bottom - display.top};
    const HWND page = CreateDialogIndirectParamW(
        this_module(), reinterpret_cast<const DLGTEMPLATE*>(page_template.data()), parent,
        dialog_proc, reinterpret_cast<LPARAM>(&backend));
    if (!page) throw std::runtime_error("CreateDialogIndirectParamW failed");
    SetWindowPos(page, HWND_BOTTOM, place.left, place.top, place.width, place.height,
                 SWP_NOACTIVATE);
    backend.add_windows(*sheet, parent, page);
    backend.create_children(sheet, page);
  }
}

void show_page(DialogBackend& backend, const Control& pages) {
  const HWND tab = backend.windows_of(pages)->window;
  const int index = pages.item_index();
  if (index >= 0 && SendMessageW(tab, TCM_GETCURSEL, 0, 0) != index) {
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  const std::vector<Control*> sheets = sheets_of(backend.form(), pages);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const bool front = static_cast<int>(i) == index && backend.shown(pages);
    ShowWindow(backend.windows_of(*sheets[i])->window, front ? SW_SHOWNA : SW_HIDE);
  }
  // The focus may stay on a control of the page just hidden: give it to the tab strip.
  const HWND focus = GetFocus();
  if (focus && !IsWindowVisible(focus) && IsWindowVisible(tab) && backend.dialog()) {
    SendMessageW(backend.dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), TRUE);
  }
}

void show_page_index(DialogBackend& backend, Control& pages) { show_page(backend, pages); }

// Z-order is tab order, so the tab control lies above its pages and the pages above whatever
// follows them (OK, CANCEL): without regions a repaint of one erases the others.
void clip_page_control(const DialogBackend& backend, const Control& pages) {
  const HWND tab = backend.windows_of(pages)->window;
  std::vector<HWND> page_windows;
  for (const Control* sheet : sheets_of(backend.form(), pages)) {
    page_windows.push_back(backend.windows_of(*sheet)->window);
  }
  std::vector<RECT> later;
  for (HWND next = GetWindow(tab, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
    if (std::find(page_windows.begin(), page_windows.end(), next) == page_windows.end() &&
        (GetWindowLongPtrW(next, GWL_STYLE) & WS_VISIBLE)) {
      later.push_back(rect_in_parent(next));
    }
  }
  const auto clip = [](HWND window, const std::vector<RECT>& holes) {
    const RECT own = rect_in_parent(window);
    const HRGN region = CreateRectRgn(0, 0, own.right - own.left, own.bottom - own.top);
    for (const RECT& hole : holes) {
      const HRGN cut = CreateRectRgn(hole.left - own.left, hole.top - own.top,
                                     hole.right - own.left, hole.bottom - own.top);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
    SetWindowRgn(window, region, FALSE);  // the window owns the region now
  };
  std::vector<RECT> tab_holes = later;
  for (const HWND page : page_windows) tab_holes.push_back(rect_in_parent(page));
  clip(tab, tab_holes);
  for (const HWND page : page_windows) clip(page, later);
}

// Once every window is there: the page in front, then the regions against what follows.
void settle_page_control(DialogBackend& backend, const Control& pages) {
  show_page(backend, pages);
  clip_page_control(backend, pages);
}

bool page_control_notify(DialogBackend& backend, Control& pages, HWND tab, UINT code) {
  if (code != static_cast<UINT>(TCN_SELCHANGE)) return false;
  const auto index = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  pages.set_item_index(index);
  show_page(backend, pages);
  Form& form = backend.form();
  if (pages.on_change) form.run_handler([&] { pages.on_change(pages); });
  backend.end_if_result();
  return true;
}

// A sheet's caption is its entry on the tab strip.
void show_sheet_caption(DialogBackend& backend, const Control& sheet) {
  const Control* pages = sheet.parent();
  if (!pages || !backend.windows_of(*pages)) return;
  const std::vector<Control*> sheets = sheets_of(backend.form(), *pages);
  const auto index = std::find(sheets.begin(), sheets.end(), &sheet) - sheets.begin();
  std::wstring caption = wide(sheet.text());
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = caption.data();
  SendMessageW(backend.windows_of(*pages)->window, TCM_SETITEMW, index,
               reinterpret_cast<LPARAM>(&item));
}

HWND first_on_sheet(const DialogBackend& backend, const Control& sheet) {
  return GetNextDlgTabItem(backend.windows_of(sheet)->window, nullptr, FALSE);
}

}  // namespace

const KindOps kPageControlOps{.create = create_page_control,
                              .show_text = nullptr,
                              .show_item_index = show_page_index,
                              .after_visible = show_page,
                              .settle = settle_page_control,
                              .notify = page_control_notify};

// Built by its page control, so not by the backend.
const KindOps kTabSheetOps{.show_text = show_sheet_caption, .focus_window = first_on_sheet};

}  // namespace forms::win32
