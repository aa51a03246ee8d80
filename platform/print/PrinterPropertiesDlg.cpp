// The printer's own settings dialog: the paper source and duplex printing,
// returned in the print-driver numbering (Bin; Duplex 1 simplex, 2 long
// edge, 3 short edge), -1 for a setting left alone.

#include "platform/print/Printers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Label.h"

#include <QPrinterInfo>

// Shows a modal form with two drop-down lists, for the paper source and two-sided printing, and
// keeps what is picked in FBin and FDuplex. Init runs first because the lists and their preset
// entries come from the FBins, FDefBin and FDefDuplex it fills. SetPrintParams reads both fields
// for the job that follows, and EndDoc sets them back to -1.
void TfrxPrinter::PropertiesDlg() {
  Init();
  TForm form(nullptr);
  form.SetBorderStyle(bsDialog);
  form.SetPosition(poScreenCenter);
  form.Font()->SetName(QStringLiteral("Tahoma"));
  form.Font()->SetHeight(-11);
  form.SetClientSize(300, 118);
  form.SetCaption(FName + QStringLiteral(" - ") + frxPrinterTextOf("prProperties", "Properties"));

  auto label = [&form](int Y, const String& Caption) {
    auto* l = new TLabel(&form);
    l->SetParent(&form);
    l->SetLeft(12);
    l->SetTop(Y);
    l->SetCaption(Caption);
  };
  auto list = [&form](int Y) {
    auto* c = new TComboBox(&form);
    c->SetParent(&form);
    c->SetStyle(csDropDownList);
    c->SetBounds(110, Y, 178, 23);
    return c;
  };
  label(16, frxPrinterTextOf("prSource", "Paper source:"));
  TComboBox* bins = list(12);
  bins->Items()->Assign(FBins.get());
  // BinIndex gives -1 for a bin that is not listed; the first entry, "Default", is shown then.
  const int bin = BinIndex(FBin != -1 ? FBin : FDefBin);
  bins->SetItemIndex(bin < 0 ? 0 : bin);

  label(48, frxPrinterTextOf("prDuplex", "Two-sided:"));
  TComboBox* duplex = list(44);
  // Driver numbering of each entry.
  std::vector<int> codes{1};
  duplex->Items()->Add(frxPrinterTextOf("prSimplex", "One-sided"));
  QList<QPrinter::DuplexMode> modes;
  if (!IsPdf()) modes = QPrinterInfo::printerInfo(FName).supportedDuplexModes();
  if (modes.contains(QPrinter::DuplexLongSide)) {
    duplex->Items()->Add(frxPrinterTextOf("prLongEdge", "Long edge"));
    codes.push_back(2);
  }
  if (modes.contains(QPrinter::DuplexShortSide)) {
    duplex->Items()->Add(frxPrinterTextOf("prShortEdge", "Short edge"));
    codes.push_back(3);
  }
  const int current = FDuplex != -1 ? FDuplex : FDefDuplex;
  int at = 0;
  // Entry numbers are not driver codes: on a queue with only short-edge duplex, entry 1 has code
  // 3. A current code that is not offered leaves entry 0, one-sided.
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == current) at = int(i);
  duplex->SetItemIndex(at);

  auto button = [&form](int X, const String& Caption, int Result) {
    auto* b = new TButton(&form);
    b->SetParent(&form);
    b->SetBounds(X, 82, 75, 25);
    b->SetCaption(Caption);
    b->SetModalResult(Result);
    return b;
  };
  button(132, frxPrinterTextOf("1", "OK"), mrOk)->SetDefault(true);
  button(213, frxPrinterTextOf("2", "Cancel"), mrCancel)->SetCancel(true);

  if (form.ShowModal() != mrOk) {
    // Cancel also drops what an earlier dialog chose, so the next job follows the arguments of
    // SetPrintParams again.
    FBin = -1;
    FDuplex = -1;
    return;
  }
  FBin = BinNameToNumber(bins->Text());
  const int chosen = duplex->ItemIndex();
  FDuplex = chosen >= 0 && size_t(chosen) < codes.size() ? codes[size_t(chosen)] : -1;
}
