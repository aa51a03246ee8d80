#pragma once
// The application's pictures: the 16 by 16 tool-bar images that every tool
// bar of the program takes from the main window's image list, and the
// emblem of the sign-in window and the About box. They are drawn, not
// loaded, so they stay sharp and need no files beside the program.
//
// Images of the list, by index: 0 add, 1 edit, 2 delete, 3 save, 4 new
// incoming document, 5 new write-off document, 6 edit document, 7 print,
// 8 refresh, 9 search, 10 choose photo, 11 report, 12 device-type node,
// 13 open folder.

#include <QImage>

class TCustomImageList;

constexpr int AppImageCount = 14;

// Fills the list (16 by 16) with the images above.
void AddAppImages(TCustomImageList* List);
// The emblem: a repair shop's device and spanner on a round badge, Size
// pixels square.
QImage AppEmblem(int Size);
