// Button faces: the cache of ready-made faces.
#include "controls/ButtonFaces.h"
#include "controls/ButtonFacesPrivate.h"
#include "platform/ui/SystemChanges.h"

#include <algorithm>

using namespace FacesPrivate;

bool CompareButtonBitmapInfo(const TButtonBitmapInfoEh& A, const TButtonBitmapInfoEh& B) { return A == B; }

TButtonsBitmapCache::~TButtonsBitmapCache() { Clear(); }

void TButtonsBitmapCache::Clear() { FEntries.clear(); }

// Each face is painted once, on the first request, and found by a linear search afterwards. The
// cache keeps ownership: the returned pointer holds while more faces are added, since moving an
// entry does not move its bitmap, but Clear() ends it, so callers should not store it.
TBitmap* TButtonsBitmapCache::GetButtonBitmap(const TButtonBitmapInfoEh& ButtonBitmapInfo) {
  TButtonBitmapInfoEh key = ButtonBitmapInfo;
  // Negative sizes share the entry of size 0: (-5, 20) is looked up as (0, 20). Such a face is
  // cached too, but stays unpainted.
  key.Size.X = std::max(0, key.Size.X);
  key.Size.Y = std::max(0, key.Size.Y);
  // Part of the key, so a face painted with theming on is not handed out once theming is off.
  const bool themed = Themed();
  for (TButtonBitmapInfoBitmapEh& e : FEntries)
    if (e.Themed == themed && CompareButtonBitmapInfo(e.BitmapInfo, key)) return e.Bitmap.get();
  TButtonBitmapInfoBitmapEh e;
  e.BitmapInfo = key;
  e.Themed = themed;
  e.Bitmap = std::make_unique<TBitmap>(key.Size.X, key.Size.Y);
  if (key.Size.X > 0 && key.Size.Y > 0) {
    TCanvas* c = e.Bitmap->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, key.Size.X, key.Size.Y));
    const TRect r(0, 0, key.Size.X, key.Size.Y);
    if (key.BitmapType == bcsCheckboxEh) {
      c->Brush()->SetColor(clWindow);
      c->FillRect(r);
      DrawCheck(c, r, key.CheckState, key.Enabled, key.Flat, key.Pressed, key.Active);
    } else {
      DrawOneButton(c, key.BitmapType, r, key.Enabled, key.Flat, key.Active, key.Pressed, key.DownDirect);
    }
  }
  FEntries.push_back(std::move(e));
  return FEntries.back().Bitmap.get();
}

TButtonsBitmapCache* ButtonsBitmapCache() {
  // Built on the first call; the static below registers the handler just once.
  static TButtonsBitmapCache cache;
  // Faces painted in the old colours or style go when either changes.
  static const int watch = AddSystemChangeHandler([](bool) { cache.Clear(); });
  (void)watch;
  return &cache;
}

void ClearButtonsBitmapCache() { ButtonsBitmapCache()->Clear(); }
