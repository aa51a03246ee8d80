/*
 * Plain integer value types for points, sizes and rectangles, with conversions to and from Qt's
 * QPoint and QRect at the boundary. TRect stores its four edges as given and never reorders them,
 * so an inverted rectangle can exist and simply counts as empty. The free functions mostly forward
 * to TRect's members. IntersectRect and UnionRect hold logic of their own and rest on IsEmpty.
 */
#pragma once
// Points, sizes and rectangles in device pixels. A rectangle's right and
// bottom edges are exclusive: Rect(0, 0, 10, 10) covers pixels 0..9.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : X(x), Y(y) {}
  constexpr bool operator==(const TPoint&) const = default;
  constexpr TPoint operator+(TPoint o) const { return {X + o.X, Y + o.Y}; }
  constexpr TPoint operator-(TPoint o) const { return {X - o.X, Y - o.Y}; }
  QPoint ToQPoint() const { return QPoint(X, Y); }
  static TPoint From(const QPoint& p) { return {p.x(), p.y()}; }
};

struct TSize {
  int cx = 0;
  int cy = 0;
  constexpr TSize() = default;
  constexpr TSize(int w, int h) : cx(w), cy(h) {}
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(TPoint tl, TPoint br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
  constexpr bool operator==(const TRect&) const = default;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // Integer division drops the fraction: Rect(0, 0, 5, 5) has its centre at (2, 2).
  constexpr TPoint CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  void Offset(int dx, int dy) {
    Left += dx;
    Right += dx;
    Top += dy;
    Bottom += dy;
  }
  // Each side moves, so the width changes by twice dx. Negative values shrink and can invert the
  // rectangle: Rect(0, 0, 10, 10) with dx -6 gets Left 6 and Right 4, which IsEmpty reports as
  // empty.
  void Inflate(int dx, int dy) {
    Left -= dx;
    Right += dx;
    Top -= dy;
    Bottom += dy;
  }

  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  // QRect::right() is the last pixel inside, so the edge is built from left plus width: QRect(0,
  // 0, 10, 10).right() is 9, while Right becomes 10.
  static TRect From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int l, int t, int r, int b) { return {l, t, r, b}; }
constexpr TRect Bounds(int l, int t, int w, int h) { return {l, t, l + w, t + h}; }

inline bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }
inline bool IsRectEmpty(const TRect& r) { return r.IsEmpty(); }
inline bool EqualRect(const TRect& a, const TRect& b) { return a == b; }
inline void OffsetRect(TRect& r, int dx, int dy) { r.Offset(dx, dy); }
inline void InflateRect(TRect& r, int dx, int dy) { r.Inflate(dx, dy); }
inline void SetRect(TRect& r, int l, int t, int rr, int b) { r = TRect(l, t, rr, b); }
inline void SetRectEmpty(TRect& r) { r = TRect(); }
// Intersection of a and b into dst; false (and an empty dst) when they do not meet.
inline bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  // Rectangles that lie apart give inverted edges: 0..10 and 20..30 across yield Left 20 and Right
  // 10. Those that only touch yield equal edges. IsEmpty catches both.
  TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
  if (r.IsEmpty()) {
    dst = TRect();
    return false;
  }
  dst = r;
  return true;
}
// An empty input is left out, since its coordinates would stretch the result: (0, 0, 0, 0) with
// (50, 50, 60, 60) gives the second rectangle, not (0, 0, 60, 60). When both are empty, dst takes
// b's coordinates and the result is false.
inline bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  if (a.IsEmpty()) {
    dst = b;
    return !b.IsEmpty();
  }
  if (b.IsEmpty()) {
    dst = a;
    return true;
  }
  dst =
      TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom));
  return true;
}
