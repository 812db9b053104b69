// A bevel: an owner-drawn static, an etched line on the left or top or a sunken box, on the face
// colour. It has no caption.

#include <windows.h>

#include "forms/controls_win32.h"

namespace forms::win32 {
namespace {

void create_bevel(DialogBackend& backend, Control& bevel, HWND parent, Bounds at) {
  backend.add_windows(bevel, parent,
                      backend.create_window(bevel, parent, WC_STATICW, SS_OWNERDRAW, 0, at));
}

void draw_bevel(const Control& bevel, const DRAWITEMSTRUCT& item) {
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
  UINT edges = BF_RECT;
  if (bevel.bevel_shape == BevelShape::LeftLine) edges = BF_LEFT;
  if (bevel.bevel_shape == BevelShape::TopLine) edges = BF_TOP;
  DrawEdge(item.hDC, &area, bevel.bevel_shape == BevelShape::Box ? BDR_SUNKENOUTER : EDGE_ETCHED,
           edges);
}

}  // namespace

const KindOps kBevelOps{.create = create_bevel, .show_text = nullptr, .draw = draw_bevel};

}  // namespace forms::win32
