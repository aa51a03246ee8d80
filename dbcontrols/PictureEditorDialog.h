#pragma once
// The picture editor dialog: a modal "Picture Editor" around an image
// control with load, save, clear, clipboard and zoom buttons. The data-aware
// image opens it from its ellipsis button through ShowPictureEditDialogEhProg,
// which a program may replace with an editor of its own.
//
//   TPicture photo;
//   photo.LoadFromFile("board.jpg");
//   if (ShowPictureEditDialogEhProg(&photo)) SavePhoto(photo);   // OK pressed
//
// Edit copies the picture in, enables the buttons of the allowed operations
// and, on OK, copies the result back (Cancel leaves the picture untouched).

#include "platform/ui/Form.h"

#include <functional>

class TButton;
class TDBImageEh;
class TGroupBox;
class TOpenPictureDialog;
class TPicture;
class TSavePictureDialog;
class TShape;

enum TDialogAllowedEditOperationEh {
  dealopCutEh,
  dealopCopyEh,
  dealopPasteEh,
  dealopLoadEh,
  dealopSaveEh,
  dealopClearEh,
  dealopZoomingEh,
  dealopShiftEh
};
RTL_ENUM_INFO(TDialogAllowedEditOperationEh, "dealopCutEh", "dealopCopyEh", "dealopPasteEh", "dealopLoadEh",
              "dealopSaveEh", "dealopClearEh", "dealopZoomingEh", "dealopShiftEh")
using TDialogAllowedEditOperationsEh = TSet<TDialogAllowedEditOperationEh>;
RTL_SET_INFO(TDialogAllowedEditOperationsEh, TDialogAllowedEditOperationEh)

class TCustomPictureEditorDialog : public TForm {
  RTL_CLASS(TCustomPictureEditorDialog, TForm)
 public:
  explicit TCustomPictureEditorDialog(TComponent* AOwner) : TForm(AOwner) {}
  // Edits the picture; true when the user accepted (the picture then holds
  // the result).
  virtual bool Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowsOperations) { return false; }
};

class TPictureEditorDialog : public TCustomPictureEditorDialog {
  RTL_CLASS(TPictureEditorDialog, TCustomPictureEditorDialog)
 public:
  explicit TPictureEditorDialog(TComponent* AOwner);
  ~TPictureEditorDialog() override;

  bool Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowsOperations) override;
  TDBImageEh* Image() const { return FImage; }

  TOpenPictureDialog* OpenDialog = nullptr;
  TSavePictureDialog* SaveDialog = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TButton* Load = nullptr;
  TButton* Save = nullptr;
  TButton* Clear = nullptr;
  TButton* bCut = nullptr;
  TButton* bCopy = nullptr;
  TButton* bPaste = nullptr;
  TButton* bZoomIn = nullptr;
  TButton* bZoomOut = nullptr;
  TButton* bReset = nullptr;
  TShape* ImageShape = nullptr;

  void FormCreate(TObject* Sender);
  void LoadClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void bCutClick(TObject* Sender);
  void bCopyClick(TObject* Sender);
  void bPasteClick(TObject* Sender);
  void bZoomInClick(TObject* Sender);
  void bZoomOutClick(TObject* Sender);
  void bResetClick(TObject* Sender);

 private:
  void UpdatePictureButtons();

  TDBImageEh* FImage = nullptr;
};

// The dialog class the default editor makes (set when the program starts)
// and its one instance, made on first use and owned by the application.
extern TClass DefaultDBImageEhEditDialogClass;
extern TCustomPictureEditorDialog* PictureEditorDialog;

using TShowPictureEditDialogEhProc = std::function<bool(TPicture* Picture)>;
extern TShowPictureEditDialogEhProc ShowPictureEditDialogEhProg;
// Edits the picture in the shared dialog with every operation allowed.
bool DefaultShowPictureEditDialogEh(TPicture* Picture);
