// TfPhotoEdit: the photo dialog and the preview of a photo.

#include "app/PhotoEdit.h"

#include "app/AppConsts.h"
#include "app/FormParts.h"
#include "app/PhotoFiles.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"

#include <QFileInfo>

#include <utility>

// Lets the user pick or type the photo of one row and shows the picture. The constructor lays out
// the window; each showing runs FormShow, which remembers the row's name and draws its photo.
// Choosing a file copies it into the photo folder first and only then changes the field and the
// picture. "Ok" passes through NameRefusal, which weighs the edit's text against the remembered
// name and the files on disk.
TfPhotoEdit* fPhotoEdit = nullptr;

void ShowPhotoIn(TImage* Image, const String& Name) {
  // Cleared first, so the cause of an earlier failure does not stay on the next photo or on an
  // empty one.
  Image->SetHint(String());
  if (Name.isEmpty()) {
    Image->Picture()->SetGraphic(nullptr);
    return;
  }
  try {
    Image->Picture()->LoadFromFile(PhotoPath(Name));
  } catch (const Exception& e) {
    // A missing or unreadable picture shows nothing; the cause is in the
    // hint rather than in a message box at every move through the list.
    Image->Picture()->SetGraphic(nullptr);
    Image->SetHint(RtlMsg(SPhotoLoadFailed, Name, e.Message()));
  }
}

TfPhotoEdit::TfPhotoEdit(TComponent* AOwner) : TfRecordDialog(AOwner) {
  fPhotoEdit = this;
  SetName(QStringLiteral("fPhotoEdit"));
  SetCaption(RtlMsg(SCaptionPhotoEdit));
  // A window the user sizes, with the buttons of one.
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  Constraints().MinWidth = 600;
  Constraints().MinHeight = 400;
  SetPosition(poMainFormCenter);
  // Sized before the controls are placed: their bounds are worked out from the client size, and
  // the anchors then keep those margins as the user resizes.
  SetBounds(0, 0, 640, 480);

  auto* label = new TLabel(this);
  label->SetParent(this);
  label->SetCaption(RtlMsg(SLabelFileName));
  label->SetBounds(12, 10, 200, 16);
  DBEdit1 = new TDBEdit(this);
  DBEdit1->SetName(QStringLiteral("DBEdit1"));
  DBEdit1->SetParent(this);
  DBEdit1->SetDataSource(DataSource1);
  DBEdit1->SetDataField(QStringLiteral("name"));
  // At a client width of 640 the edit runs from 12 to 490 and the button from 510 to 628.
  DBEdit1->SetBounds(12, 28, ClientWidth() - 12 - 150, 23);
  DBEdit1->SetAnchors(TAnchors{akLeft, akTop, akRight});
  label->SetFocusControl(DBEdit1);
  bOpen = new TButton(this);
  bOpen->SetName(QStringLiteral("bOpen"));
  bOpen->SetParent(this);
  bOpen->SetCaption(RtlMsg(SButtonChoosePhoto));
  bOpen->SetBounds(ClientWidth() - 130, 26, 118, 27);
  bOpen->SetAnchors(TAnchors{akTop, akRight});
  bOpen->OnClick = [this](TObject* s) { bOpenClick(s); };

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetParent(this);
  // The picture ends 48 above the bottom edge, which leaves a gap of 10 over the buttons, whose
  // top is at 38.
  Image1->SetBounds(12, 62, ClientWidth() - 24, ClientHeight() - 62 - 48);
  Image1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  Image1->SetCenter(true);
  Image1->SetProportional(true);
  Image1->SetStretch(true);
  Image1->SetShowHint(true);

  for (auto [button, left] : {std::pair{btnCancel, ClientWidth() - 100}, std::pair{btnOk, ClientWidth() - 196}}) {
    button->SetParent(this);
    button->SetBounds(left, ClientHeight() - 38, 88, 27);
    button->SetAnchors(TAnchors{akRight, akBottom});
  }

  opd = new TOpenPictureDialog(this);
  opd->SetName(QStringLiteral("opd"));
  opd->SetFilter(RtlMsg(SPhotoFilter));
  // The row is not known at construction, so name and picture are read at each showing.
  OnShow = [this](TObject* s) { FormShow(s); };
  btnOk->OnClick = [this](TObject*) {
    const String refusal = NameRefusal();
    if (refusal.isEmpty()) return;
    // Without a modal result the dialog stays open, and the name can be corrected after the
    // message.
    SetModalResult(mrNone);
    DialogService().MessageBox(refusal, RtlMsg(SCaptionError), MB_OK | MB_ICONWARNING);
  };
  GuardRecordDialog(this, DataSource1);
}

void TfPhotoEdit::FormShow(TObject*) {
  TDataSet* photos = DataSource1->DataSet();
  // With no open dataset the remembered name is empty, so any name typed then needs its file.
  FShownName = photos && photos->Active() ? photos->FieldByName(QStringLiteral("name"))->AsString() : String();
  ShowPhotoIn(Image1, FShownName);
}

String TfPhotoEdit::NameRefusal() const {
  // Judges the text in the edit, trimmed, so a name of blanks alone counts as not chosen.
  const String name = DBEdit1->Text().trimmed();
  if (name.isEmpty()) return RtlMsg(SPhotoNotChosen);
  // A row whose file went missing keeps its name; a new name needs its file.
  if (name != FShownName && !QFileInfo(PhotoPath(name)).isFile()) return RtlMsg(SPhotoFileMissing, name, PhotoFolder());
  return String();
}

void TfPhotoEdit::bOpenClick(TObject*) {
  if (!opd->Execute()) return;
  String name;
  try {
    name = CopyPhotoToFolder(opd->FileName(), Now());
  } catch (const Exception& e) {
    // The row keeps the name it had.
    DialogService().MessageBox(e.Message(), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    return;
  }
  TDataSet* photos = DataSource1->DataSet();
  // Reached only after a complete copy, so the field never names a file whose copying failed.
  // FShownName keeps the old name, and "Ok" therefore still looks for the new file on disk.
  photos->FieldByName(QStringLiteral("name"))->SetAsString(name);
  ShowPhotoIn(Image1, name);
}

RTL_CLASS_IMPL(TfPhotoEdit)
