// Edges and frame controls drawn in the classic looks.
#include "platform/ui/DeviceContext.h"

#include <QPainter>

namespace {

void HLine(QPainter* p, int x1, int x2, int y, const QColor& c) {
  if (x2 > x1) p->fillRect(QRect(x1, y, x2 - x1, 1), c);
}
void VLine(QPainter* p, int x, int y1, int y2, const QColor& c) {
  if (y2 > y1) p->fillRect(QRect(x, y1, 1, y2 - y1), c);
}

// One ring of an edge: top-left colour and bottom-right colour.
void Ring(QPainter* p, TRect& r, unsigned flags, const QColor& tl, const QColor& br) {
  // Without a painter only the rectangle shrinks below, so DrawEdge can measure without a device.
  if (p) {
    if (flags & BF_TOP) HLine(p, r.Left, r.Right, r.Top, tl);
    if (flags & BF_LEFT) VLine(p, r.Left, r.Top, r.Bottom, tl);
    if (flags & BF_BOTTOM) HLine(p, r.Left, r.Right, r.Bottom - 1, br);
    if (flags & BF_RIGHT) VLine(p, r.Right - 1, r.Top, r.Bottom, br);
    // The bottom-right colour wins the two shared corners, as on the desktop.
    if ((flags & BF_BOTTOM) && (flags & BF_LEFT)) p->fillRect(QRect(r.Left, r.Bottom - 1, 1, 1), br);
    if ((flags & BF_TOP) && (flags & BF_RIGHT)) p->fillRect(QRect(r.Right - 1, r.Top, 1, 1), br);
  }
  // Only the sides asked for move in, so the next ring lies inside this one: (0, 0, 10, 10)
  // becomes (1, 1, 9, 9) with BF_RECT, but (0, 1, 10, 10) with BF_TOP alone.
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

}  // namespace

// Works on a copy: each ring asked for draws on r and shrinks it, the fill takes what is left, and
// R changes only at the end. EDGE_SUNKEN with BF_RECT and BF_ADJUST turns (0, 0, 20, 20) into (2,
// 2, 18, 18).
bool DrawEdge(HDC DC, TRect& R, unsigned Edge, unsigned Flags) {
  if (!DC) return false;
  TRect r = R;
  // Plain fills: the canvas sets the mode, nothing else of the painter changes.
  // Without a device the edge only adjusts the rectangle.
  QPainter* pp = nullptr;
  if (DC->HandleNeeded()) {
    DC->RequireMode(QPainter::CompositionMode_SourceOver);
    pp = DC->Painter();
  }
  const QColor hi = ToQColor(clBtnHighlight), light = ToQColor(cl3DLight), shadow = ToQColor(clBtnShadow),
               dark = ToQColor(cl3DDkShadow), face = ToQColor(clBtnFace);
  // Draws at most one ring; the raised bit wins when both bits of a ring are set. r is captured by
  // reference, which is how the second call lands inside the first.
  auto ring = [&](unsigned raised, unsigned sunken, const QColor& rtl, const QColor& rbr, const QColor& stl,
                  const QColor& sbr) {
    if (Edge & raised)
      Ring(pp, r, Flags, rtl, rbr);
    else if (Edge & sunken)
      Ring(pp, r, Flags, stl, sbr);
  };
  // Flat and mono edges use one colour for all sides of a ring, so raised and sunken look the same
  // here; BF_MONO wins over BF_FLAT.
  if (Flags & (BF_FLAT | BF_MONO)) {
    const QColor c = (Flags & BF_MONO) ? ToQColor(clWindowFrame) : shadow;
    if (Edge & BDR_OUTER) Ring(pp, r, Flags, c, c);
    if (Edge & BDR_INNER) {
      const QColor in = (Flags & BF_MONO) ? ToQColor(clWindow) : face;
      Ring(pp, r, Flags, in, in);
    }
  } else {
    // Outer ring, then inner ring.
    ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, (Flags & BF_SOFT) ? hi : light, dark, shadow, hi);
    // BF_SOFT swaps the two light colours between the raised rings; sunken rings look the same
    // with or without it.
    ring(BDR_RAISEDINNER, BDR_SUNKENINNER, (Flags & BF_SOFT) ? light : hi, shadow, dark, light);
  }
  if ((Flags & BF_MIDDLE) && pp && !r.IsEmpty()) pp->fillRect(r.ToQRect(), face);
  if (Flags & BF_ADJUST) R = r;
  return true;
}

namespace {

// Draws one row or column per step, of odd length so the shape stays symmetric about the centre.
// In a 15 by 15 rectangle at the origin size is 5: the up arrow grows from 1 pixel at y 5 to 9
// pixels at y 9.
void Arrow(QPainter* p, const TRect& r, int dir, const QColor& c) {
  // dir: 0 up, 1 down, 2 left, 3 right. A filled triangle centred in r.
  const int size = std::max(2, std::min(r.Width(), r.Height()) / 3);
  const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
  for (int i = 0; i < size; ++i) {
    switch (dir) {
      case 0: p->fillRect(QRect(cx - i, cy - size / 2 + i, 2 * i + 1, 1), c); break;
      case 1: p->fillRect(QRect(cx - (size - 1 - i), cy - size / 2 + i, 2 * (size - 1 - i) + 1, 1), c); break;
      case 2: p->fillRect(QRect(cx - size / 2 + i, cy - i, 1, 2 * i + 1), c); break;
      default: p->fillRect(QRect(cx - size / 2 + i, cy - (size - 1 - i), 1, 2 * (size - 1 - i) + 1), c); break;
    }
  }
}

// Two strokes of columns 3 pixels high, n steps down and then 2 * n - 1 steps up. In a 13 by 13
// rectangle at the origin n is 3: the tops go from y 5 to 7 over x 3 to 5, then from 6 to 2 over x
// 6 to 10.
void CheckMark(QPainter* p, const TRect& r, const QColor& c) {
  const int w = r.Width(), h = r.Height();
  const int x0 = r.Left + w / 4, y0 = r.Top + h / 2 - 1;
  const int n = std::max(2, w / 4);
  for (int i = 0; i < n; ++i) p->fillRect(QRect(x0 + i, y0 + i, 1, 3), c);
  for (int i = 0; i < 2 * n - 1; ++i) p->fillRect(QRect(x0 + n + i, y0 + n - 2 - i, 1, 3), c);
}

}  // namespace

bool DrawFrameControl(HDC DC, const TRect& R, unsigned Type, unsigned State) {
  if (!DC || R.IsEmpty()) return false;
  // The glyphs set the painter's pen, brush and hints: a scope of their own.
  TCanvasPainter painter(DC);
  if (!painter) return false;
  QPainter* p = painter.Get();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool pushed = State & DFCS_PUSHED, flat = State & DFCS_FLAT, inactive = State & DFCS_INACTIVE;
  const QColor glyph = ToQColor(inactive ? clGrayText : clBtnText);
  TRect r = R;
  // Leaves r ready for the glyph: the plain look shrinks it by two rings through BF_ADJUST, while
  // the flat look draws its edge on a copy and keeps the full size.
  auto face = [&](bool sunken) {
    if (flat) {
      p->fillRect(r.ToQRect(), ToQColor(clBtnFace));
      TRect f = r;
      // A raised inner ring in the flat look takes the face colour and blends into the fill, so
      // only the pushed state shows a line.
      DrawEdge(DC, f, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_FLAT);
    } else {
      DrawEdge(DC, r, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
  };
  switch (Type) {
    case DFC_BUTTON: {
      // DFCS_BUTTONCHECK is 0 and has no bit to test, so the check box is what remains after the
      // push and radio tests.
      const unsigned kind = State & 0xFF;
      if (kind & DFCS_BUTTONPUSH) {
        face(pushed);
        break;
      }
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(ToQColor(clBtnShadow));
        p->setBrush(ToQColor(pushed || inactive ? clBtnFace : clWindow));
        p->drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
        if (State & DFCS_CHECKED) {
          p->setBrush(glyph);
          p->setPen(Qt::NoPen);
          p->drawEllipse(QRectF(r.Left + r.Width() / 3.0, r.Top + r.Height() / 3.0, r.Width() / 3.0, r.Height() / 3.0));
        }
        break;
      }
      // Check box (also three-state).
      const bool mixed = (kind & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
      const QColor back = ToQColor(pushed || inactive || mixed ? clBtnFace : clWindow);
      if (flat) {
        p->fillRect(r.ToQRect(), back);
        TRect f = r;
        DrawEdge(DC, f, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
        InflateRect(r, -1, -1);
      } else {
        DrawEdge(DC, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        p->fillRect(r.ToQRect(), back);
      }
      if (State & DFCS_CHECKED) CheckMark(p, r, mixed ? ToQColor(clBtnShadow) : glyph);
      break;
    }
    case DFC_SCROLL: {
      const unsigned kind = State & 0xFF;
      if (kind & (DFCS_SCROLLSIZEGRIP | DFCS_SCROLLSIZEGRIPRIGHT)) {
        p->fillRect(r.ToQRect(), ToQColor(clBtnFace));
        // Diagonal ribs toward the bottom-right (bottom-left for the right-to-left grip).
        const bool left = kind & DFCS_SCROLLSIZEGRIPRIGHT;
        const QColor hi = ToQColor(clBtnHighlight), sh = ToQColor(clBtnShadow);
        const int n = std::min(r.Width(), r.Height());
        // Ribs lie 4 pixels apart: one light pixel, two dark ones and a gap. Rib k runs from the
        // side, k rows above the bottom, down to the last row; with n = 13, k is 3, 7 and 11.
        for (int k = 3; k < n; k += 4) {
          for (int i = 0; i < k; ++i) {
            const int x = left ? r.Left + i : r.Right - 1 - i;
            const int y = r.Bottom - k + i;
            p->fillRect(QRect(x, y, 1, 1), hi);
            p->fillRect(QRect(left ? x + 1 : x - 1, y, 1, 1), sh);
            p->fillRect(QRect(left ? x + 2 : x - 2, y, 1, 1), sh);
          }
        }
        break;
      }
      face(pushed);
      if (pushed && !flat) r.Offset(1, 1);
      // Down is the default, which also serves DFCS_SCROLLCOMBOBOX.
      int dir = 1;
      if (kind == DFCS_SCROLLUP)
        dir = 0;
      else if (kind == DFCS_SCROLLLEFT)
        dir = 2;
      else if (kind == DFCS_SCROLLRIGHT)
        dir = 3;
      Arrow(p, r, dir, glyph);
      break;
    }
    case DFC_CAPTION: {
      face(pushed);
      if (pushed) r.Offset(1, 1);
      const unsigned kind = State & 0xFF;
      // An 18 by 18 button at the origin has 14 by 14 pixels left inside its raised border, so s
      // is 7 and the cross runs from 6 to 11 around cx = 9.
      const int s = std::max(4, std::min(r.Width(), r.Height()) / 2);
      const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
      QPen pen(glyph);
      pen.setWidth(2);
      p->setPen(pen);
      if (kind == DFCS_CAPTIONCLOSE) {
        p->drawLine(cx - s / 2, cy - s / 2, cx + s / 2 - 1, cy + s / 2 - 1);
        p->drawLine(cx + s / 2 - 1, cy - s / 2, cx - s / 2, cy + s / 2 - 1);
      } else if (kind == DFCS_CAPTIONMIN) {
        p->drawLine(cx - s / 2, cy + s / 2 - 1, cx + s / 2 - 1, cy + s / 2 - 1);
      } else {
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(cx - s / 2, cy - s / 2, s - 1, s - 1));
      }
      break;
    }
    case DFC_MENU: {
      // No face is drawn here, so the background stays as it was; the arrow comes last because
      // DFCS_MENUARROW is 0.
      const unsigned kind = State & 0xFF;
      if (kind == DFCS_MENUCHECK)
        CheckMark(p, r, glyph);
      else if (kind == DFCS_MENUBULLET)
        p->fillRect(QRect(r.Left + r.Width() / 3, r.Top + r.Height() / 3, r.Width() / 3, r.Height() / 3), glyph);
      else
        Arrow(p, r, 3, glyph);
      break;
    }
    default: return false;
  }
  return true;
}
