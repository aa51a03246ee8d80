/*
 * Replays a recorded QPicture at whatever size is asked for, and lets a canvas make that
 * recording. A TMetafileCanvas paints into a QPicture of its own and hands it over through
 * SetPicture when it is destroyed, so until then the metafile shows its earlier drawing. While
 * recording, the two hold plain pointers to one another, and whichever goes first clears the
 * other's.
 */
#include "platform/ui/Metafile.h"

#include "platform/ui/UIConsts.h"

#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------- TMetafile

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() {
  if (FRecorder) FRecorder->MetafileGone();
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    FPicture = m->FPicture;
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// QRect::right() is the last column inside, hence the + 1: a drawing covering x 10 to 59 gives 60,
// measured from 0 and not from its left edge. A drawing wholly left of 0 gives 0.
int TMetafile::Width() const { return FWidth > 0 ? FWidth : std::max(FPicture.boundingRect().right() + 1, 0); }

int TMetafile::Height() const { return FHeight > 0 ? FHeight : std::max(FPicture.boundingRect().bottom() + 1, 0); }

void TMetafile::SetWidth(int Value) {
  if (Value == FWidth) return;
  // Zero or less is stored as 0, which sends Width() back to the drawing's bounds.
  FWidth = std::max(Value, 0);
  Changed();
}

void TMetafile::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = std::max(Value, 0);
  Changed();
}

void TMetafile::LoadFromBytes(const QByteArray&) { RaiseMsg<EInvalidGraphicOperation>(SMetafileNotRead); }

QByteArray TMetafile::SaveToBytes() const { RaiseMsg<EInvalidGraphicOperation>(SMetafileNotWritten); }

QImage TMetafile::ToImage() const {
  if (Empty() || Width() <= 0 || Height() <= 0) return QImage();
  QImage image(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.drawPicture(0, 0, FPicture);
  return image;
}

void TMetafile::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas || R.IsEmpty() || Width() <= 0 || Height() <= 0) return;
  Canvas->Changing();
  if (TCanvasPainter p{Canvas}) {
    // Moving before scaling keeps R's corner unscaled. A 200 x 100 metafile drawn into a 100 x 50
    // rectangle gets factors of 0.5 and 0.5.
    p->translate(R.Left, R.Top);
    p->scale(double(R.Right - R.Left) / Width(), double(R.Bottom - R.Top) / Height());
    p->drawPicture(0, 0, FPicture);
  }
  Canvas->Changed();
}

void TMetafile::SetPicture(const QPicture& Value) {
  FPicture = Value;
  Changed();
}

// ---------------------------------------------------------------- TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, int) : FMetafile(AMetafile) {
  if (FMetafile) {
    // The earlier recorder must let go first, or its Finish would later unhook this canvas and
    // overwrite the picture.
    if (TMetafileCanvas* other = FMetafile->Recorder()) other->MetafileGone();
    FMetafile->SetRecorder(this);
  }
  SetPainter(std::make_unique<QPainter>(&FRecording));
}

TMetafileCanvas::~TMetafileCanvas() { Finish(); }

void TMetafileCanvas::Finish() {
  // The painter writes into FRecording, so it has to go before the recording is copied and before
  // that member is destroyed.
  ReleasePainter();  // ends the recording
  if (!FMetafile) return;
  FMetafile->SetRecorder(nullptr);
  FMetafile->SetPicture(FRecording);
  FMetafile = nullptr;
}

RTL_CLASS_IMPL(TMetafile)
RTL_CLASS_IMPL(TMetafileCanvas)
