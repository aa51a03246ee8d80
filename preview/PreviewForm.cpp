/*
 * Builds the preview window and keeps its tool bar, menus and status bar in step with the
 * TfrxPreview control, which does the printing, paging, zooming and exporting. The constructor
 * makes the controls once; Init then applies one report's options and may run again when the
 * window is reused, so the control needs its report before Init. Buttons, menu items and keys end
 * in calls on FPreview, and news comes back through OnPageChanged and BuildStopped.
 * FPreview->Running() decides what is allowed: during a build the document commands are disabled,
 * the close button cancels and CloseQuery refuses.
 */
#include "preview/PreviewForm.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/SpeedButton.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/FlatComboBox.h"
#include "preview/Preview.h"
#include "preview/TBPanel.h"
#include "preview/Workspace.h"
#include "report/Bands.h"
#include "report/Registries.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QWidget>

namespace {

// Posted by the zoom box: shows the zoom that resulted.
constexpr UINT WM_UPDATEZOOM = WM_USER + 1;

String ResText(const char* Key) { return frxResources()->Get(QLatin1StringView(Key)); }

// The zoom keys: Ctrl with + or - (either row of keys), and + or - of the
// numeric pad alone. +1 zooms in, -1 out, 0 is another key.
int PreviewZoomKey(Word Key, TShiftState Shift) {
  // The product of two sets is their intersection, so bare means that none of Ctrl, Alt and Shift
  // is held, whatever else Shift contains, such as a mouse button.
  const bool ctrl = Shift.Contains(ssCtrl), bare = (Shift * TShiftState{ssCtrl, ssAlt, ssShift}).Empty();
  // Alt rules out Ctrl as well: Windows reports AltGr as Ctrl+Alt, and a character typed with it
  // must not zoom.
  if (Shift.Contains(ssAlt)) return 0;
  // Shift does not matter once Ctrl is held, so Ctrl+Shift with the plus key also zooms in. The
  // main row's key without Ctrl gives 0.
  if ((ctrl && Key == VK_OEM_PLUS) || ((ctrl || bare) && Key == VK_ADD)) return 1;
  if ((ctrl && Key == VK_OEM_MINUS) || ((ctrl || bare) && Key == VK_SUBTRACT)) return -1;
  return 0;
}

}  // namespace

// Buttons are created in the order in which they stand on the bar, and MirrorToolBar depends on
// that order and on the places of the separators. The handlers capture this and read FPreview only
// when they run, so they can be set before the control is created near the end.
TfrxPreviewForm::TfrxPreviewForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(frxGet(100));
  SetClientSize(803, 584);
  SetPosition(poScreenCenter);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetKeyPreview(true);
  SetShowHint(true);

  FImages = frxCreatePreviewImages(this);
  FToolBar = new TToolBar(this);
  FToolBar->SetParent(this);
  FToolBar->SetAlign(alTop);
  FToolBar->SetBorderWidth(2);
  FToolBar->SetImages(FImages);
  FToolBar->SetButtonHeight(23);
  FToolBar->SetFlat(true);
  // The bar is a stop of the Tab order: Left and Right go along its
  // buttons, Space and Enter press the one it stands on.
  FToolBar->SetTabStop(true);

  FPrintB = AddButton(frxpiPrint, 101, 102, [this] {
    FPreview->Print();
    SetEnabled(true);
  });
  FOpenB = AddButton(frxpiOpen, 103, 104, [this] {
    FPreview->LoadFromFile();
    const String name = Report() ? Report()->ReportOptions()->Name() : String();
    SetCaption(name.isEmpty() ? frxGet(100) : name);
  });
  FSaveB = AddButton(frxpiSave, 105, 106, [this] { FPreview->SaveToFile(); });
  // There is no click handler because the button's work is its drop-down menu, FExportPopup, which
  // Init fills.
  FExportB = AddButton(frxpiExport, 107, 108, nullptr);
  FExportPopup = new TPopupMenu(this);
  FExportB->SetDropdownMenu(FExportPopup);
  FPdfB = AddButton(frxpiPDF, 0, 151, [this] {
    if (FPDFExport) FPreview->Export(FPDFExport);
  });
  // Stays hidden until Init finds the PDF filter and the report's options include pbExportQuick.
  FPdfB->SetVisible(false);
  FEmailB = AddButton(frxpiEmail, 0, 152, [this] {
    if (FEmailExport) FPreview->Export(FEmailExport);
  });
  FEmailB->SetVisible(false);
  FFindB = AddButton(frxpiFind, 109, 110, [this] { FPreview->Find(); });
  FSep1 = AddSeparator();
  // Zoom is a factor, not a percentage: one step from 1.0 gives 1.25, which UpdateZoom shows as
  // 125%.
  FZoomPlusB = AddButton(frxpiZoomIn, 124, 125, [this] { FPreview->SetZoom(FPreview->Zoom() + 0.25); });
  FSep3 = AddPanel(56);
  FZoomCB = new TfrxComboBox(FSep3);
  FZoomCB->SetParent(FSep3);
  FZoomCB->SetAlign(alNone);
  FZoomCB->SetBounds(4, 2, 49, 19);
  FZoomCB->SetListWidth(100);
  FZoomCB->SetHint(frxGet(119));
  FZoomCB->SetDropDownCount(8);
  // ZoomCBClick knows the two entries after these by position: the six percentages take 0 to 5,
  // page width is 6 and whole page is 7. Adding or removing an entry here shifts those numbers.
  for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"}) FZoomCB->Items()->Add(QLatin1StringView(item));
  FZoomCB->Items()->Add(ResText("zmPageWidth"));
  FZoomCB->Items()->Add(ResText("zmWholePage"));
  FZoomCB->SetText(QStringLiteral("100%"));
  FZoomCB->OnSelect = [this](TObject*) { ZoomCBClick(); };
  FZoomMinusB = AddButton(frxpiZoomOut, 126, 127, [this] { FPreview->SetZoom(FPreview->Zoom() - 0.25); });
  FFullScreenBtn = AddButton(frxpiFullScreen, 0, 150, [this] { SwitchToFullScreen(); });
  FSep2 = AddSeparator();
  FOutlineB = AddButton(frxpiOutline, 128, 129, [this] { FPreview->SetOutlineVisible(FOutlineB->Down()); });
  FThumbB = AddButton(frxpiThumbnails, 130, 131, [this] { FPreview->SetThumbnailVisible(FThumbB->Down()); });
  // Grouping makes the two buttons exclude each other, and AllowAllUp lets the pressed one be
  // released, so there can be one side panel or none.
  for (TToolButton* b : {FOutlineB, FThumbB}) {
    b->SetStyle(tbsCheck);
    b->SetGrouped(true);
    b->SetAllowAllUp(true);
  }
  FPageSettingsB = AddButton(frxpiPageSettings, 120, 121, [this] { FPreview->PageSetupDlg(); });
  FDesignerB = AddButton(frxpiEdit, 132, 133, [this] { FPreview->Edit(); });
  FHiddenMenu = new TPopupMenu(this);
  auto* showTemplate = new TMenuItem(FHiddenMenu);
  showTemplate->SetCaption(QStringLiteral("Show template"));
  showTemplate->OnClick = [this](TObject*) { FPreview->EditTemplate(); };
  FHiddenMenu->Items()->Add(showTemplate);
  FDesignerB->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbRight) return;
    // Popup takes screen coordinates, so the button's top left corner is converted first.
    const TPoint p = FDesignerB->ClientToScreen(TPoint(0, 0));
    FHiddenMenu->Popup(p.X, p.Y);
  };
  FSep5 = AddSeparator();
  FFirstB = AddButton(frxpiFirst, 134, 135, [this] { FPreview->First(); });
  FPriorB = AddButton(frxpiPrior, 136, 137, [this] { FPreview->Prior(); });
  FSep4 = AddPanel(47);
  FPageE = new TEdit(FSep4);
  FPageE->SetParent(FSep4);
  FPageE->SetAlign(alNone);
  FPageE->SetBounds(4, 4, 37, 15);
  FPageE->SetBorderStyle(bsNone);
  FPageE->SetHint(frxGet(142));
  FPageE->SetText(QStringLiteral("1"));
  FPageE->OnKeyPress = [](TObject*, QChar& Key) {
    // The page number takes digits alone, as a number box of the desktop.
    if (Key.unicode() >= 32 && Key.unicode() != 127 && !Key.isDigit()) {
      // A null character drops the key. Control codes below 32 never get here, so Backspace still
      // works.
      Key = QChar();
      MessageBeep(0);
    }
  };
  FNextB = AddButton(frxpiNext, 138, 139, [this] { FPreview->Next(); });
  FLastB = AddButton(frxpiLast, 140, 141, [this] { FPreview->Last(); });
  FfrTBPanel1 = AddPanel(35);
  FCancelB = new TSpeedButton(FToolBar);
  FCancelB->SetParent(FToolBar);
  FCancelB->SetBounds(0, 0, 68, 23);
  FCancelB->SetFlat(true);
  FCancelB->SetCaption(ResText("clClose"));
  FCancelB->OnClick = [this](TObject*) { CancelBClick(); };

  FStatusBar = new TStatusBar(this);
  FStatusBar->SetParent(this);
  for (int width : {200, 50, 50}) FStatusBar->AddPanel().Width = width;
  FStatusBar->SetSimplePanel(false);

  FRightMenu = new TPopupMenu(this);
  FRightMenu->SetImages(FImages);
  FCollapseMI = new TMenuItem(FRightMenu);
  FCollapseMI->SetCaption(frxGet(601));
  FCollapseMI->SetImageIndex(frxpiCollapseAll);
  FCollapseMI->OnClick = [this](TObject*) { CollapseAllClick(); };
  FExpandMI = new TMenuItem(FRightMenu);
  FExpandMI->SetCaption(frxGet(600));
  FExpandMI->SetImageIndex(frxpiExpandAll);
  FExpandMI->OnClick = [this](TObject*) { ExpandAllClick(); };
  FN1 = new TMenuItem(FRightMenu);
  FN1->SetCaption(QStringLiteral("-"));
  // MirrorToolBar keeps the first three items of this menu and deletes the rest, so these must
  // stay first and their number must match the 3 used there.
  for (TMenuItem* item : {FCollapseMI, FExpandMI, FN1}) FRightMenu->Items()->Add(item);

  FPreview = new TfrxPreview(this);
  FPreview->SetParent(this);
  FPreview->SetAlign(alClient);
  FPreview->SetBorderStyle(bsNone);
  FPreview->OnPageChanged = [this](TfrxPreview* Sender, int PageNo) { OnPageChanged(Sender, PageNo); };
  FPreview->OnDblClick = [this](TObject*) {
    if (FFullScreen) SwitchToFullScreen();
  };
  SetActiveControl(FPreview);

  if (Screen && Screen->PixelsPerInch() > 96) FStatusBar->SetHeight(24);
  FToolBar->ArrangeButtons();
}

// Destroying runs here while this class's own members still exist; by the time the base destructor
// runs, FMirrored is already gone.
TfrxPreviewForm::~TfrxPreviewForm() { Destroying(); }

// Caption and Hint are resource numbers for frxGet. A Caption of 0 leaves the button with an image
// and a hint only, and a null Click leaves OnClick unset.
TToolButton* TfrxPreviewForm::AddButton(int ImageIndex, int Caption, int Hint, std::function<void()> Click) {
  auto* b = new TToolButton(FToolBar);
  b->SetParent(FToolBar);
  b->SetImageIndex(ImageIndex);
  if (Caption) b->SetCaption(frxGet(Caption));
  b->SetHint(frxGet(Hint));
  if (Click) b->OnClick = [Click](TObject*) { Click(); };
  return b;
}

TToolButton* TfrxPreviewForm::AddSeparator() {
  auto* b = new TToolButton(FToolBar);
  b->SetParent(FToolBar);
  b->SetStyle(tbsSeparator);
  b->SetWidth(8);
  return b;
}

TfrxTBPanel* TfrxPreviewForm::AddPanel(int Width) {
  auto* p = new TfrxTBPanel(FToolBar);
  p->SetParent(FToolBar);
  p->SetAlign(alNone);
  p->SetWidth(Width);
  p->SetHeight(23);
  p->SetParentBackground(false);
  return p;
}

// Null while the control does not exist yet or has no report, so callers have to test the result.
TfrxReport* TfrxPreviewForm::Report() const { return FPreview ? FPreview->Report() : nullptr; }

TfrxCustomPreview* TfrxPreviewForm::PreviewControl() { return FPreview; }

void TfrxPreviewForm::CreateWndDone() {
  TForm::CreateWndDone();
  // The form's own background fill covers its client area: the window
  // system's fill before it would draw the same pixels once more (and be
  // the first to write the new window's memory, before it is mapped).
  Handle()->setAttribute(Qt::WA_NoSystemBackground);
}

void TfrxPreviewForm::ShowModeless() {
  // DoClose reads this flag and asks for caFree, so the window deletes itself on closing. Only a
  // window made with new may be shown this way.
  SetFreeOnClose(true);
  Show();
}

// ---- set-up -----------------------------------------------------------------------------

void TfrxPreviewForm::Init() {
  // A window the report kept from its last preview starts as a new one:
  // its own caption, nothing in the status bar, the first page, the pages
  // with the focus.
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  SetCaption(frxGet(100));
  for (int i = 0; i < FStatusBar->PanelCount(); ++i) FStatusBar->SetPanelText(i, String());
  FPageE->SetText(QStringLiteral("1"));
  FCancelB->SetCaption(ResText("clClose"));
  SetActiveControl(FPreview);
  FPreview->Init();
  // Without a report there are no options to apply, so the buttons keep their visibility and only
  // their enabled state is refreshed.
  TfrxReport* report = Report();
  if (!report) {
    UpdateControls();
    return;
  }
  TfrxPreviewOptions* o = report->PreviewOptions();
  if (o->Maximized()) SetWindowState(wsMaximized);
  FPreview->SetZoom(o->Zoom());
  FPreview->SetZoomMode(o->ZoomMode());
  FDesignerB->SetEnabled(o->AllowEdit());
  FPreview->Workspace()->SetRTLLanguage(o->RTLPreview());

  const TfrxPreviewButtons buttons = o->Buttons();
  FPrintB->SetVisible(buttons.Contains(pbPrint));
  FOpenB->SetVisible(buttons.Contains(pbLoad));
  FSaveB->SetVisible(buttons.Contains(pbSave));
  FExportB->SetVisible(buttons.Contains(pbExport));
  FFindB->SetVisible(buttons.Contains(pbFind));
  const bool zoom = buttons.Contains(pbZoom);
  FZoomPlusB->SetVisible(zoom);
  FZoomMinusB->SetVisible(zoom);
  FSep3->SetVisible(zoom);
  // Full screen counts as part of the zoom group: it needs pbZoom, and pbNoFullScreen can still
  // take it away.
  FFullScreenBtn->SetVisible(zoom && !buttons.Contains(pbNoFullScreen));
  FSep1->SetVisible(zoom);
  FOutlineB->SetVisible(buttons.Contains(pbOutline));
  FThumbB->SetVisible(buttons.Contains(pbOutline));
  FPageSettingsB->SetVisible(buttons.Contains(pbPageSetup));
  FDesignerB->SetVisible(buttons.Contains(pbEdit));
  FSep2->SetVisible(FPageSettingsB->Visible() || FDesignerB->Visible());
  const bool navigator = buttons.Contains(pbNavigator);
  for (TControl* c : std::initializer_list<TControl*>{FFirstB, FPriorB, FNextB, FLastB, FSep4, FSep5})
    c->SetVisible(navigator);
  FCancelB->SetVisible(!buttons.Contains(pbNoClose));
  FToolBar->SetShowCaptions(o->ShowCaptions());

  // Export filters: every registered one but the dot-matrix export (none
  // is registered in this system, so the export buttons stay hidden).
  FExportPopup->Items()->Clear();
  // These pointers are borrowed from the registered filters and looked up again on each Init, so a
  // reused window does not hold on to those of its last run.
  FPDFExport = nullptr;
  FEmailExport = nullptr;
  TfrxExportFilterCollection* filters = frxExportFilters();
  for (int i = 0; i < filters->Count(); ++i) {
    auto* filter = dynamic_cast<TfrxCustomExportFilter*>(filters->GetExportFilterItem(i)->Filter);
    if (!filter) continue;
    auto* item = new TMenuItem(FExportPopup);
    item->SetCaption(filter->GetDescription() + QStringLiteral("..."));
    // The position in the menu can differ from the one in the collection, since entries that are
    // not a TfrxCustomExportFilter are skipped: if entry 0 is skipped, the first item carries 1.
    // ExportClick needs the collection's index.
    item->SetTag(i);
    item->OnClick = [this, i](TObject*) { ExportClick(i); };
    FExportPopup->Items()->Add(item);
    if (filter->ClassName() == QLatin1String("TfrxPDFExport")) {
      FPDFExport = filter;
      FPdfB->SetVisible(buttons.Contains(pbExportQuick));
    }
    if (!buttons.Contains(pbNoEmail) && filter->ClassName() == QLatin1String("TfrxMailExport")) {
      FEmailExport = filter;
      FEmailB->SetVisible(buttons.Contains(pbExportQuick));
    }
  }
  // With no filter the button would open an empty menu, so it is hidden even when the options
  // include pbExport.
  if (FExportPopup->Items()->Count() == 0) FExportB->SetVisible(false);
  if (buttons.Contains(pbNoEmail)) FEmailB->SetVisible(false);

  if (!report->ReportOptions()->Name().isEmpty()) SetCaption(report->ReportOptions()->Name());
  // This has to wait until the buttons' visibility and the export menu are settled, because both
  // are copied. UpdateControls comes later still, as it sets the enabled state of the new menu
  // items through FMirrored.
  MirrorToolBar();
  // A second flip would turn the layout back to left to right, so FFlipped limits it to one per
  // window.
  if (UseRightToLeftAlignment() && !FFlipped) {
    FlipChildren(true);
    FFlipped = true;
  }
  FToolBar->ArrangeButtons();
  UpdateControls();
  SetPopupMenu(FRightMenu);
}

TShortCut TfrxPreviewForm::MirroredShortCut(TToolButton* Button) const {
  // The window's keys of the commands, shown beside them in the menu and
  // taken from anywhere in the window while the command is there. (The
  // export menu's own key, Ctrl+E, is the window's: the item that mirrors
  // it opens its sub-menu.)
  const std::pair<TToolButton*, const char*> keys[] = {
      {FPrintB, "Ctrl+P"},     {FOpenB, "Ctrl+O"}, {FSaveB, "Ctrl+S"},
      {FPdfB, "Ctrl+Shift+E"}, {FFindB, "Ctrl+F"}, {FFullScreenBtn, "F11"},
  };
  for (const auto& [button, key] : keys)
    if (button == Button) return TextToShortCut(QLatin1StringView(key));
  return 0;
}

void TfrxPreviewForm::MirrorToolBar() {
  // Drop an earlier copy, keep the drill-down items.
  while (FRightMenu->Items()->Count() > 3) FRightMenu->Items()->Delete(3);
  // The map still points to the items just deleted, so it is emptied before SetButtonEnabled can
  // look a button up again.
  FMirrored.clear();
  int separators = 0;
  for (int i = 0; i < FToolBar->ButtonCount(); ++i) {
    TToolButton* b = FToolBar->Buttons(i);
    if (b->Style() == tbsSeparator) {
      // The first separator, FSep1, becomes a line in the menu and the second, FSep2, ends the
      // copy. The menu thus holds the commands from print to find, then zoom and full screen.
      if (++separators == 2) break;
      auto* line = new TMenuItem(FRightMenu);
      line->SetCaption(QStringLiteral("-"));
      FRightMenu->Items()->Add(line);
      continue;
    }
    // The hint becomes the caption of the item, so a button without one has nothing to show and is
    // skipped.
    if (!b->Visible() || b->Style() == tbsCheck || b->Hint().isEmpty()) continue;
    auto* item = new TMenuItem(FRightMenu);
    item->SetCaption(b->Hint());
    item->SetImageIndex(b->ImageIndex());
    item->SetShortCut(MirroredShortCut(b));
    item->OnClick = [b](TObject*) { b->Click(); };
    if (TPopupMenu* menu = b->DropdownMenu()) {
      for (int k = 0; k < menu->Items()->Count(); ++k) {
        TMenuItem* src = menu->Items()->Items(k);
        auto* sub = new TMenuItem(FRightMenu);
        sub->SetCaption(src->Caption());
        sub->SetTag(src->Tag());
        // The copied handler carries its captured filter index with it. The sub-menu is a
        // snapshot, so a later change to FExportPopup shows here only after another MirrorToolBar.
        sub->OnClick = src->OnClick;
        item->Add(sub);
      }
    }
    FRightMenu->Items()->Add(item);
    FMirrored[b] = item;
  }
}

// ---- state ---------------------------------------------------------------------------

bool TfrxPreviewForm::HasDrillDown() const {
  TfrxReport* report = Report();
  if (!report) return false;
  TList* all = report->AllObjects();
  // The list holds untyped pointers, so each one is cast to TfrxComponent first; dynamic_cast
  // cannot start from void*.
  for (int i = 0; i < all->Count(); ++i)
    if (auto* h = dynamic_cast<TfrxGroupHeader*>(static_cast<TfrxComponent*>(all->Items(i))); h && h->DrillDown())
      return true;
  return false;
}

void TfrxPreviewForm::SetButtonEnabled(TToolButton* Button, bool Value) {
  Button->SetEnabled(Value);
  if (Value) Button->SetDown(false);
  // Hidden buttons and those after the second separator have no menu item. Using find leaves them
  // out, where the map's [] would insert a null entry.
  if (auto it = FMirrored.find(Button); it != FMirrored.end()) it->second->SetEnabled(Value);
}

void TfrxPreviewForm::UpdateControls() {
  const bool running = FPreview->Running();
  const bool pages = !running && FPreview->PageCount() > 0;
  for (TToolButton* b : {FPrintB, FOpenB, FSaveB, FExportB, FPdfB, FEmailB, FFindB, FPageSettingsB})
    SetButtonEnabled(b, pages);
  // Editing needs no finished pages, only that no build is running and that the report, if there
  // is one, allows it.
  SetButtonEnabled(FDesignerB, !running && (!Report() || Report()->PreviewOptions()->AllowEdit()));
  const bool drill = !running && HasDrillDown();
  for (TMenuItem* item : {FExpandMI, FCollapseMI, FN1}) item->SetVisible(drill);
}

void TfrxPreviewForm::UpdateZoom() {
  // Rounding before the cast matters: 0.29 * 100 comes out just below 29 in binary, and the cast
  // alone would show 28%.
  FZoomCB->SetText(IntToStr(int(Round(FPreview->Zoom() * 100))) + QStringLiteral("%"));
}

void TfrxPreviewForm::SetOutlineDown(bool Value) { FOutlineB->SetDown(Value); }

void TfrxPreviewForm::SetThumbnailDown(bool Value) { FThumbB->SetDown(Value); }

void TfrxPreviewForm::SetCloseCaption(const String& Value) { FCancelB->SetCaption(Value); }

void TfrxPreviewForm::BuildStopped(bool Terminated) {
  FCancelB->SetCaption(ResText("clClose"));
  // A build stopped by the user left an incomplete report: the status bar
  // says so until the next message.
  FStatusBar->SetPanelText(1, Terminated ? ResText("clBuildStopped") : String());
  UpdateControls();
}

void TfrxPreviewForm::OnPageChanged(TfrxPreview* Sender, int PageNo) {
  TfrxCustomPreviewPages* pages = Sender->PreviewPages();
  TfrxCustomEngine* engine = Report() ? Report()->Engine() : nullptr;
  // Until the final pass the total is not settled, so a running build shows the number of pages
  // made so far instead of "page N of M".
  if (pages && engine && !engine->FinalPass() && Sender->Running())
    FStatusBar->SetPanelText(0, ResText("clFirstPass") + QStringLiteral(" ") + IntToStr(pages->GetCount()));
  else
    FStatusBar->SetPanelText(0, Format(ResText("clPageOf"), {PageNo, Sender->PageCount()}));
  FPageE->SetText(IntToStr(PageNo));
}

void TfrxPreviewForm::SetMessageText(const String& Value, bool IsHint) {
  // A message is always written to panel 1, even an empty one. An empty hint is skipped when panel
  // 2 is already empty, so that nothing is set for no change.
  if (!IsHint)
    FStatusBar->SetPanelText(1, Value);
  else if (!(Value.isEmpty() && FStatusBar->Panels(2).Text.isEmpty()))
    FStatusBar->SetPanelText(2, Value);
  // Handling the waiting events lets the text appear in the middle of a long build. It also means
  // that other handlers, such as a click on the cancel button, can run before this call returns.
  Application->ProcessMessages();
}

// ---- commands -----------------------------------------------------------------------------

void TfrxPreviewForm::ZoomCBClick() {
  FPreview->SetFocus();
  // Typed text that matches no entry gives -1 and is read as a percentage, just as entries 0 to 5
  // are.
  const int index = FZoomCB->Items()->IndexOf(FZoomCB->Text());
  if (index == 6) {
    FPreview->SetZoomMode(zmPageWidth);
  } else if (index == 7) {
    FPreview->SetZoomMode(zmWholePage);
  } else {
    String s = FZoomCB->Text();
    if (const auto at = s.indexOf(QLatin1Char('%')); at >= 0) s[at] = QLatin1Char(' ');
    s.remove(QLatin1Char(' '));
    // "75%" has become "75 " and then "75" by now, which sets the zoom to 0.75. A text of only
    // blanks and a percent sign ends up empty and leaves the zoom alone.
    if (!s.isEmpty()) FPreview->SetZoom(frxStrToFloat(s) / 100);
  }
  // Posting delays the update until the box has finished its own selection event. After a choice
  // such as page width, the box then shows the resulting percentage instead of the entry's name.
  PostMessage(Handle(), WM_UPDATEZOOM);
}

void TfrxPreviewForm::PageEClick() {
  FPreview->SetPageNo(StrToInt(FPageE->Text()));
  FPreview->SetFocus();
}

void TfrxPreviewForm::CancelBClick() {
  // During a build the button and Escape only cancel it; CloseQuery would refuse to close at that
  // point, so closing takes another press after the build has ended.
  if (FPreview->Running())
    FPreview->Cancel();
  else
    Close();
}

void TfrxPreviewForm::ExportClick(int Index) {
  TfrxExportFilterCollection* filters = frxExportFilters();
  // The index was captured when Init filled the menu, so it is checked against the collection as
  // it stands now.
  if (Index < 0 || Index >= filters->Count()) return;
  if (auto* filter = dynamic_cast<TfrxCustomExportFilter*>(filters->GetExportFilterItem(Index)->Filter))
    FPreview->Export(filter);
  SetEnabled(true);
}

void TfrxPreviewForm::DrillDownAll(bool Expand) {
  TfrxReport* report = Report();
  if (!report) return;
  FPreview->Lock();
  TList* all = report->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* h = dynamic_cast<TfrxGroupHeader*>(static_cast<TfrxComponent*>(all->Items(i))); h && h->DrillDown())
      h->SetExpandDrillDown(Expand);
  // The headers already have their new flag, and the recorded drill state is emptied too before
  // the refresh, so that the report is shown again with both changes in place.
  report->DrillState()->Clear();
  FPreview->RefreshReport();
}

void TfrxPreviewForm::CollapseAllClick() {
  DrillDownAll(false);
  // A collapsed report can have fewer pages than before, so the view goes back to the top of page
  // 1.
  FPreview->SetPosition(1, 0);
}

void TfrxPreviewForm::ExpandAllClick() { DrillDownAll(true); }

void TfrxPreviewForm::SwitchToFullScreen() {
  if (!FFullScreen) {
    FStatusBar->Hide();
    FToolBar->Hide();
    // Both values are saved before either is changed. The other branch puts the style back before
    // the state and then shows the bars again.
    FOldBS = BorderStyle();
    FOldState = WindowState();
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    FFullScreen = true;
  } else {
    SetBorderStyle(FOldBS);
    SetWindowState(FOldState);
    FToolBar->Show();
    FStatusBar->Show();
    FFullScreen = false;
  }
}

// ---- window events --------------------------------------------------------------------

void TfrxPreviewForm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    CancelBClick();
    // Zero marks the key as used up, so it has no further effect in the control with the focus.
    Key = 0;
  } else if (Key == VK_F11) {
    SwitchToFullScreen();
  } else if (Key == VK_F1) {
    frxResources()->Help(this);
  } else if (Key == 'E' && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    // The export menu drops down below its button, as a click opens it.
    if (FExportB->Visible() && FExportB->Enabled()) FExportB->CheckMenuDropdown();
    Key = 0;
  } else if (const int zoom = PreviewZoomKey(Key, Shift)) {
    // A text box of the bar keeps the bare keys of the numeric pad.
    const bool typing = ActiveControl() == FZoomCB || ActiveControl() == FPageE;
    // Key is left as it is on this return, so the plus or minus still reaches the text box. With
    // Ctrl held the key zooms even while the user is typing.
    if (typing && !Shift.Contains(ssCtrl)) return;
    TToolButton* b = zoom > 0 ? FZoomPlusB : FZoomMinusB;
    // Init hides both zoom buttons when the report's options lack pbZoom, and the keys are then
    // without effect too.
    if (!b->Visible()) return;
    b->Click();
    Key = 0;
  }
}

void TfrxPreviewForm::KeyPress(QChar& Key) {
  TForm::KeyPress(Key);
  // The form sees keys before the focused control because the constructor sets KeyPreview. Enter
  // in the zoom or page box applies its text, and clearing Key keeps the box from handling Enter
  // itself.
  if (Key != QLatin1Char('\r')) return;
  if (ActiveControl() == FZoomCB) {
    Key = QChar();
    ZoomCBClick();
  } else if (ActiveControl() == FPageE) {
    Key = QChar();
    PageEClick();
  }
}

bool TfrxPreviewForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The base class gets the wheel first. If it does not use it, the pages scroll whichever control
  // has the focus, with Ctrl passed on as a flag, and the result is true in both cases.
  if (TForm::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  FPreview->MouseWheelScroll(WheelDelta, false, Shift.Contains(ssCtrl));
  return true;
}

void TfrxPreviewForm::Resize() {
  TForm::Resize();
  // SetClientSize in the constructor can already cause a resize, at a time when the status bar or
  // its three panels do not exist yet.
  if (!FStatusBar || FStatusBar->PanelCount() < 3) return;
  // The first panel keeps its width and the other two share the rest: with a client width of 803
  // and a first panel of 200, half of 603 is 301.5, so each gets 302.
  const int rest = int(Round((ClientWidth() - FStatusBar->Panels(0).Width) / 2.0));
  FStatusBar->Panels(1).Width = rest;
  FStatusBar->Panels(2).Width = rest;
  FStatusBar->Invalidate();
}

bool TfrxPreviewForm::CloseQuery() {
  // Not while the pages are built, nor while the build waits for its data.
  return TForm::CloseQuery() && !FPreview->Running() && !(Report() && Report()->WaitingForData());
}

void TfrxPreviewForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  // The base call comes first, so FreeOnClose has the last word over an action chosen there.
  if (FFreeOnClose) Action = caFree;
  if (TfrxReport* report = Report(); report && report->OnClosePreview) report->OnClosePreview(report);
}

void TfrxPreviewForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_UPDATEZOOM) {
    // The message posted by ZoomCBClick ends here and is not passed on to the base class.
    UpdateZoom();
    return;
  }
  TForm::Dispatch(Message);
}

RTL_CLASS_IMPL(TfrxPreviewForm)
