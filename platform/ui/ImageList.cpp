/*
 * Keeps equal-sized 32-bit images and draws them by index in normal, greyed, blended or mask form.
 * Bitmaps are cut to the list's size by Split on their way in, and the Draw overloads, DrawOverlay
 * and ImageList_DrawEx meet in DoDraw. FOverlays holds indices into FImages, with -1 for an empty
 * slot. Edits of the images end in Change, which tells the registered links and then OnChange, or
 * only notes the change while BeginUpdate is in force.
 */
#include "platform/ui/ImageList.h"

#include "platform/rtl/ScopeGuard.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include "platform/ui/UIConsts.h"

TChangeLink::~TChangeLink() {
  // A link that dies before its list takes itself off, or Change would call a destroyed object.
  if (FSender) FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TComponent(AOwner) {
  SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() {
  // The links live on; with the sender cleared, their destructors do not call back into this list.
  for (TChangeLink* l : FLinks) l->SetSender(nullptr);
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCustomImageList*>(Source);
  if (!s || s == this) {
    TComponent::Assign(Source);
    return;
  }
  // Holds back the reports of the steps below until the scope ends, so listeners hear once, with
  // the final images in place.
  TUpdateLock update(this);
  TComponent::Assign(Source);  // the published settings; a new size clears the images
  FImages = s->FImages;
  FOverlays = s->FOverlays;
  Change();
}

void TCustomImageList::SetWidth(int Value) { SetSize(Value, FHeight); }
void TCustomImageList::SetHeight(int Value) { SetSize(FWidth, Value); }

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0) RaiseMsg<EInvalidOperation>(SInvalidImageSize, AWidth, AHeight);
  // Setting the same size again keeps the images; a different one drops them, as the stored pieces
  // would no longer fit.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  Clear();
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= int(FImages.size())) RaiseMsg<EInvalidOperation>(SImageIndexError, Index);
}

std::vector<QImage> TCustomImageList::Split(const QImage& Image) const {
  std::vector<QImage> out;
  if (Image.isNull()) return out;
  // With a width of 16, an image 50 wide gives 3 pieces and loses its last 2 columns; one 10 wide
  // still gives 1 piece, transparent on the right.
  const int n = std::max(1, Image.width() / FWidth);
  for (int i = 0; i < n; ++i) {
    QImage piece(FWidth, FHeight, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    QPainter p(&piece);
    // Source mode copies the alpha along with the colour instead of blending onto the transparent
    // piece.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), Image, QRect(i * FWidth, 0, FWidth, FHeight));
    out.push_back(piece);
  }
  return out;
}

namespace {

QImage ApplyMask(const QImage& Src, const QImage& Mask) {
  QImage out = Src.convertToFormat(QImage::Format_ARGB32);
  if (Mask.isNull()) return out;
  const QImage m = Mask.convertToFormat(QImage::Format_RGB32);
  // Pixels beyond the edge of a smaller mask keep their own alpha.
  for (int y = 0; y < out.height() && y < m.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* ml = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < out.width() && x < m.width(); ++x)
      if (qGray(ml[x]) > 127) line[x] = 0;
  }
  return out;
}

// Greyed: light grey tones of the image's own brightness.
QImage Greyed(QImage Image) {
  for (int y = 0; y < Image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) {
      // Halves the range and lifts it: black becomes 128, mid grey 128 becomes 192, white stays
      // 255. The alpha is kept, so the outline does not change.
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return Image;
}

}  // namespace

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  const QImage img = ApplyMask(Image->ToImage(), Mask ? Mask->ToImage() : QImage());
  const int first = Count();
  for (QImage& piece : Split(img)) FImages.push_back(piece);
  Change();
  return first;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  QImage img = Image->Image().convertToFormat(QImage::Format_ARGB32);
  const TColor key =
      MaskColor == clDefault ? FromQColor(QColor(img.pixel(0, img.height() - 1))) : ColorToRGB(MaskColor);
  if (MaskColor != clNone) {
    // The alpha byte is left out of the comparison, so a pixel of the key colour matches whatever
    // its alpha.
    const QRgb k = ToQColor(key).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == k) line[x] = 0;
    }
  }
  return AddImage(img);
}

int TCustomImageList::AddImage(const QImage& Image) {
  if (Image.isNull()) return -1;
  const int first = Count();
  for (QImage& piece : Split(Image.convertToFormat(QImage::Format_ARGB32))) FImages.push_back(piece);
  Change();
  return first;
}

int TCustomImageList::AddImages(TCustomImageList* Value) {
  if (!Value) return -1;
  const int first = Count();
  for (const QImage& i : Value->FImages) {
    // The image is stretched to this list's size first, so Split returns exactly one piece for it.
    for (QImage& piece : Split(i.scaled(FWidth, FHeight))) FImages.push_back(piece);
  }
  Change();
  return first;
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) RaiseMsg<EInvalidOperation>(SImageIndexError, Index);
  if (!Image) return;
  auto pieces = Split(ApplyMask(Image->ToImage(), Mask ? Mask->ToImage() : QImage()));
  FImages.insert(FImages.begin() + Index, pieces.begin(), pieces.end());
  Change();
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  if (!Image) return;
  auto pieces = Split(ApplyMask(Image->ToImage(), Mask ? Mask->ToImage() : QImage()));
  // Only the first piece is used; a wider image does not spill into the following indices.
  if (!pieces.empty()) FImages[Index] = pieces.front();
  Change();
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  // Overlay slots follow their images: after Delete(3) a slot that held 3 is empty and one that
  // held 5 holds 4.
  for (int& o : FOverlays) {
    if (o == Index)
      o = -1;
    else if (o > Index)
      --o;
  }
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  QImage img = FImages[CurIndex];
  FImages.erase(FImages.begin() + CurIndex);
  // NewIndex counts after the removal, so it is where the image ends up: Move(0, 2) turns A B C D
  // into B C A D.
  FImages.insert(FImages.begin() + NewIndex, img);
  Change();
}

void TCustomImageList::Clear() {
  FImages.clear();
  // The slots refer to images that are gone now.
  std::fill(FOverlays.begin(), FOverlays.end(), -1);
  Change();
}

QImage TCustomImageList::Image(int Index) const {
  CheckIndex(Index);
  return FImages[Index];
}

QIcon TCustomImageList::Icon(int Index) const {
  // A bad index gives an empty icon here, where Image raises.
  if (Index < 0 || Index >= Count()) return QIcon();
  QIcon icon(QPixmap::fromImage(FImages[Index]));
  icon.addPixmap(QPixmap::fromImage(Greyed(FImages[Index])), QIcon::Disabled);
  return icon;
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetPixelFormat(pf32bit);
  Image->SetAlphaFormat(afDefined);
  // The list stores straight alpha, while the bitmap receives premultiplied alpha.
  Image->SetImage(FImages[Index].convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return true;
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled,
                              const TRect* Clip) {
  // A bad index draws nothing and raises nothing, so callers may pass -1 for "no image".
  if (!Canvas || Index < 0 || Index >= Count() || !Canvas->HandleNeeded()) return;
  // Shares its pixels with the stored image until the first write detaches it, so the effects
  // below leave the list unchanged.
  QImage img = FImages[Index];
  if (Style & ILD_MASK) {
    // The mask: black where the image is, white elsewhere.
    QImage m(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) m.setPixel(x, y, qAlpha(img.pixel(x, y)) > 0 ? 0xFF000000 : 0xFFFFFFFF);
    img = m;
  } else if (!Enabled) {
    // The order of the branches ranks the effects: a mask ignores Enabled, and a disabled image is
    // not blended.
    img = Greyed(img);
  } else if (Style & (ILD_BLEND25 | ILD_BLEND50)) {
    const TColor blend = FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor;
    const QColor bc = ToQColor(blend);
    // When both blend bits are set, the half blend wins. A channel of 200 blended with 100 gives
    // 150 at one half and 175 at one quarter.
    const double part = (Style & ILD_BLEND50) ? 0.5 : 0.25;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = line[x];
        line[x] = qRgba(int(qRed(c) * (1 - part) + bc.red() * part), int(qGreen(c) * (1 - part) + bc.green() * part),
                        int(qBlue(c) * (1 - part) + bc.blue() * part), qAlpha(c));
      }
    }
  }
  TCanvasPainter p(Canvas);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // A clip already set on the painter is narrowed, not replaced, so drawing stays inside the
  // caller's region.
  if (Clip) p->setClipRect(Clip->ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (!(Style & ILD_TRANSPARENT) && FBkColor != clNone && !(Style & ILD_MASK))
    p->fillRect(QRect(X, Y, FWidth, FHeight), ToQColor(FBkColor));
  p->drawImage(QPoint(X, Y), img);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // The normal style has no ILD_TRANSPARENT bit, so DoDraw fills BkColor behind the image unless
  // that is clNone.
  unsigned style = ILD_NORMAL;
  switch (ADrawingStyle) {
    case dsFocus: style = ILD_FOCUS; break;
    case dsSelected: style = ILD_SELECTED; break;
    case dsTransparent: style = ILD_TRANSPARENT; break;
    default: break;
  }
  if (AImageType == itMask) style |= ILD_MASK;
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

bool TCustomImageList::Overlay(int ImageIndex, int OverlaySlot) {
  if (ImageIndex < 0 || ImageIndex >= Count() || OverlaySlot < 0 || OverlaySlot >= int(FOverlays.size())) return false;
  FOverlays[OverlaySlot] = ImageIndex;
  return true;
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int OverlaySlot, bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, Enabled);
  // Drawn transparent, because a BkColor fill would cover the image just drawn below it.
  if (OverlaySlot >= 0 && OverlaySlot < int(FOverlays.size()) && FOverlays[OverlaySlot] >= 0)
    DoDraw(FOverlays[OverlaySlot], Canvas, X, Y, ILD_TRANSPARENT, Enabled);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // Registering twice keeps one entry, so the link is not told twice of one change.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Value), FLinks.end());
  // The sender is cleared only if it is still this list; a link that has moved to another list
  // keeps its new one.
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::EndUpdate() {
  // Nested updates report at the outermost end, and only if something changed. A surplus EndUpdate
  // is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  // Walks a copy, since a handler may register or unregister links and so alter FLinks during the
  // loop.
  for (TChangeLink* l : std::vector<TChangeLink*>(FLinks)) l->Change();
  if (OnChange) OnChange(this);
}

bool ImageList_DrawEx(TCustomImageList* List, int Index, HDC DC, int X, int Y, int DX, int DY, TColorRef Bk,
                      TColorRef Fg, unsigned Style) {
  if (!List || !DC || Index < 0 || Index >= List->Count()) return false;
  // DoDraw reads its colours from the list, so they are swapped for this one call and put back
  // afterwards.
  const TColor oldBk = List->BkColor(), oldBlend = List->BlendColor();
  if (Bk == CLR_NONE)
    List->SetBkColor(clNone);
  else if (Bk != CLR_DEFAULT)
    List->SetBkColor(TColor(Bk));
  // CLR_NONE and CLR_DEFAULT keep the list's own blend colour, for which DoDraw takes clHighlight
  // if it is clNone or clDefault.
  if (Fg != CLR_NONE && Fg != CLR_DEFAULT) List->SetBlendColor(TColor(Fg));
  // DX and DY crop, they do not scale: with a 16 x 16 list, DX 10 and DY 0 show the left 10
  // columns at full height.
  TRect clip = Bounds(X, Y, DX > 0 ? DX : List->Width(), DY > 0 ? DY : List->Height());
  List->DoDraw(Index, DC, X, Y, Style, true, &clip);
  List->SetBkColor(oldBk);
  List->SetBlendColor(oldBlend);
  return true;
}

RTL_CLASS_IMPL(TChangeLink)
RTL_CLASS_IMPL(TCustomImageList)
RTL_CLASS_IMPL(TImageList)
