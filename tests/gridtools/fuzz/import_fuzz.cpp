// The grid import's three readers on mutated copies of what Ctrl+C puts on
// the clipboard from a grid of the demo's order columns (the interchange
// format, UTF-16 text and 8-bit text, of all records, a rectangle and the
// current cell) and on hostile payloads, each pasted into an in-memory grid
// at a random cell. Every payload is pasted, or refused with the format
// error; a refused payload leaves the dataset exactly as it was, and no
// paste leaves a record in editing. The value-error question is answered
// Yes, No or All at random.
//
//   gridtools_import_fuzz [INPUTS] [SEED]

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhVCLDBIF.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QApplication>

#include <cstring>
#include <stdexcept>

namespace {

// Bytes the mutations can mix in: the tab, CR and LF that the text readers split on, and low
// values such as 3, 5 and 7 that mark value types in the interchange format. A zero byte cannot be
// listed, since it would end the C string.
const char* kSpecial = "\t\r\n\x01\x02\x03\x04\x05\x06\x07\xFF\x7F\"";

// Answers the value-error question at random.
class RandomAnswers : public TDialogService {
 public:
  explicit RandomAnswers(std::mt19937& Rng) : FRng(Rng) {}
  int MessageBox(const String&, const String&, UINT) override { return IDOK; }
  int MessageDlg(const String&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) override {
    const int answers[] = {mrYes, mrNo, mrAll};
    return answers[FRng() % 3];
  }
  bool InputQuery(const String&, const String&, String&) override { return false; }
  bool FileDialog(TFileDialogRequest&) override { return false; }

 private:
  // Shared with the fuzzer, so the answers come from the same seeded sequence as the payloads. The
  // fuzzer must outlive this service.
  std::mt19937& FRng;
};

QByteArray Bytes(TMemoryStream& S) { return QByteArray(static_cast<const char*>(S.Memory()), int(S.Size())); }

// Every value of every record, for the unchanged check.
QStringList Snapshot(TDataSet& D) {
  QStringList all;
  // The walk below moves the current record, so the place is kept and restored; otherwise the
  // snapshot taken before a paste would change the cell it goes to.
  const TBookmark at = D.Bookmark();
  D.First();
  while (!D.Eof()) {
    for (int i = 0; i < D.FieldCount(); ++i) {
      TField* f = D.Fields().Fields(i);
      // Null gets a text of its own because AsString alone would not tell it from an empty string.
      all << (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
    }
    D.Next();
  }
  D.GotoBookmark(at);
  return all;
}

// Copied bytes together with the reader class that matches the writer they came from.
struct TPayload {
  TClass Reader;
  QByteArray Bytes;
};

int Run(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261213u);
  auto answers = std::make_shared<RandomAnswers>(f.Rng());
  SetDialogService(answers);

  // The demo's order columns over an in-memory dataset.
  TTestDataSet data;
  data.AddFieldDef("id", ftInteger)
      .AddFieldDef("client", ftWideString, 40)
      .AddFieldDef("device", ftString, 30)
      .AddFieldDef("price", ftFloat)
      .AddFieldDef("intake", ftDateTime)
      .AddFieldDef("status", ftWideString, 10)
      .AddFieldDef("warranty", ftBoolean)
      .AddFieldDef("serial", ftLargeint);
  // Record 2, for example, has price 301.0, intake 46002.0, status "2", warranty true and serial
  // 20000000000. Even the first serial, 10000000000, does not fit in 32 bits.
  for (int i = 1; i <= 12; ++i)
    data.AddRecord({i, QString::fromUtf8("Клиент %1").arg(i), QStringLiteral("Phone %1").arg(i), i * 150.5, 46000.0 + i,
                    QStringLiteral("%1").arg(i % 3), i % 2 == 0, Variant(Int64(i) * 10000000000LL)});
  // A thirteenth record with nothing but its id, so that the copies of all records also carry
  // nulls.
  data.AddRecord({13, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                  Variant::Null(), Variant::Null()});
  data.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TDBGridEh grid(nullptr);
  grid.SetDataSource(&source);
  // The columns follow the order of the fields, so column 5 is status and column 3 is price.
  for (const char* name : {"id", "client", "device", "price", "intake", "status", "warranty", "serial"})
    grid.Columns()->Add()->SetFieldName(QString::fromLatin1(name));
  // Pick texts and keys pair up by position: the second text stands for key "1". The keys cover
  // the values 0 to 2 that i % 3 puts into status.
  grid.Column(5)->PickList()->SetText(QString::fromUtf8("Принят\nВ работе\nГотов"));
  grid.Column(5)->KeyList()->SetText("0\n1\n2");
  // Without alopAppendEh, text lines beyond the last record are dropped instead of appended. The
  // count stays at 13, which the random record number in paste relies on.
  grid.SetAllowedOperations(grid.AllowedOperations() - alopAppendEh);

  // The copy payloads of three selections.
  std::vector<TPayload> seeds;
  // Adds one payload per format for the current selection, so the three calls below leave nine
  // seeds.
  auto copy = [&](bool All) {
    for (const auto& [writer, reader] :
         {std::pair{TDBGridEhExportAsVCLDBIF::StaticClass(), TDBGridEhImportAsVCLDBIF::StaticClass()},
          std::pair{TDBGridEhExportAsUnicodeText::StaticClass(), TDBGridEhImportAsUnicodeText::StaticClass()},
          std::pair{TDBGridEhExportAsText::StaticClass(), TDBGridEhImportAsText::StaticClass()}}) {
      TMemoryStream ms;
      WriteDBGridEhToExportStream(writer, &grid, &ms, All);
      seeds.push_back({reader, Bytes(ms)});
    }
  };
  copy(true);
  data.SetRecNo(3);
  const TBookmark top = data.Bookmark();
  data.SetRecNo(6);
  // The rectangle is anchored at column 1 of record 3 and extended to column 6 of record 6. Both
  // corners take bookmarks, so the dataset has to visit each record to get them.
  grid.Selection()->Rect()->Select(1, top, false);
  grid.Selection()->Rect()->Select(6, data.Bookmark(), true);
  copy(false);
  // With the rectangle gone, the copy falls back to the current cell: the price of record 6, which
  // is 903.
  grid.Selection()->Clear();
  grid.SetSelectedIndex(3);
  copy(false);

  const TClass readers[] = {TDBGridEhImportAsVCLDBIF::StaticClass(), TDBGridEhImportAsUnicodeText::StaticClass(),
                            TDBGridEhImportAsText::StaticClass()};
  // Pastes one payload at a random cell and checks the dataset afterwards. Expected errors are
  // rethrown to the fuzzer's Run; a broken rule becomes a std::logic_error instead.
  auto paste = [&](TClass Reader, const QByteArray& Input) {
    grid.Selection()->Clear();
    // Gives records 1 to 13 and, on the next line, columns 0 to 7. Change these bounds together
    // with the records and columns set up above.
    data.SetRecNo(1 + int(f.Rng()() % 13));
    grid.SetSelectedIndex(int(f.Rng()() % 8));
    const QStringList before = Snapshot(data);
    TMemoryStream ms;
    ms.WriteBuffer(Input);
    // Writing leaves the position at the end, where the reader would find nothing.
    ms.SetPosition(0);
    try {
      ReadDBGridEhFromImportStream(Reader, &grid, &ms, false);
    } catch (const EDBGridEhImportFormatError& e) {
      // The messages are matched in part because their ends or beginnings vary: an unknown type
      // adds its number, and the text error starts with the name of the reader class.
      const bool known =
          e.Message().startsWith(QString::fromUtf8("TDBGridEhImportAsVCLDBIF.ReadPrefix: ")) ||
          e.Message().startsWith(QStringLiteral("ReadValueFromVCLDBIFStream: Unixpected value type: ")) ||
          e.Message().contains(QString::fromUtf8("Неверный формат текста")) ||
          e.Message().startsWith(QString::fromUtf8("Данные для вставки слишком велики: "));
      if (!known) throw std::logic_error("a format error with another message");
      if (Snapshot(data) != before) throw std::logic_error("a refused payload changed the dataset");
      throw;
    } catch (const Exception&) {
      // Other errors, such as the abort after the answer No, can come once writing has begun, so
      // values may differ here; only the editing state is checked.
      if (data.State() != dsBrowse) throw std::logic_error("a failed paste left a record in editing");
      throw;
    }
    // An accepted paste can end with its last record still in edit state. Posting it lets the next
    // input start from browse state.
    if (data.State() == dsEdit) data.Post();
  };

  for (const TPayload& s : seeds) f.Run("a copy payload", [&] { paste(s.Reader, s.Bytes); });
  // Seven signature bytes, a version byte, the column count 2 as four bytes with the low one
  // first, and two bytes for each column. The explicit length keeps the zero bytes.
  const QByteArray head("VCLDBIF\x01\x02\x00\x00\x00\x01\x00\x01\x00", 16);
  const auto cases = fuzz::Hostile(
      kSpecial,
      [&](const QByteArray& Value) {
        // Wraps the value as an 8-bit text cell, followed by an empty UTF-16 cell and the end
        // byte. "ab" becomes 05, 02 00 00 00, 61 62, then 07, four zero bytes and 00.
        const std::int32_t n = std::int32_t(Value.size());
        return head + QByteArray("\x05", 1) + QByteArray(reinterpret_cast<const char*>(&n), 4) + Value +
               QByteArray("\x07\x00\x00\x00\x00\x00", 6);
      },
      [](int Depth) { return QByteArray("x\t").repeated(Depth) + QByteArray("\r\n").repeated(Depth); });
  for (const fuzz::TCase& c : cases)
    for (TClass reader : readers) f.Run(c.Name, [&] { paste(reader, c.Input); });
  for (const char* n : fuzz::EdgeNumbers()) {
    bool ok = false;
    // A number that does not fit in 64 bits gives 0 here.
    const qint64 v = QByteArray(n).toLongLong(&ok);
    for (const qint64 value : {v, -v}) {
      // Keeps the low 32 bits, so 4294967297 becomes 1.
      const std::int32_t i32 = std::int32_t(value);
      const QByteArray number(reinterpret_cast<const char*>(&i32), 4);
      // Whatever count is claimed, just one column descriptor and the end byte follow, so a large
      // count has to be refused from the bytes that remain.
      f.Run(std::string("a column count of ") + n,
            [&] { paste(readers[0], QByteArray("VCLDBIF\x01", 8) + number + QByteArray("\x01\x00\x00", 3)); });
      f.Run(std::string("a length of ") + n, [&] {
        // The same claimed length is used twice, before three bytes of 8-bit text and before two
        // bytes of UTF-16 text.
        paste(readers[0], head + QByteArray("\x05", 1) + number + "abc" + QByteArray("\x07", 1) + number + "xy");
      });
    }
  }
  for (long i = 0; i < f.Inputs(); ++i) {
    const TPayload& s = seeds[size_t(f.Rng()() % seeds.size())];
    const QByteArray input = fuzz::Mutate(s.Bytes, f.Rng(), kSpecial);
    // Now and then a payload meets another reader than its own.
    const TClass reader = f.Rng()() % 8 == 0 ? readers[f.Rng()() % 3] : s.Reader;
    f.Run(
        "mutated", [&] { paste(reader, input); }, input);
  }
  // The service refers to the generator inside f, so it is taken out before f is destroyed.
  SetDialogService(nullptr);
  return f.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return Run(argc, argv);
}
