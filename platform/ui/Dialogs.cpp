// The dialog service and the real dialogs over Qt.
#include "platform/ui/Dialogs.h"

#include "platform/ui/Graphics.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// "Text (*.txt)|*.txt|All|*.*" -> Qt's "Text (*.txt);;All (*.*)".
QStringList QtFilters(const String& Filter) {
  // Parts are taken in pairs of name and masks, so an odd part left at the end is dropped. An
  // empty filter makes no pair and gives an empty list, on which FileDialog sets no filters at
  // all.
  QStringList out;
  const QStringList parts = Filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    // A list closed by ";" ("*.gif;*.png;") leaves no blank at its end.
    const QString masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // Qt reads the masks out of the parentheses. A name without them gets them added ("Pictures"
    // with "*.gif;*.png;" becomes "Pictures (*.gif *.png)"); a name that has them loses everything
    // from the first "(" on and gets the real masks instead.
    if (!name.contains(QLatin1Char('(')))
      name += QStringLiteral(" (%1)").arg(masks);
    else
      name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (%1)").arg(masks);
    out << name;
  }
  return out;
}

// The window manager writes a box's caption in its title bar, beside its
// icon and its buttons; a box no wider than a short text cuts the caption
// ("Подт…ение"). A spacer in the box's layout keeps it as wide as the whole
// caption needs there (the box works out its own width from its layout).
void KeepCaptionWhole(QMessageBox& Box) {
  // The window title must be set before this call, since the width is measured from it. A box
  // whose layout is not a grid stays as it is.
  auto* grid = qobject_cast<QGridLayout*>(Box.layout());
  if (!grid) return;
  QFont title = Box.font();
  title.setBold(true);
  const QFontMetrics fm(title);
  // The caption stands centred in the title bar, between the icon on one
  // side and the three buttons on the other: it gets twice the room that the
  // buttons leave, and the window manager's own font may run a little wider.
  const int buttons = 3 * fm.height() + 20;
  // With a font height of 20 the buttons take 80, so a caption 200 wide needs 200 * 11 / 10 + 160
  // = 380. The margins come off below because the layout adds them again around the spacer.
  const int needed = fm.horizontalAdvance(Box.windowTitle()) * 11 / 10 + 2 * buttons;
  const QMargins m = grid->contentsMargins();
  // The spacer takes a new row under the existing ones and spans the columns, so no single column
  // is stretched by it. The layout owns it from here on.
  grid->addItem(
      new QSpacerItem(std::max(0, needed - m.left() - m.right()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
      grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogService : public TDialogService {
 public:
  // Flags packs several choices: the low four bits pick the button set, the next four the icon,
  // and the MB_DEFBUTTON bits the default button. The buttons are custom ones, for which exec()
  // returns no useful code, so the answer comes from comparing the clicked button with the
  // recorded pairs.
  int MessageBox(const String& Text, const String& Caption, UINT Flags) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Caption);
    box.setText(Text);
    switch (Flags & 0xF0) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct B {
      const char16_t* Text;
      int Id;
      QMessageBox::ButtonRole Role;
    };
    std::vector<B> buttons;
    switch (Flags & 0xF) {
      case MB_OKCANCEL:
        buttons = {{u"ОК", IDOK, QMessageBox::AcceptRole}, {u"Отмена", IDCANCEL, QMessageBox::RejectRole}};
        break;
      case MB_ABORTRETRYIGNORE:
        buttons = {{u"Прервать", IDABORT, QMessageBox::RejectRole},
                   {u"Повтор", IDRETRY, QMessageBox::AcceptRole},
                   {u"Пропустить", IDIGNORE, QMessageBox::AcceptRole}};
        break;
      case MB_YESNOCANCEL:
        buttons = {{u"Да", IDYES, QMessageBox::YesRole},
                   {u"Нет", IDNO, QMessageBox::NoRole},
                   {u"Отмена", IDCANCEL, QMessageBox::RejectRole}};
        break;
      case MB_YESNO: buttons = {{u"Да", IDYES, QMessageBox::YesRole}, {u"Нет", IDNO, QMessageBox::NoRole}}; break;
      case MB_RETRYCANCEL:
        buttons = {{u"Повтор", IDRETRY, QMessageBox::AcceptRole}, {u"Отмена", IDCANCEL, QMessageBox::RejectRole}};
        break;
      // MB_OK lands here, as does a button set not listed above.
      default: buttons = {{u"ОК", IDOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> map;
    for (size_t i = 0; i < buttons.size(); ++i) {
      QPushButton* b = box.addButton(QString::fromUtf16(buttons[i].Text), buttons[i].Role);
      map.push_back({b, buttons[i].Id});
      // Counts from 0: MB_DEFBUTTON2 gives 1 and MB_DEFBUTTON3 gives 2. When the set has fewer
      // buttons nothing matches, and the choice of default is left to Qt.
      const size_t def = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
      if (i == def) box.setDefaultButton(b);
    }
    KeepCaptionWhole(box);
    box.exec();
    for (auto& m : map)
      if (box.clickedButton() == m.first) return m.second;
    return (Flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
  }

  int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(MsgDlgCaption(DlgType));
    box.setText(Msg);
    switch (DlgType) {
      case mtWarning: box.setIcon(QMessageBox::Warning); break;
      case mtError: box.setIcon(QMessageBox::Critical); break;
      case mtInformation: box.setIcon(QMessageBox::Information); break;
      case mtConfirmation: box.setIcon(QMessageBox::Question); break;
      default: break;
    }
    std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> map;
    // Walks the enum, so buttons are added in declaration order however the set was built. This
    // relies on mbYes staying the first value and mbClose the last.
    for (int b = mbYes; b <= mbClose; ++b) {
      const auto btn = TMsgDlgBtn(b);
      if (!Buttons.Contains(btn)) continue;
      QString text = MsgDlgButtonCaption(btn);
      QPushButton* pb =
          box.addButton(text, btn == mbCancel || btn == mbNo ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
      map.push_back({pb, btn});
      if (btn == DefaultButton) box.setDefaultButton(pb);
    }
    KeepCaptionWhole(box);
    box.exec();
    for (auto& m : map)
      if (box.clickedButton() == m.first) return MsgDlgButtonResult(m.second);
    // No recorded button was clicked: answer as Cancel if it was offered, else as No if that was
    // offered, else as Cancel again.
    return Buttons.Contains(mbCancel) ? mrCancelValue() : mrNoValue(Buttons);
  }

  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override {
    bool ok = false;
    const QString v =
        QInputDialog::getText(QApplication::activeWindow(), Caption, Prompt, QLineEdit::Normal, Value, &ok);
    // Value is both the starting text and the answer; a cancelled box leaves it untouched.
    if (ok) Value = v;
    return ok;
  }

  bool FileDialog(TFileDialogRequest& R) override {
    QFileDialog dlg(QApplication::activeWindow(), R.Title, R.InitialDir);
    dlg.setAcceptMode(R.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(R.Save                                   ? QFileDialog::AnyFile
                    : R.Options.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                             : QFileDialog::ExistingFile);
    const QStringList filters = QtFilters(R.Filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      // FilterIndex counts from 1 while the list counts from 0. An index outside the list selects
      // nothing and keeps Qt's own choice.
      if (R.FilterIndex >= 1 && R.FilterIndex <= filters.size()) dlg.selectNameFilter(filters[R.FilterIndex - 1]);
    }
    if (!R.DefaultExt.isEmpty()) dlg.setDefaultSuffix(R.DefaultExt);
    // Qt asks before overwriting unless told not to, so the missing option is what has to be
    // passed on.
    if (!R.Options.Contains(ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!R.FileName.isEmpty()) dlg.selectFile(R.FileName);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The request is written only after acceptance, so a cancelled dialog leaves the caller's
    // values alone.
    R.Files = dlg.selectedFiles();
    R.FileName = R.Files.isEmpty() ? String() : R.Files.first();
    // Back to counting from 1: the third filter is found at 2 and gives 3. With no match indexOf
    // gives -1, the sum is 0, and max raises it to 1.
    R.FilterIndex = std::max(1, int(filters.indexOf(dlg.selectedNameFilter())) + 1);
    return !R.FileName.isEmpty();
  }

 private:
  // These two repeat the values MsgDlgButtonResult holds for mbCancel and mbNo; change them
  // together.
  static int mrCancelValue() { return 2; }
  static int mrNoValue(TMsgDlgButtons B) { return B.Contains(mbNo) ? 7 : 2; }
};

// The one slot for the installed service, handed out by reference so that DialogService and
// SetDialogService work on the same pointer. As a local static it is ready on first use, even
// during start-up.
std::shared_ptr<TDialogService>& Current() {
  static std::shared_ptr<TDialogService> s;
  return s;
}

}  // namespace

std::shared_ptr<TDialogService> CreateQtDialogService() { return std::make_shared<QtDialogService>(); }

TDialogService& DialogService() {
  auto& s = Current();
  // An empty slot is filled on demand, which is how installing nullptr brings the real dialogs
  // back. The reference returned is good only while the service stays alive, so callers should not
  // keep it across SetDialogService.
  if (!s) s = CreateQtDialogService();
  return *s;
}

std::shared_ptr<TDialogService> SetDialogService(std::shared_ptr<TDialogService> Service) {
  // This copy keeps the old service alive for the caller to put back later. It is null if no
  // service was installed or used yet, and passing that null back is valid too.
  auto old = Current();
  Current() = std::move(Service);
  return old;
}

String MsgDlgCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    default: return QCoreApplication::applicationName();
  }
}

String MsgDlgButtonCaption(TMsgDlgBtn Button) {
  // Indexed by the enum value, so the order must follow TMsgDlgBtn exactly. "&" marks the
  // accelerator letter.
  static const char* const k[] = {"&Yes",    "&No",  "OK",         "Cancel",      "&Abort", "&Retry",
                                  "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",  "&Close"};
  return QString::fromLatin1(k[Button]);
}

int MsgDlgButtonResult(TMsgDlgBtn Button) {
  // Also in TMsgDlgBtn order: mbYes gives 6, mbOK gives 1, and mbHelp gives 0.
  static const int k[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0, 11};
  return k[Button];
}

// The owner is ignored; the Qt service takes the active window as parent.
int MessageBox(QWidget*, const String& Text, const String& Caption, UINT Flags) {
  return DialogService().MessageBox(Text, Caption, Flags);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  // The default is OK if offered, then Yes, then the first button in enum order: Abort, Retry and
  // Ignore give Abort.
  TMsgDlgBtn def = mbOK;
  if (Buttons.Contains(mbOK))
    def = mbOK;
  else if (Buttons.Contains(mbYes))
    def = mbYes;
  else
    for (int b = mbYes; b <= mbClose; ++b)
      if (Buttons.Contains(TMsgDlgBtn(b))) {
        def = TMsgDlgBtn(b);
        break;
      }
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, def);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int, TMsgDlgBtn DefaultButton) {
  return DialogService().MessageDlg(Msg, DlgType, Buttons, DefaultButton);
}

void ShowMessage(const String& Msg) { DialogService().MessageDlg(Msg, mtCustom, {mbOK}, mbOK); }

String InputBox(const String& Caption, const String& Prompt, const String& Default) {
  String v = Default;
  // InputQuery may have changed v before failing, so Default itself is returned.
  if (!DialogService().InputQuery(Caption, Prompt, v)) return Default;
  return v;
}

bool InputQuery(const String& Caption, const String& Prompt, String& Value) {
  return DialogService().InputQuery(Caption, Prompt, Value);
}

bool TOpenDialog::Execute() { return DoExecute(false); }

// Copies the properties into a request, lets the service answer, and copies the results back only
// on success, so a cancelled dialog keeps its earlier FileName, Files and FilterIndex.
bool TOpenDialog::DoExecute(bool Save) {
  TFileDialogRequest r;
  r.Save = Save;
  r.Title = FTitle;
  r.Filter = FFilter;
  r.FilterIndex = FFilterIndex;
  r.InitialDir = FInitialDir;
  r.FileName = FFileName;
  r.DefaultExt = FDefaultExt;
  r.Options = FOptions;
  if (!DialogService().FileDialog(r)) return false;
  FFileName = r.FileName;
  // A service may fill in FileName alone; Files then still holds that one name.
  FFiles = r.Files.isEmpty() ? QStringList{r.FileName} : r.Files;
  FFilterIndex = r.FilterIndex;
  return true;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // Set during construction, so the owner of the dialog can still replace the filter afterwards.
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

RTL_CLASS_IMPL(TOpenDialog)
RTL_CLASS_IMPL(TSaveDialog)
RTL_CLASS_IMPL(TOpenPictureDialog)
RTL_CLASS_IMPL(TSavePictureDialog)
