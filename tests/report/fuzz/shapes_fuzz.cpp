// Report files of hostile shapes, each loaded and built by the real engine
// into the store of prepared pages, as the preview builds them: files the
// report names (a picture's link to a device or a pipe, a script unit's
// path), texts of millions of lines, a chain of templates, bands of
// thousands of objects side by side or heaped, display formats that make
// giant texts, names given twice, a tag past its bound. Each must build or
// be refused with a message, within the limits of every input (2 s of
// processor time, 512 MB of heap; a case whose sanitizers' bookkeeping alone
// passes 2 s states four times its time without them). Where a shape is
// refused, the report's errors (or the exception) must say why.
//
//   report_shapes_fuzz [INPUTS] [SEED]

#include "platform/rtl/Streams.h"
#include "preview/PreviewPages.h"
#include "report/Engine.h"
#include "report/Report.h"
#include "script/Script.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <stdexcept>

#include <sys/stat.h>

namespace {

QByteArray Head(const QByteArray& ReportAttributes = QByteArray()) {
  return R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><TfrxReport)" + ReportAttributes +
         R"(><TfrxReportPage Name="Page1"><TfrxReportTitle Name="Title" Height="1000" Width="700">)";
}

const QByteArray kTail = "</TfrxReportTitle></TfrxReportPage></TfrxReport>";

// A report whose title band holds Objects.
QByteArray WithObjects(const QByteArray& Objects, const QByteArray& ReportAttributes = QByteArray()) {
  return Head(ReportAttributes) + Objects + kTail;
}

QByteArray Memo(int Number, double Left, double Top, const QByteArray& Rest = "Text=\"x\"") {
  return "<TfrxMemoView Name=\"M" + QByteArray::number(Number) + "\" Left=\"" + QByteArray::number(Left) +
         "\" Top=\"" + QByteArray::number(Top) + "\" Width=\"10\" Height=\"18\" " + Rest + "/>";
}

// Loads a report file (or the file named) and builds it; the report's
// errors, or throws with the exception's message.
String Build(const QByteArray& File, const String& FileName = String()) {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  report.EngineOptions()->SetNewSilentMode(simSilent);
  if (FileName.isEmpty()) {
    TMemoryStream s(File);
    report.LoadFromStream(&s);
  } else {
    report.LoadFromFile(FileName, true);
  }
  String errors = report.Errors()->Text();
  report.PrepareReport(true);
  errors += report.Errors()->Text();
  // What was built reads back.
  for (int p = 0; p < pages.Count() && p < 2; ++p) (void)pages.GetPage(p);
  return errors;
}

// Builds and requires Expected among the errors.
void Refused(const QByteArray& File, const String& Expected, const String& FileName = String()) {
  const String errors = Build(File, FileName);
  if (!errors.contains(Expected))
    throw std::runtime_error("refused without saying \"" + Expected.toStdString() + "\": " +
                             errors.left(300).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  fuzz::TFuzz f(argc, argv, 20261216u);
  frxRegisterReportClasses();
  QTemporaryDir dir;
  const String fifo = dir.filePath(QStringLiteral("pipe"));
  if (mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) return 2;

  // Files the report names: only regular files are read.
  for (const String& link : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), fifo, dir.path()}) {
    const QByteArray file =
        WithObjects("<TfrxPictureView Name=\"Picture1\" Width=\"40\" Height=\"30\" FileLink=\"" + link.toUtf8() + "\"/>");
    f.Run("a picture linked to " + link.toStdString(),
          [&] { Refused(file, QStringLiteral("Picture1: Cannot open file \"%1\". It is not a regular file").arg(link)); });
  }
  for (const String& unit : {QStringLiteral("/dev/zero"), fifo}) {
    f.Run("a script unit at " + unit.toStdString(), [&] {
      TfsScript script(nullptr);
      script.SetSyntaxType(QStringLiteral("RovaduDadudo"));
      script.Lines()->SetText(QStringLiteral("uses '%1';\nbegin end.").arg(unit));
      if (script.Compile() || !script.ErrorMsg().contains(QStringLiteral("It is not a regular file")))
        throw std::runtime_error("a unit that is no regular file was read");
    });
  }

  // Lines: a text object keeps at most 65,536, the report stays small.
  for (int mb : {2, 6}) {
    const QByteArray file = WithObjects(Memo(1, 0, 0, "Text=\"" + QByteArray(mb << 20, '\n') + "\""));
    f.Run(std::to_string(mb) + " MB of line breaks in a text",
          [&] { Refused(file, QStringLiteral("M1: the text has %1 lines").arg(mb << 20)); });
  }
  {
    const QByteArray file = WithObjects(Memo(1, 0, 0), " ScriptText.Text=\"" + QByteArray(3 << 20, '\n') + "\"");
    f.Run("3 MB of line breaks in the script", [&] { Refused(file, QStringLiteral("Script too large")); });
  }
  if (fuzz::Full()) {
    const QByteArray file = WithObjects(Memo(1, 0, 0, "Text=\"" + QByteArray((64 << 20) - 1000, 'w') + "\""));
    // 3.4 s without the sanitizers (a loaded machine), most of it reading a
    // 64 MB file; held to four times that.
    f.Run("a text of 64 MiB less 1,000 characters",
          [&] { Refused(file, QStringLiteral("M1: the text is 67107864 characters long")); }, QByteArray(), 14);
  }

  // A chain of templates: each read once, at most 32.
  for (int n : {20, 40}) {
    QTemporaryDir chain;
    for (int k = n; k >= 1; --k) {
      QFile t(chain.filePath(QStringLiteral("t%1.fr3").arg(k)));
      if (!t.open(QIODevice::WriteOnly)) return 2;
      t.write(WithObjects(Memo(k, 0, k * 20.0),
                          k < n ? " ParentReport=\"t" + QByteArray::number(k + 1) + ".fr3\"" : QByteArray()));
    }
    QFile r(chain.filePath(QStringLiteral("r.fr3")));
    if (!r.open(QIODevice::WriteOnly)) return 2;
    r.write(WithObjects(Memo(0, 0, 0), " ParentReport=\"t1.fr3\""));
    r.close();
    f.Run("a chain of " + std::to_string(n) + " templates", [&] {
      const String errors = Build(QByteArray(), r.fileName());
      if (n > kMaxTemplateChain && !errors.contains(QStringLiteral("templates inherit from one another at most")))
        throw std::runtime_error("a chain past its bound without a message");
    });
  }

  // Bands of many objects: side by side they build in time that grows with
  // them; heaped on one another past the bound they are refused.
  {
    // Every pair compared, and every object between each pair, took 0.3 s
    // of the release build for these (seconds under the sanitizers); two
    // rows of 4,000 (12 s) are measured by the engine's growth test.
    QByteArray twoRows;
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k < 600; ++k) twoRows += Memo(row * 600 + k, k * 10.0, row * 20.0);
    const QByteArray file = WithObjects(twoRows);
    f.Run("two rows of 600 text objects", [&] { Build(file); });
  }
  {
    QByteArray heaped;
    for (int k = 0; k < 3000; ++k) heaped += Memo(k, 0, k < 1500 ? 0 : 20);
    const QByteArray file = WithObjects(heaped);
    f.Run("3,000 text objects heaped in two places",
          [&] { Refused(file, QStringLiteral("Title: its objects lie on one another in too many ways")); });
  }

  // Display formats that make giant texts.
  const String wider = QStringLiteral("M1: the display format \"");
  const struct {
    const char* Name;
    QByteArray Format;
    const char* Kind;
    double Seconds;
  } formats[] = {
      {"%0:65536d written 1,024 times", QByteArray("%0:65536d").repeated(1024), "fkNumeric", fuzz::kMaxSeconds},
      // 5.1 s without the sanitizers (a loaded machine): the 16 MB pattern
      // goes wherever the build copies the object (its snapshot, the
      // prepared page's source); held to four times that.
      {"a picture of 16 Mi zeros", QByteArray(16 << 20, '0'), "fkNumeric", 20},
      {"a date-time pattern of 1 Mi characters", QByteArray(1 << 20, 'c'), "fkDateTime", fuzz::kMaxSeconds},
  };
  for (const auto& c : formats) {
    const QByteArray file = WithObjects(Memo(1, 0, 0,
                                             "Text=\"[12345]\" DisplayFormat.Kind=\"" + QByteArray(c.Kind) +
                                                 "\" DisplayFormat.FormatStr=\"" + c.Format + "\""));
    f.Run(std::string("a display format of ") + c.Name, [&] { Refused(file, wider); }, QByteArray(), c.Seconds);
  }

  // A name given twice: the copy is renamed, the message names it.
  {
    const QByteArray file = WithObjects(Memo(1, 0, 0) + Memo(1, 20, 0) + Memo(2, 40, 0));
    f.Run("a copy named before the object whose name it may take",
          [&] { Refused(file, QStringLiteral("Name \"M1\" is given to 1 more objects")); });
  }

  // A tag one byte past its bound.
  {
    const QByteArray empty = WithObjects(Memo(1, 0, 0, "TagStr=\"\""));
    const qsizetype tag = empty.indexOf("/>", empty.indexOf("<TfrxMemoView")) - empty.indexOf("<TfrxMemoView");
    QByteArray file = empty;
    file.insert(file.indexOf("TagStr=\"") + 8, QByteArray((64 << 20) - tag + 1, 't'));
    const String bound = QStringLiteral("a tag is longer than the 67108864 bytes allowed");
    f.Run("a tag of 64 MiB and a byte", [&] {
      try {
        Refused(file, bound);
      } catch (const Exception& e) {
        if (!e.Message().contains(bound)) throw std::runtime_error("refused without naming the bound");
        throw;
      }
    });
  }
  return f.Finish();
}
