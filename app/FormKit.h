#pragma once
// The controls the program's windows are built of, each made one way for
// every window: named, put on its parent, bound to its field, labelled.
//
//   TGroupBox* doc = NewGroup(this, this, "GroupBox1", SGroupDocument, alTop);
//   DBEditEh1 = NewLabelledEdit<TDBEditEh>(this, doc, "DBEditEh1", dsStock, "id", SLabelDocNumber);
//   DBMemoEh1 = NewBoundEdit<TDBMemoEh>(this, tsComment, "DBMemoEh1", dsMainEdit, "comment");
//
// Captions are message constants of the program (RtlMsg); a null caption is
// an empty one.

#include "dbcontrols/ControlLabel.h"
#include "platform/ui/Control.h"

class TComponent;
class TCustomDBEditEh;
class TDataSource;
class TGroupBox;
class TPageControl;
class TPanel;
class TTabSheet;
class TWinControl;

// A group box on Parent; Align alNone leaves it where its bounds put it.
TGroupBox* NewGroup(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption,
                    TAlign Align = alNone);
// A borderless panel without a caption, aligned on Parent.
TPanel* NewPanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align);
// A page of Pages.
TTabSheet* NewTab(TComponent* Owner, TPageControl* Pages, const char* Name, const char* Caption);

// Names Edit, puts it on Parent and binds it to Field of Source.
void BindEdit(TCustomDBEditEh* Edit, TWinControl* Parent, const char* Name, TDataSource* Source, const char* Field);
// Shows the label Caption at Position, Spacing pixels away from Edit.
void LabelEdit(TCustomDBEditEh* Edit, const char* Caption, TLabelPositionEh Position = lpLeftTextBaselineEh,
               int Spacing = 6);
// Both: names, places and binds Edit, then labels it.
void PlaceLabeledEdit(TCustomDBEditEh* Edit, TWinControl* Parent, const char* Name, TDataSource* Source,
                      const char* Field, const char* Caption, TLabelPositionEh Position, int Spacing);

// The same, returning the edit with its own type.
template <typename TEdit>
TEdit* Labelled(TEdit* Edit, const char* Caption) {
  LabelEdit(Edit, Caption);
  return Edit;
}
template <typename TEdit>
TEdit* NewBoundEdit(TComponent* Owner, TWinControl* Parent, const char* Name, TDataSource* Source, const char* Field) {
  auto* edit = new TEdit(Owner);
  BindEdit(edit, Parent, Name, Source, Field);
  return edit;
}
// A bound edit with its label on the left, on the text's baseline.
template <typename TEdit>
TEdit* NewLabelledEdit(TComponent* Owner, TWinControl* Parent, const char* Name, TDataSource* Source,
                       const char* Field, const char* Caption) {
  return Labelled(NewBoundEdit<TEdit>(Owner, Parent, Name, Source, Field), Caption);
}
template <typename TEdit>
TEdit* PlaceLabeledEdit(TEdit* Edit, TWinControl* Parent, const char* Name, TDataSource* Source, const char* Field,
                        const char* Caption, TLabelPositionEh Position, int Spacing) {
  PlaceLabeledEdit(static_cast<TCustomDBEditEh*>(Edit), Parent, Name, Source, Field, Caption, Position, Spacing);
  return Edit;
}
