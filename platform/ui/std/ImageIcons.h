#pragma once
// Pictures of an image list as icons of Qt widgets.

#include "platform/ui/ImageList.h"

#include <QIcon>
#include <QPixmap>

// Image Index of the list as an icon (a null icon for no list or a bad index).
inline QIcon ImageListIcon(const TCustomImageList* List, int Index) {
  if (!List || Index < 0 || Index >= List->Count()) return QIcon();
  return QIcon(QPixmap::fromImage(List->Image(Index)));
}
