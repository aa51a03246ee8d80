/*
 * Makes and sets up the standard pieces of the program's windows, so that forms need not repeat
 * the same calls. The makers of groups, panels and tabs return a new control that belongs to the
 * given owner; BindEdit and LabelEdit work on an edit the caller has made, and PlaceLabeledEdit
 * runs both in that order.
 */
#include "app/FormKit.h"

#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/Panel.h"

TGroupBox* NewGroup(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption, TAlign Align) {
  auto* g = new TGroupBox(Owner);
  g->SetName(QString::fromLatin1(Name));
  g->SetParent(Parent);
  g->SetCaption(Caption ? RtlMsg(Caption) : String());
  if (Align != alNone) g->SetAlign(Align);
  return g;
}

TPanel* NewPanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align) {
  auto* p = new TPanel(Owner);
  p->SetName(QString::fromLatin1(Name));
  p->SetParent(Parent);
  p->SetAlign(Align);
  p->SetBevelOuter(bvNone);
  // Emptied after the name is set, so a caption taken from the name cannot remain.
  p->SetCaption(String());
  return p;
}

TTabSheet* NewTab(TComponent* Owner, TPageControl* Pages, const char* Name, const char* Caption) {
  auto* t = new TTabSheet(Owner);
  t->SetName(QString::fromLatin1(Name));
  t->SetCaption(RtlMsg(Caption));
  t->SetPageControl(Pages);
  return t;
}

void BindEdit(TCustomDBEditEh* Edit, TWinControl* Parent, const char* Name, TDataSource* Source, const char* Field) {
  Edit->SetName(QString::fromLatin1(Name));
  Edit->SetParent(Parent);
  Edit->SetDataSource(Source);
  Edit->SetDataField(QString::fromLatin1(Field));
}

void LabelEdit(TCustomDBEditEh* Edit, const char* Caption, TLabelPositionEh Position, int Spacing) {
  Edit->ControlLabel()->SetCaption(RtlMsg(Caption));
  // LabelFieldsByTheirEdits reads only a visible label, so this also lets the caption become the
  // field's display name.
  Edit->ControlLabel()->SetVisible(true);
  Edit->ControlLabelLocation()->SetPosition(Position);
  Edit->ControlLabelLocation()->SetSpacing(Spacing);
}

// The header's template of the same name casts to the base class to land here instead of calling
// itself.
void PlaceLabeledEdit(TCustomDBEditEh* Edit, TWinControl* Parent, const char* Name, TDataSource* Source,
                      const char* Field, const char* Caption, TLabelPositionEh Position, int Spacing) {
  BindEdit(Edit, Parent, Name, Source, Field);
  LabelEdit(Edit, Caption, Position, Spacing);
}
