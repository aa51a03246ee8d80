// TfMainEdit: the commands of the works and photos tabs and the photo
// preview.

#include "app/MainEdit.h"

#include "app/MainWorkEdit.h"
#include "app/PhotoEdit.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"

// Binds the works and photo lists to their dialogs and passes both to the shared line commands,
// which do the editing and posting.
void TfMainEdit::tbAddWorkClick(TObject*) { AddLine(qWorks, fMainWorkEdit); }

void TfMainEdit::tbEditWorkClick(TObject*) { EditLine(qWorks, fMainWorkEdit); }

void TfMainEdit::tbDelWorkClick(TObject*) {
  if (!qWorks->Active() || qWorks->IsEmpty()) return;
  DeleteLine(qWorks, "works");
  // DeleteLine returns no result, so the totals are read again even after a No.
  RequerySumma();
}

void TfMainEdit::tbAddPhotoClick(TObject*) { AddLine(qPhoto, fPhotoEdit); }

void TfMainEdit::tbEditPhotoClick(TObject*) { EditLine(qPhoto, fPhotoEdit); }

// Photos carry no sums, so the totals stay as they are.
void TfMainEdit::tbDelPhotoClick(TObject*) { DeleteLine(qPhoto, "photo"); }

void TfMainEdit::ShowPhotoPreview() {
  // A closed or empty list yields an empty name without touching the field.
  ShowPhotoIn(Image1, qPhoto->Active() && !qPhoto->IsEmpty() ? qPhoto->FieldByName(QStringLiteral("name"))->AsString()
                                                             : String());
}
