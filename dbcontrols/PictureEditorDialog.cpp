/*
 * Builds a modal form around an image control and runs it on a copy of the caller's picture, which
 * is written back only when the form closes with mrOk. DefaultShowPictureEditDialogEh reaches the
 * form through one shared pointer, creating it on first use and keeping it for later calls. The
 * constructor lays out the controls and then calls FormCreate, which adds the image; from then on
 * the button handlers work on that image, never on the caller's picture.
 */
#include "dbcontrols/PictureEditorDialog.h"

#include "dbcontrols/DBImageEh.h"
#include "platform/rtl/ColorValues.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Shape.h"

// Read only while no shared dialog exists, so assigning another class after the first use has no
// effect until that dialog is destroyed.
TClass DefaultDBImageEhEditDialogClass = TPictureEditorDialog::StaticClass();
TCustomPictureEditorDialog* PictureEditorDialog = nullptr;
TShowPictureEditDialogEhProc ShowPictureEditDialogEhProg = DefaultShowPictureEditDialogEh;

namespace {

// Owner is always the form, while Parent decides what Bounds is measured from: the form itself or
// the group box. A null OnClick is passed for buttons that act through their modal result alone.
TButton* MakeButton(TPictureEditorDialog* Owner, TWinControl* Parent, const char* Caption, TRect Bounds,
                    TAnchors Anchors, TNotifyEvent OnClick) {
  auto* b = new TButton(Owner);
  b->SetParent(Parent);
  b->SetBoundsRect(Bounds);
  b->SetCaption(Caption);
  b->SetAnchors(Anchors);
  b->OnClick = std::move(OnClick);
  return b;
}

}  // namespace

bool DefaultShowPictureEditDialogEh(TPicture* Picture) {
  if (!PictureEditorDialog) {
    InitApplicationObjects();
    // A null class variable falls back to the standard dialog.
    TClass cls =
        DefaultDBImageEhEditDialogClass ? DefaultDBImageEhEditDialogClass : TPictureEditorDialog::StaticClass();
    PictureEditorDialog = cls->CreateAs<TCustomPictureEditorDialog>(Application);
  }
  return PictureEditorDialog->Edit(
      Picture, TDialogAllowedEditOperationsEh{dealopCutEh, dealopCopyEh, dealopPasteEh, dealopLoadEh, dealopSaveEh,
                                              dealopClearEh, dealopZoomingEh, dealopShiftEh});
}

TPictureEditorDialog::TPictureEditorDialog(TComponent* AOwner) : TCustomPictureEditorDialog(AOwner) {
  SetCaption("Picture Editor");
  SetClientWidth(392);
  SetClientHeight(321);
  SetPosition(poScreenCenter);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  const TAnchors topRight{akTop, akRight};
  const TAnchors bottomLeft{akLeft, akBottom};
  // Client width is already 392 here, so the right column, ending at 307 + 75 = 382, keeps a
  // margin of 10. OK and Cancel need no handler: their modal results become the answer of
  // ShowModal, which Edit tests.
  OKButton = MakeButton(this, this, "OK", Bounds(307, 11, 75, 25), topRight, nullptr);
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  CancelButton = MakeButton(this, this, "Cancel", Bounds(307, 41, 75, 25), topRight, nullptr);
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetParent(this);
  GroupBox1->SetBounds(10, 7, 289, 306);
  GroupBox1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // A placeholder for the picture area: FormCreate copies its parent, bounds and anchors to the
  // real image. It ends at 8 + 254 = 262, which leaves 8 above the button row at 270.
  ImageShape = new TShape(this);
  ImageShape->SetParent(GroupBox1);
  ImageShape->SetBounds(8, 8, 274, 254);
  ImageShape->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  Load =
      MakeButton(this, GroupBox1, "&Load...", Bounds(8, 270, 75, 25), bottomLeft, [this](TObject* S) { LoadClick(S); });
  Save = MakeButton(this, GroupBox1, "&Save...", Bounds(88, 270, 75, 25), bottomLeft,
                    [this](TObject* S) { SaveClick(S); });
  Clear = MakeButton(this, GroupBox1, "&Clear", Bounds(168, 270, 75, 25), bottomLeft,
                     [this](TObject* S) { ClearClick(S); });
  bCut = MakeButton(this, this, "Cut", Bounds(307, 100, 75, 25), topRight, [this](TObject* S) { bCutClick(S); });
  bCopy = MakeButton(this, this, "Copy", Bounds(307, 130, 75, 25), topRight, [this](TObject* S) { bCopyClick(S); });
  bPaste = MakeButton(this, this, "Paste", Bounds(307, 160, 75, 25), topRight, [this](TObject* S) { bPasteClick(S); });
  bZoomIn =
      MakeButton(this, this, "Zoom In", Bounds(307, 200, 75, 25), topRight, [this](TObject* S) { bZoomInClick(S); });
  bZoomOut =
      MakeButton(this, this, "Zoom Out", Bounds(307, 230, 75, 25), topRight, [this](TObject* S) { bZoomOutClick(S); });
  bReset = MakeButton(this, this, "Reset", Bounds(307, 260, 75, 25), topRight, [this](TObject* S) { bResetClick(S); });
  OpenDialog = new TOpenPictureDialog(this);
  SaveDialog = new TSavePictureDialog(this);
  SaveDialog->SetFilter(
      "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
      "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  SaveDialog->SetOptions(SaveDialog->Options() + ofOverwritePrompt);
  // Must come last, since FormCreate uses both Save and the finished ImageShape.
  FormCreate(this);
}

TPictureEditorDialog::~TPictureEditorDialog() {
  // Clears the shared pointer so that the next call builds a new dialog; the test keeps a
  // separately created instance from clearing it.
  if (PictureEditorDialog == this) PictureEditorDialog = nullptr;
  delete FImage;
  FImage = nullptr;
}

void TPictureEditorDialog::FormCreate(TObject*) {
  Save->SetEnabled(false);
  FImage = new TDBImageEh(this);
  FImage->SetParent(ImageShape->Parent());
  FImage->SetBoundsRect(ImageShape->BoundsRect());
  FImage->SetAnchors(ImageShape->Anchors());
  FImage->SetColor(clMoneyGreen);
}

// The form is reused between calls, so zoom, position and button states are set afresh each time,
// including the Save and Clear states left by an earlier run.
bool TPictureEditorDialog::Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowsOperations) {
  FImage->Picture()->Assign(Picture);
  FImage->ResetZoom();
  FImage->ResetPos();
  bCut->SetEnabled(AllowsOperations.Contains(dealopCutEh));
  bCopy->SetEnabled(AllowsOperations.Contains(dealopCopyEh));
  bPaste->SetEnabled(AllowsOperations.Contains(dealopPasteEh));
  Load->SetEnabled(AllowsOperations.Contains(dealopLoadEh));
  Save->SetEnabled(AllowsOperations.Contains(dealopSaveEh));
  Clear->SetEnabled(AllowsOperations.Contains(dealopClearEh));
  bZoomIn->SetEnabled(AllowsOperations.Contains(dealopZoomingEh));
  bZoomOut->SetEnabled(AllowsOperations.Contains(dealopZoomingEh));
  // Reset stays available when either shifting or zooming is allowed.
  bReset->SetEnabled(AllowsOperations.Contains(dealopShiftEh) || AllowsOperations.Contains(dealopZoomingEh));
  SetActiveControl(OKButton);
  if (ShowModal() != mrOk) return false;
  Picture->Assign(FImage->Picture());
  return true;
}

void TPictureEditorDialog::UpdatePictureButtons() {
  TGraphic* g = FImage->Picture()->Graphic();
  const bool has = g && !g->Empty();
  Save->SetEnabled(has);
  Clear->SetEnabled(has);
}

// Cancelling the file dialog changes nothing. The view is reset only after the load has succeeded.
void TPictureEditorDialog::LoadClick(TObject*) {
  if (!OpenDialog->Execute()) return;
  FImage->Picture()->LoadFromFile(OpenDialog->FileName());
  FImage->ResetZoom();
  FImage->ResetPos();
  UpdatePictureButtons();
}

void TPictureEditorDialog::SaveClick(TObject*) {
  TGraphic* g = FImage->Picture()->Graphic();
  // The graphic's class is needed below, so a picture without a graphic ends here.
  if (!g) return;
  SaveDialog->SetDefaultExt(GraphicExtension(g->ClassType()));
  // Replaces the broad filter set in the constructor with the one for the current graphic's class,
  // for example after a different kind of file was loaded.
  SaveDialog->SetFilter(GraphicFilter(g->ClassType()));
  if (SaveDialog->Execute()) FImage->Picture()->SaveToFile(SaveDialog->FileName());
}

void TPictureEditorDialog::ClearClick(TObject*) {
  FImage->Picture()->SetGraphic(nullptr);
  Save->SetEnabled(false);
  Clear->SetEnabled(false);
}

void TPictureEditorDialog::bCutClick(TObject*) { FImage->CutToClipboard(); }
void TPictureEditorDialog::bCopyClick(TObject*) { FImage->CopyToClipboard(); }
void TPictureEditorDialog::bPasteClick(TObject*) { FImage->PasteFromClipboard(); }
// Steps are added to the current zoom value, not multiplied: from 100, one click asks for 110 and
// Zoom Out for 90.
void TPictureEditorDialog::bZoomInClick(TObject*) { FImage->TemporaryZoomTo(FImage->Zoom() + 10); }
void TPictureEditorDialog::bZoomOutClick(TObject*) { FImage->TemporaryZoomTo(FImage->Zoom() - 10); }
void TPictureEditorDialog::bResetClick(TObject*) { FImage->MenuItemDefaultZoom(this); }

RTL_CLASS_IMPL(TCustomPictureEditorDialog)
RTL_CLASS_IMPL(TPictureEditorDialog)
