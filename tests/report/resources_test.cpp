// The resource table, language documents, the picture strip and its
// decompression; report variables; registries.

#include "report/Resources.h"
#include "objects_fixture.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "report/Registries.h"
#include "report/Variables.h"
#include "report/XMLDocument.h"
#include "script/ILParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

// Copying the list into a QStringList lets one EXPECT_EQ check its contents, order and length
// together.
QStringList ResourceNames(const TStrings& L) {
  QStringList r;
  for (int i = 0; i < L.Count(); ++i) r << L.Get(i);
  return r;
}

// A gzip member of Data whose time field carries the Adler-32 of Data.
QByteArray Pack(const QByteArray& Data) {
  // compressBound is zlib's worst case, so compress2 has room for any input; len goes in as the
  // capacity and comes back as the bytes written.
  QByteArray z(compressBound(uLong(Data.size())) + 16, '\0');
  uLongf len = uLongf(z.size());
  compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(Data.constData()),
            uLong(Data.size()), 9);
  z.resize(qsizetype(len));
  const uLong adler = adler32(1, reinterpret_cast<const Bytef*>(Data.constData()), uInt(Data.size()));
  // The gzip signature, the deflate method and the flag that announces a file name after the
  // ten-byte header.
  QByteArray g("\x1f\x8b\x08\x08", 4);
  // High byte first: a sum of 0x11223344 is stored as 11 22 33 44.
  for (int s = 24; s >= 0; s -= 8) g.append(char((adler >> s) & 0xFF));
  // The length is explicit because the literal holds zero bytes: 2 header bytes, 8 of the name and
  // its terminator make 11.
  g.append("\x00\x03name.bin\x00", 11);
  // A gzip member holds bare deflate data, so the 2-byte zlib header and the 4-byte Adler-32 at
  // the end are dropped, 6 bytes in all.
  g.append(z.mid(2, z.size() - 6));
  // The trailer's CRC-32 and length stay zero, and the test below still expects an intact member
  // to unpack.
  g.append(QByteArray(8, '\0'));
  return g;
}

}  // namespace

TEST(ReportResources, BuiltInTexts) {
  TfrxResources* r = frxResources();
  EXPECT_EQ(r->Get(QStringLiteral("mberror")), QStringLiteral("Error"));
  // An unknown key comes back as its own text instead of raising.
  EXPECT_EQ(r->Get(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
  EXPECT_EQ(r->Get(QStringLiteral("207")), QStringLiteral("Other"));
  EXPECT_EQ(frxGet(9),
            QStringLiteral("Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"));
  EXPECT_EQ(r->Get(QStringLiteral("clDSNotExist")), QStringLiteral("Dataset \"%s\" does not exist"));
  EXPECT_EQ(r->Get(QStringLiteral("xrCantFindClass")), QStringLiteral("Cannot find class"));
  EXPECT_EQ(r->Get(QStringLiteral("5001")), QStringLiteral("Enter the password:"));
  // The script engine takes the table's wording.
  EXPECT_EQ(fsMessages().SStringError, QStringLiteral("Strings do not have properties or methods"));
}

TEST(ReportResources, LanguageDocumentsOverrideKeys) {
  TfrxResources r;
  r.AddW(QStringLiteral("1"), QStringLiteral("OK"));
  r.AddW(QStringLiteral("2"), QStringLiteral("Cancel"));
  // The quotes are escaped twice: &#38;#34; first becomes &#34; and then the quote character that
  // Get must return.
  const QByteArray lang =
      R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
      R"(<Resources CodePage="1251"><StrRes Name="1" Text="Да &#38;#34;!&#38;#34;"/><Other/></Resources>)";
  // The second load meets keys that are already overridden and must leave the same result.
  for (int twice = 0; twice < 2; ++twice) {
    TMemoryStream s(lang);
    r.LoadFromStream(&s);
  }
  EXPECT_EQ(r.Get(QStringLiteral("1")), QStringLiteral("Да \"!\""));
  // The document has no entry 2, so the text added before loading stays.
  EXPECT_EQ(r.Get(QStringLiteral("2")), QStringLiteral("Cancel"));
  EXPECT_EQ(r.CodePage(), 1251);
  // A line without a name must do no harm, and a key with an empty text reads like a missing one:
  // Get("d") returns "d".
  r.AddStrings(QStringLiteral("a=b\r\n=c\r\nd=\r\n"));
  EXPECT_EQ(r.Get(QStringLiteral("a")), QStringLiteral("b"));
  EXPECT_EQ(r.Get(QStringLiteral("d")), QStringLiteral("d"));
  TMemoryStream bad(QByteArray(R"(<?xml version="1.0" standalone="no"?><Resources CodePage="x"/>)"));
  EXPECT_THROW(r.LoadFromStream(&bad), EConvertError);
  r.LoadFromFile(QStringLiteral("/nonexistent/file.frc"));  // ignored
}

TEST(ReportResources, LanguagesHelpAndStrip) {
  QTemporaryDir dir;
  // The files stay empty, so the language list can come only from their names: the extension
  // matches in either case, GERMAN becomes German, and readme.txt is left out.
  for (const char* f : {"english.frc", "GERMAN.FRC", "readme.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(f)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TfrxResources r;
  r.BuildLanguagesList(dir.path());
  EXPECT_EQ(ResourceNames(*r.Languages()), (QStringList{"English", "German"}));

  TTestPage page(nullptr);
  EXPECT_EQ(r.HelpTopic(nullptr), String());
  EXPECT_EQ(r.HelpTopic(&page), String());
  String shown;
  // The viewer is a global that captures the local string by reference, so it has to be cleared
  // before this test returns.
  frxHelpViewer = [&](const String& File, const String& Topic) { shown = File + QLatin1Char('|') + Topic; };
  r.Help(nullptr);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("VelmoraUser.chm|")));
  frxHelpViewer = nullptr;

  const TfrxImageList& images = r.GetPreviewButtonImages();
  ASSERT_EQ(images.size(), 25u);
  for (const QImage& i : images) EXPECT_EQ(i.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(images[0].pixel(0, 15)), 0);  // the background is transparent
  EXPECT_THROW(r.GetObjectImages(), EResNotFound);
}

TEST(ReportResources, DecompressionChecksTheStream) {
  const QByteArray data = QByteArray("report engine ").repeated(100);
  const QByteArray packed = Pack(data);
  TMemoryStream src(packed), dest;
  EXPECT_EQ(frxDecompressStream(&src, &dest), QByteArray("name.bin"));
  EXPECT_EQ(dest.Bytes(), data);

  QByteArray damaged = packed;
  // The header takes 10 bytes and the name with its zero 9, so byte 30 lies in the deflate data,
  // past the start at 19.
  damaged[30] = char(damaged[30] ^ 0x55);
  // In order: empty input, a cut two bytes into the name, a later cut, a changed byte, and a
  // header of only three bytes.
  const QByteArray cases[] = {QByteArray(), packed.left(12), packed.left(40), damaged, QByteArray("\x1f\x8b\x08", 3)};
  for (const QByteArray& bytes : cases) {
    TMemoryStream s(bytes), d;
    EXPECT_THROW(frxDecompressStream(&s, &d), EZDecompressionError) << bytes.size();
  }
}

TEST(ReportVariables, CategoriesAndLookups) {
  TfrxVariables v;
  // A leading space marks a category, which owns the rows after it up to the next category.
  // Categories take up indexes too, so "a" is at 1.
  for (const char* name : {" Sales", "a", "b", " Costs", "c"}) v.Add()->SetName(QString::fromLatin1(name));
  EXPECT_EQ(v.IndexOf(QStringLiteral("A")), 1);
  TStringList list;
  v.GetVariablesList(QStringLiteral("Sales"), &list);
  EXPECT_EQ(ResourceNames(list), (QStringList{"a", "b"}));
  v.GetCategoriesList(&list);
  EXPECT_EQ(ResourceNames(list), (QStringList{"Sales", "Costs"}));
  // The name already exists under Costs, so its value changes in place at index 4 and no row is
  // added to Sales.
  v.AddVariable(QStringLiteral("Sales"), QStringLiteral("c"), 5);
  EXPECT_EQ(v.Count(), 5);
  EXPECT_EQ(v.Items(4)->Value().AsInteger(), 5);
  // A new name goes in at the end of its category: "d" lands at 3 and pushes " Costs" to 4.
  v.AddVariable(QStringLiteral("Sales"), QStringLiteral("d"), 6);
  EXPECT_EQ(v.Items(3)->Name(), QStringLiteral("d"));
  // An unknown category adds nothing.
  v.AddVariable(QStringLiteral("Nope"), QStringLiteral("e"), 1);
  EXPECT_EQ(v.IndexOf(QStringLiteral("e")), -1);
  v.SetVariables(QStringLiteral("total"), QStringLiteral("<Sum>"));
  EXPECT_EQ(v.Items(v.Count() - 1)->Name(), QStringLiteral("total"));
  EXPECT_TRUE(v.Variables(QStringLiteral("none")).IsNull());
  // The category goes together with its variables a, b and d, which moves " Costs" to the front.
  v.DeleteCategory(QStringLiteral("Sales"));
  // The list still holds two category names from the earlier call, so a count of zero also shows
  // that it is cleared first.
  v.GetVariablesList(QString(), &list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(v.Items(0)->Name(), QStringLiteral(" Costs"));
  v.DeleteVariable(QStringLiteral("C"));
  EXPECT_EQ(v.IndexOf(QStringLiteral("c")), -1);
}

TEST(ReportVariables, FileRoundTrip) {
  TfrxVariables v;
  v.Add()->SetName(QStringLiteral(" Cat"));
  v.SetVariables(QStringLiteral("Expr"), QStringLiteral("<A> & \"B\""));
  // No value is set, so the item is saved without a value attribute and must read back as null,
  // not as an empty string.
  v.Add()->SetName(QStringLiteral("NullOne"));
  TMemoryStream s;
  v.SaveToStream(&s);
  EXPECT_TRUE(s.Bytes().contains(R"(<item Name="NullOne"/>)")) << s.Bytes().constData();
  EXPECT_TRUE(s.Bytes().startsWith(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                                   "\r\n<variables>"));
  s.SetPosition(0);
  TfrxVariables back;
  back.LoadFromStream(&s);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Items(0)->Name(), QStringLiteral(" Cat"));
  EXPECT_EQ(back.Variables(QStringLiteral("expr")).AsString(), QStringLiteral("<A> & \"B\""));
  EXPECT_TRUE(back.Variables(QStringLiteral("NullOne")).IsNull());
  // A document with another root raises nothing but still empties the collection, dropping the
  // three variables loaded before.
  TMemoryStream other(QByteArray(R"(<?xml version="1.0" standalone="no"?><style><item Name="x"/></style>)"));
  back.LoadFromStream(&other);
  EXPECT_EQ(back.Count(), 0);
}

TEST(ReportRegistries, ObjectsEditorsAndFilters) {
  RegisterTestClasses();
  TfrxObjectCollection objects;
  objects.RegisterObject(TTestMemo::StaticClass(), QImage());
  // Registering a class again adds no entry; the count of 2 is one object plus one category.
  objects.RegisterObject(TTestMemo::StaticClass(), QImage());
  objects.RegisterCategory(QStringLiteral("Other"), QImage(), QStringLiteral("hint"));
  ASSERT_EQ(objects.Count(), 2);
  EXPECT_EQ(objects.Items(0).Category, TfrxObjectCategories{ctReport});
  EXPECT_EQ(objects.Items(1).ClassRef, nullptr);
  objects.Unregister(TTestMemo::StaticClass());
  EXPECT_EQ(objects.Count(), 1);

  TfrxPropertyEditorCollection editors;
  const PTypeInfo font =
      TfrxFont::StaticClass() ? NamedTypeInfo(TypeInfoString(), QStringLiteral("TFontName")) : nullptr;
  // Entry 0 names no class or property, so it serves string properties in general; entry 1 serves
  // only a font's Name and wins there, whatever the case of the name.
  editors.Register(TypeInfoString(), nullptr, String(), TTestPage::StaticClass());
  editors.Register(TypeInfoString(), TfrxFont::StaticClass(), QStringLiteral("Name"), TTestBand::StaticClass());
  TfrxFont f;
  EXPECT_EQ(editors.GetPropertyEditor(TypeInfoString(), &f, QStringLiteral("name")), 1);
  EXPECT_EQ(editors.GetPropertyEditor(TypeInfoString(), &f, QStringLiteral("Other")), 0);
  // The type's name counts as well: a TFontName property does not fall back to the plain string
  // editor.
  EXPECT_EQ(editors.GetPropertyEditor(font, &f, QStringLiteral("Other")), -1);
  const PTypeInfo event = MethodTypeInfo(QStringLiteral("TfrxNotifyEvent"));
  EXPECT_EQ(editors.GetPropertyEditor(event, &f, QStringLiteral("OnClick")), -1);
  // The class passed is the editor, not the component it serves, so it answers for a font's event,
  // as entry 2.
  editors.RegisterEventEditor(TTestMemo::StaticClass());
  EXPECT_EQ(editors.GetPropertyEditor(event, &f, QStringLiteral("OnClick")), 2);

  TfrxExportFilterCollection filters;
  filters.Register(&f);
  // Neither a repeated filter nor a null one adds an entry, so a single Unregister empties the
  // collection.
  filters.Register(&f);
  filters.Register(nullptr);
  EXPECT_EQ(filters.Count(), 1);
  filters.Unregister(&f);
  EXPECT_EQ(filters.Count(), 0);
}
