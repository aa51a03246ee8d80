#pragma once
// TMetafile: a picture kept as the drawing that made it (a QPicture records
// the painter's calls), drawn again, scaled, wherever it is put;
// TMetafileCanvas: the canvas that records into a metafile.
//
//   TMetafile* m = new TMetafile;
//   m->SetSize(200, 100);
//   {
//     TMetafileCanvas c(m, 0);             // records
//     c.Rectangle(0, 0, 200, 100);
//     c.TextOut(10, 10, "Total");
//   }                                      // the metafile holds the drawing
//   Canvas->StretchDraw(R, m);             // replayed into R
//
// The drawing is the metafile's once its canvas is freed. A metafile is
// made by drawing: on this platform it is neither read from nor written to
// a file (the Windows metafile formats are not there).

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <QPicture>

class TMetafileCanvas;

class TMetafile : public TGraphic {
  RTL_CLASS(TMetafile, TGraphic)
 public:
  TMetafile();
  // A canvas still recording into the metafile records into nothing after.
  ~TMetafile() override;

  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FPicture.isNull(); }
  // The size given, or else the bounds of what was drawn.
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  // Raise EInvalidGraphicOperation: a metafile is made by drawing.
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() const override;
  // The drawing replayed onto an image of the metafile's size.
  QImage ToImage() const override;
  // The drawing replayed into R, scaled from the metafile's size.
  void Draw(TCanvas* Canvas, const TRect& R) override;

  const QPicture& Picture() const { return FPicture; }
  // The drawing a canvas recorded (TMetafileCanvas, when it is freed).
  void SetPicture(const QPicture& Value);
  // The canvas recording into the metafile now (nullptr when none): one at a
  // time, told when the metafile goes first.
  TMetafileCanvas* Recorder() const { return FRecorder; }
  void SetRecorder(TMetafileCanvas* Value) { FRecorder = Value; }

 private:
  QPicture FPicture;
  int FWidth = 0;
  int FHeight = 0;
  TMetafileCanvas* FRecorder = nullptr;
};

class TMetafileCanvas : public TCanvas {
  RTL_CLASS(TMetafileCanvas, TCanvas)
 public:
  // Records into AMetafile (ReferenceDevice: the device whose resolution a
  // Windows metafile takes; one resolution here, so it is not read). A
  // metafile that has a recorder already gives it up.
  TMetafileCanvas(TMetafile* AMetafile, int ReferenceDevice);
  // Hands the drawing to the metafile (when it is still there).
  ~TMetafileCanvas() override;

  TMetafile* Metafile() const { return FMetafile; }
  // The metafile goes first (TMetafile's destructor).
  void MetafileGone() { FMetafile = nullptr; }

 private:
  // Ends the recording and gives it to the metafile.
  void Finish();

  TMetafile* FMetafile;
  QPicture FRecording;
};
