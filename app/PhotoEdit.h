#pragma once
// TfPhotoEdit: the photo dialog (global fPhotoEdit, "Фотографии:
// Редактирование"). It edits the current row of the order editor's photo
// list, which the editor binds it to as it opens it (BindTo); unlike the
// other record dialogs it is sized by the user: "Имя файла" (an edit on
// `name`, which may also be typed) and "Выбрать фото", which copies a
// picture chosen in the open-picture dialog opd into the photo folder
// (PhotoFiles.h) and sets `name` to the copy's name; a copy that fails shows
// its error ("Ошибка") and leaves `name` as it was. "Ok" stores no row
// without its file: an empty name, or a name other than the row's that
// names no file in the photo folder, is refused with a message and the
// dialog stays open. The picture of the row shows below, centred and
// scaled to fit.

#include "app/ListDialog.h"

class TOpenPictureDialog;
class TPanel;

class TfPhotoEdit : public TfRecordDialog {
  RTL_CLASS(TfPhotoEdit, TfRecordDialog)
 public:
  explicit TfPhotoEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;  // name
  TButton* bOpen;
  TImage* Image1;
  TOpenPictureDialog* opd;

  void bOpenClick(TObject* Sender);
  void FormShow(TObject* Sender);

 private:
  // Why "Ok" may not store the name typed or copied; empty when it may.
  String NameRefusal() const;
  // The row's name as the dialog opened.
  String FShownName;
};

extern TfPhotoEdit* fPhotoEdit;

// Shows the photo of file name Name in Image (an empty name or a picture
// that cannot be read: an empty picture, the cause in the image's hint).
void ShowPhotoIn(TImage* Image, const String& Name);
