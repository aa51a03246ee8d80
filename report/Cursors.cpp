/*
 * Draws the library's cursors from character art held in one table, where each entry pairs a
 * resource name with a cursor number, a hot spot and its rows. The lookup by name and the loading
 * by number read the same table, so both give the same picture. Images are built anew on each call
 * and nothing is cached.
 */
#include "report/Cursors.h"

#include "report/Component.h"
#include "report/PreviewFactory.h"

namespace {

// A cursor picture, 16 by 16: '#' black, '.' white, blank transparent.
struct TfrxCursorArt {
  const char* Name;
  int Cursor;
  // Column, then row, counted from 0 at the top left: {0, 15} is the bottom left cell, the tip of
  // the brush.
  QPoint HotSpot;
  // Each row needs 16 characters, since CursorPicture reads columns 0 to 15 without looking for
  // the end of the string.
  const char* Rows[16];
};

constexpr TfrxCursorArt kCursorArt[] = {
    {"frxHAND",
     crHand,
     {8, 8},
     {"       ##       ",  //
      "   ## #..###    ",  //
      "  #..##..#..#   ",  //
      "  #..##..#..# # ",  //
      "   #..#..#..##.#",  //
      "   #..#..#..#..#",  //
      " ## #.......#..#",  //
      "#..##..........#",  //
      "#...#.........# ",  //
      " #............# ",  //
      "  #...........# ",  //
      "  #..........#  ",  //
      "   #.........#  ",  //
      "    #.......#   ",  //
      "     #......#   ",  //
      "     #......#   "}},
    {"frxZOOM",
     crZoom,
     {6, 6},
     {"    ####        ",  //
      "  ##....##      ",  //
      " #........#     ",  //
      " #...##...#     ",  //
      "#....##....#    ",  //
      "#..######..#    ",  //
      "#..######..#    ",  //
      "#....##....#    ",  //
      " #...##...#     ",  //
      " #........#     ",  //
      "  ##....###     ",  //
      "    #### ###    ",  //
      "          ###   ",  //
      "           ###  ",  //
      "            ### ",  //
      "             ## "}},
    {"frxFORMAT",
     crFormat,
     {0, 15},
     {"            ### ",  //
      "           #..##",  //
      "          #...# ",  //
      "         #...#  ",  //
      "        #...#   ",  //
      "       #...#    ",  //
      "      ##..#     ",  //
      "     #..##      ",  //
      "    #....#      ",  //
      "   #.....#      ",  //
      "  #......#      ",  //
      "  #.....#       ",  //
      " #.....#        ",  //
      " #...##         ",  //
      "#..##           ",  //
      "###             "}},
};

QImage CursorPicture(const TfrxCursorArt& Art) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; the loop skips blanks, so their transparency comes from
  // this fill.
  image.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const char c = Art.Rows[y][x];
      if (c == '#')
        image.setPixel(x, y, qRgba(0, 0, 0, 255));
      else if (c == '.')
        image.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
  return image;
}

}  // namespace

QImage frxCursorResource(const String& Name, QPoint& HotSpot) {
  for (const TfrxCursorArt& art : kCursorArt)
    if (Name.compare(QLatin1StringView(art.Name), Qt::CaseInsensitive) == 0) {
      HotSpot = art.HotSpot;
      return CursorPicture(art);
    }
  // Reset as well, so that a caller reusing its variable does not keep the hot spot of an earlier
  // cursor.
  HotSpot = QPoint();
  return QImage();
}

void frxLoadCursors() {
  const auto& load = frxPreviewFactories().LoadCursor;
  if (!load) return;
  for (const TfrxCursorArt& art : kCursorArt) load(art.Cursor, CursorPicture(art), art.HotSpot);
}
