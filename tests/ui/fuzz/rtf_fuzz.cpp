// The RTF reader on mutated and hostile documents: every document reads into
// a text document (unbalanced groups forgiven) or is refused with a message,
// and what was read writes as RTF again.
//
//   ui_rtf_fuzz [INPUTS] [SEED]

#include "platform/ui/std/Rtf.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace {

const char kSample[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\fnil\\fcharset0 "
    "Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\qc\\fi-360\\li720\\ri120\\f0\\fs24 \\'cf\\'f0\\'e8\\b "
    "bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\strike gone\\strike0 \\cf1 red\\cf0 \\highlight2 mark\\highlight0"
    "\\par\\pard{\\pntext\\f1 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf1\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\u1046?\\~x\\line "
    "y\\tab z{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}{\\pict\\pngblip 89504e47}\\par}";

constexpr char kSpecial[] = "{}\\' ;?-0123456789abcdefpqrtu";

void Read(const QByteArray& Rtf) {
  QTextDocument doc;
  RtfToDocument(Rtf, &doc);
  DocumentToRtf(&doc);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  fuzz::TFuzz f(argc, argv, 20261107u);
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs";
  const auto cases = fuzz::Hostile(
      "{}\\'- ;", [&](const QByteArray& Value) { return head + Value + " \\li" + Value + " \\u" + Value + "? text\\par}"; },
      [&](int Depth) { return head + "24 " + fuzz::Nest("{\\b ", "x", "}", Depth) + "}"; });
  for (const fuzz::TCase& c : cases) f.Run(c.Name, [&] { Read(c.Input); });
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    f.Run(std::string("control words with ") + n, [&] {
      Read("{\\rtf1{\\fonttbl{\\f" + v + "\\fcharset" + v + " A;}}{\\colortbl;\\red" + v + "\\green-" + v +
           ";}\\f" + v + "\\cf" + v + "\\highlight" + v + "\\fi-" + v + "\\ri" + v + "\\'" + v + "\\uc" + v +
           "\\u-" + v + "? x\\par}");
    });
  }
  const QByteArray sample(kSample);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial);
    f.Run("mutated document " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
