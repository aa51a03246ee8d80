/*
 * Writes component trees to a memory stream in the binary form, reads them back and compares the
 * copy with the source. The shape class carries the properties, and the board class owns shapes
 * and hands them to the writer as children. The reader makes objects from the class names in the
 * stream, so a test registers both classes before it reads and takes them out again at its end.
 * Other tests drive the writer and reader directly, value by value, to check encodings and to
 * build streams that must be refused.
 */
#include "platform/rtl/Filer.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

enum TFilerShape { fsCircle, fsSquare, fsStar };
RTL_ENUM_INFO(TFilerShape, "fsCircle", "fsSquare", "fsStar")
using TFilerShapes = TSet<TFilerShape>;

namespace {

// A persistent sub-object written under dotted names.
class TPen2 : public TPersistent {
  RTL_CLASS(TPen2, TPersistent)
 public:
  RTL_PROPERTY(int, Width, 1, )
  RTL_PROPERTY(TFilerShape, Style, fsCircle, )
};

// TShape2's collection makes these items itself, which is why the constructor takes the owning
// collection and nothing else.
class TPoint2 : public TCollectionItem {
  RTL_CLASS(TPoint2, TCollectionItem)
 public:
  explicit TPoint2(TCollection* C) : TCollectionItem(C) {}
  RTL_PROPERTY(int, X, 0, , .NoDefault())
  RTL_PROPERTY(String, Label, String(), )
};

// Holds properties of many kinds: plain values, a set, a variant, a sub-object, strings, a
// collection and a reference to another component. The sub-object, the strings and the collection
// exist from construction on, so reading has something to fill.
class TShape2 : public TComponent {
  RTL_CLASS(TShape2, TComponent)
 public:
  explicit TShape2(TComponent* AOwner) : TComponent(AOwner) {}
  // Adds two stream entries that are not published properties. Blob goes out as raw bytes, and
  // just when it is not empty. Legacy has a reader but no writer: a stream that holds the name can
  // be read, while the shape itself does not write it.
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        QStringLiteral("Blob"), [this](TStream* S) { Blob = S->ReadAll(); },
        [this](TStream* S) { S->WriteBuffer(Blob); }, !Blob.isEmpty());
    Filer->DefineProperty(
        QStringLiteral("Legacy"), [this](TReader* R) { LegacySeen = R->ReadInteger(); }, nullptr, false);
  }

  RTL_PROPERTY(String, Caption, String(), )
  RTL_PROPERTY(int, Count, 0, , .NoDefault())
  RTL_PROPERTY(Int64, Big, 0, , .NoDefault())
  RTL_PROPERTY(bool, Visible, true, )
  RTL_PROPERTY(TFilerShapes, Shapes, TFilerShapes(), , .NoDefault())
  RTL_PROPERTY(double, Ratio, 0, , .NoDefault())
  RTL_PROPERTY(Currency, Price, Currency(), , .NoDefault())
  RTL_PROPERTY(TDateTime, Stamp, 0, , .NoDefault().Type(TypeInfoDateTime()))
  RTL_PROPERTY(QChar, Mark, QLatin1Char(' '), , .NoDefault())
  RTL_PROPERTY(Variant, Value, Variant(), )
  TPen2* Pen() const { return FPen.get(); }
  void SetPen(TPen2* V) { FPen->SetWidth(V->Width()); }
  RTL_PUBLISH(Pen)
  TStrings* Lines() const { return FLines.get(); }
  // Copies the contents into the shape's own list; V stays with the caller. SetPoints does the
  // same for the collection.
  void SetLines(TStrings* V) { FLines->Assign(V); }
  RTL_PUBLISH(Lines)
  TCollection* Points() const { return FPoints.get(); }
  void SetPoints(TCollection* V) { FPoints->Assign(V); }
  RTL_PUBLISH(Points)
  RTL_PROPERTY(TComponent*, Buddy, nullptr, )
  // A name longer than 21 characters: its length byte is no value type.
  RTL_PROPERTY(int, NumberOfShapesDrawnBefore, 0, , .NoDefault())

  QByteArray Blob;
  // -1 stands for "not read yet", so a test can tell that the value came from a stream.
  int LegacySeen = -1;

 private:
  // These three are owned by the shape. Pen(), Lines() and Points() hand out plain pointers that
  // end with it and must not be deleted.
  std::unique_ptr<TPen2> FPen = std::make_unique<TPen2>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  // The item class passed here decides what Add() makes; the unchecked casts to TPoint2 depend on
  // it.
  std::unique_ptr<TCollection> FPoints = std::make_unique<TCollection>(TPoint2::StaticClass());
};

// A container that writes its owned components as children.
class TBoard : public TComponent {
  RTL_CLASS(TBoard, TComponent)
 public:
  explicit TBoard(TComponent* AOwner) : TComponent(AOwner) {}
  // Passes the owned components on in index order, which is the order the children get in the
  // stream. The second argument is not used.
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
  // Counts the calls so that the round trip can check that the root of a tree is told once, and
  // not again for its children.
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }
  int LoadedCalls = 0;
};

// The cast is unchecked and holds because TShape2 creates its collection with TPoint2's class. The
// caller makes sure that i is below Count().
TPoint2* Point(TShape2* s, int i) { return static_cast<TPoint2*>(s->Points()->Items(i)); }

}  // namespace

TEST(ComponentStreams, RoundTripOfATreeWithEveryKindOfProperty) {
  // TPen2 and TPoint2 need no registration: the shape makes its pen and the collection makes its
  // items, so neither is created from a class name.
  RegisterClasses({TBoard::StaticClass(), TShape2::StaticClass()});
  TBoard board(nullptr);
  board.SetName(QStringLiteral("Board1"));
  // The board owns the shape and frees it, so there is no delete here.
  auto* a = new TShape2(&board);
  a->SetName(QStringLiteral("ShapeA"));
  a->SetCaption(QStringLiteral("Заказ №7"));
  // Below -32768, so 16 bits do not hold it; Big, further down, needs more than 32.
  a->SetCount(-70000);
  a->SetNumberOfShapesDrawnBefore(31);
  a->SetBig(Int64(1) << 40);
  a->SetVisible(false);
  a->SetShapes({fsSquare, fsStar});
  a->SetRatio(0.1);
  // Set from the raw integer, so that no rounding of a decimal fraction enters the comparison.
  a->SetPrice(Currency::FromRaw(-123456));
  // .75 has an exact binary form, so the copy can be compared with plain equality.
  a->SetStamp(45000.75);
  // A character beyond Latin-1, which one byte could not carry.
  a->SetMark(QChar(0x0416));
  // Three elements of different types at indexes 0 to 2, hence the high bound of 2 expected below.
  // The Null has to come back as Null and not as an empty text.
  a->SetValue(VarArrayOf({Variant(1), Variant("two"), Variant::Null()}));
  a->Pen()->SetWidth(3);
  a->Pen()->SetStyle(fsStar);
  a->Lines()->SetText(QStringLiteral("first\nвторая"));
  auto* p = static_cast<TPoint2*>(a->Points()->Add());
  p->SetX(5);
  p->SetLabel(QStringLiteral("p0"));
  // A second item left as it was made: it must still count after reading, though nothing was set
  // on it.
  a->Points()->Add();
  // The explicit length is needed, since the first byte is zero and would end a C string.
  a->Blob = QByteArray("\x00\x01\x02", 3);
  auto* b = new TShape2(&board);
  b->SetName(QStringLiteral("ShapeB"));
  a->SetBuddy(b);  // written before its target: resolved at the end
  b->SetBuddy(a);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &board);
  EXPECT_EQ(stream.Bytes().left(4), QByteArray("TPF0"));

  // Writing leaves the position at the end, and reading starts where the position is.
  stream.SetPosition(0);
  // Without a root to fill, the reader makes one from the class name in the stream, and the caller
  // owns it.
  std::unique_ptr<TComponent> copy(ReadComponentFromStream(&stream, nullptr));
  auto* board2 = dynamic_cast<TBoard*>(copy.get());
  ASSERT_NE(board2, nullptr);
  EXPECT_EQ(board2->Name(), QStringLiteral("Board1"));
  EXPECT_EQ(board2->LoadedCalls, 1);
  EXPECT_FALSE(board2->ComponentState().Contains(csLoading));
  ASSERT_EQ(board2->ComponentCount(), 2);
  auto* a2 = dynamic_cast<TShape2*>(board2->FindComponent(QStringLiteral("ShapeA")));
  auto* b2 = dynamic_cast<TShape2*>(board2->FindComponent(QStringLiteral("ShapeB")));
  ASSERT_TRUE(a2 && b2);
  EXPECT_EQ(a2->Caption(), a->Caption());
  EXPECT_EQ(a2->Count(), -70000);
  EXPECT_EQ(a2->NumberOfShapesDrawnBefore(), 31);
  EXPECT_EQ(a2->Big(), Int64(1) << 40);
  EXPECT_FALSE(a2->Visible());
  EXPECT_EQ(a2->Shapes(), (TFilerShapes{fsSquare, fsStar}));
  EXPECT_EQ(a2->Ratio(), 0.1);  // exact through the 80-bit float
  EXPECT_EQ(a2->Price(), Currency::FromRaw(-123456));
  EXPECT_EQ(a2->Stamp(), 45000.75);
  EXPECT_EQ(a2->Mark(), QChar(0x0416));
  EXPECT_EQ(VarArrayHighBound(a2->Value(), 1), 2);
  EXPECT_EQ(a2->Value()[1].AsString(), QStringLiteral("two"));
  EXPECT_TRUE(a2->Value()[2].IsNull());
  EXPECT_EQ(a2->Pen()->Width(), 3);
  EXPECT_EQ(a2->Pen()->Style(), fsStar);
  // The lines are kept one by one and the text is put together again with CR LF after each, the
  // last one included, though it was set with a single LF.
  EXPECT_EQ(a2->Lines()->Text(), QStringLiteral("first\r\nвторая\r\n"));
  ASSERT_EQ(a2->Points()->Count(), 2);
  EXPECT_EQ(Point(a2, 0)->X(), 5);
  EXPECT_EQ(Point(a2, 0)->Label(), QStringLiteral("p0"));
  EXPECT_EQ(a2->Blob, QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(a2->Buddy(), b2);  // references point into the copy
  EXPECT_EQ(b2->Buddy(), a2);
  EXPECT_TRUE(b2->Visible());  // defaults were not written and stay

  // Reading into an existing tree fills the components it already has.
  stream.SetPosition(0);
  TBoard existing(nullptr);
  auto* keep = new TShape2(&existing);
  keep->SetName(QStringLiteral("ShapeA"));
  // The board starts with ShapeA alone. The stream's ShapeA is matched by name and lands in keep,
  // and ShapeB is added, so the count is 2 and not 3.
  ReadComponentFromStream(&stream, &existing);
  EXPECT_EQ(existing.ComponentCount(), 2);
  EXPECT_EQ(keep->Count(), -70000);
  UnRegisterClass(TBoard::StaticClass());
  UnRegisterClass(TShape2::StaticClass());
}

// Values written back to back carry no names, so the reads must come in exactly the order of the
// writes.
TEST(ComponentStreams, ValuesAndFloats) {
  TMemoryStream m;
  TWriter w(&m);
  // Covers both zeros, the smallest positive double (5e-324), a value near the largest and
  // infinity.
  const double values[] = {0.0, -0.0, 1.0, 0.1, -2.5e-300, 1e308, 5e-324, std::numeric_limits<double>::infinity()};
  for (double v : values) w.WriteFloat(v);
  // 127 is the last value that fits a signed byte and 128 the first that does not; -40000 needs
  // more than 16 bits and 1 << 35 more than 32.
  w.WriteInteger(127);
  w.WriteInteger(128);
  w.WriteInteger(-40000);
  w.WriteInteger(Int64(1) << 35);
  // 300 characters are more than a one-byte length can count (255), so the long string type is
  // expected when this is read.
  w.WriteString(QString(300, QLatin1Char('x')));
  w.WriteWideString(QStringLiteral("широко"));
  w.WriteIdent(QStringLiteral("nil"));
  w.WriteIdent(QStringLiteral("clRed"));
  // Zero takes one type byte and ten bytes of float, 11 in all.
  EXPECT_EQ(m.Bytes().mid(0, 11), QByteArray("\x05\0\0\0\0\0\0\0\0\0\0", 11));
  m.SetPosition(0);
  TReader r(&m);
  for (double v : values) {
    const double got = r.ReadFloat();
    EXPECT_EQ(got, v);
    // -0.0 == 0.0 is true, so the comparison above would not notice a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(v));
  }
  // NextValue() looks without consuming: the ReadInteger() after it still gets the same value.
  EXPECT_EQ(r.NextValue(), vaInt8);
  EXPECT_EQ(r.ReadInteger(), 127);
  EXPECT_EQ(r.NextValue(), vaInt16);
  EXPECT_EQ(r.ReadInteger(), 128);
  EXPECT_EQ(r.ReadInteger(), -40000);
  // The refused value is consumed all the same, as the next check already finds the string behind
  // it.
  EXPECT_THROW(r.ReadInteger(), EReadError);  // a 64-bit value is not an Integer
  EXPECT_EQ(r.NextValue(), vaLString);
  EXPECT_EQ(r.ReadString().size(), 300);
  EXPECT_EQ(r.ReadString(), QStringLiteral("широко"));
  EXPECT_EQ(r.ReadIdent(), QStringLiteral("nil"));
  EXPECT_EQ(r.ReadIdent(), QStringLiteral("clRed"));
  EXPECT_THROW(r.ReadValue(), EReadError);  // the end of the stream
}

TEST(ComponentStreams, DeclaredLengthsPastTheEndRaise) {
  // Each value claims close to 2 GiB (or 4 GiB of wide characters) of text
  // that the stream does not hold.
  for (TValueType type : {vaLString, vaWString, vaUTF8String, vaBinary}) {
    TMemoryStream m;
    // A type byte, then the length with its low byte first, 0x7FFFFFF0 = 2147483632, then just two
    // bytes of content. As wide characters that length would mean 4294967264 bytes.
    const char head[] = {char(type), '\xF0', '\xFF', '\xFF', '\x7F', 'a', 'b'};
    m.WriteBuffer(head, sizeof head);
    m.SetPosition(0);
    TReader r(&m);
    if (type == vaBinary)
      EXPECT_THROW(r.ReadBinary(), EReadError) << int(type);
    else
      EXPECT_THROW(r.ReadString(), EReadError) << int(type);
  }
}

// Feeds the reader a wrong signature, cut streams, an unknown property and an unregistered class,
// and checks which error comes and what is left behind.
TEST(ComponentStreams, BadStreamsRaiseClearErrors) {
  RegisterClasses({TBoard::StaticClass(), TShape2::StaticClass()});
  TBoard board(nullptr);
  board.SetName(QStringLiteral("B"));
  auto* s = new TShape2(&board);
  s->SetName(QStringLiteral("S"));
  s->SetCount(3);
  TMemoryStream good;
  WriteComponentToStream(&good, &board);

  {
    TMemoryStream bad(QByteArray("XXXX"));
    try {
      ReadComponentFromStream(&bad, nullptr);
      FAIL();
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid stream format"));
    }
  }
  {
    // Every truncation raises instead of crashing or leaking.
    for (qsizetype n = 4; n < good.Size(); ++n) {
      // n starts behind the four signature bytes and stops one byte short of the whole stream.
      // EReadError is an EStreamError, so either passes.
      TMemoryStream cut(good.Bytes().left(n));
      EXPECT_THROW(ReadComponentFromStream(&cut, nullptr), EStreamError) << n;
    }
  }
  {
    // An unknown property names the object and the property; OnError may skip it.
    TMemoryStream m;
    // Built by hand, since a shape would not write a property it does not have. The order is
    // signature, class name, object name, then pairs of name and value; the first list end closes
    // the properties, the second the children.
    TWriter w(&m);
    w.WriteSignature();
    w.WriteStr(QStringLiteral("TShape2"));
    w.WriteStr(QStringLiteral("S"));
    w.WriteStr(QStringLiteral("Nonsense"));
    w.WriteInteger(1);
    w.WriteStr(QStringLiteral("Legacy"));  // defined, read-only
    w.WriteInteger(42);
    w.WriteStr(QStringLiteral("Count"));
    w.WriteInteger(9);
    w.WriteListEnd();
    w.WriteListEnd();
    m.SetPosition(0);
    try {
      ReadComponentFromStream(&m, nullptr);
      FAIL();
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Error reading S.Nonsense: Property Nonsense does not exist"));
    }
    m.SetPosition(0);
    TReader r(&m);
    std::vector<String> errors;
    // With handled set, the reader skips the value 1 and goes on at the next name. If the value
    // were left unread, Legacy and Count could not be found in their places.
    r.OnError = [&](TReader*, const String& msg, bool& handled) {
      errors.push_back(msg);
      handled = true;
    };
    std::unique_ptr<TComponent> c(r.ReadRootComponent(nullptr));
    auto* shape = dynamic_cast<TShape2*>(c.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(shape->LegacySeen, 42);
    EXPECT_EQ(shape->Count(), 9);
  }
  {
    // Read into a board the caller keeps: the child that fails is taken out
    // of it and freed.
    TMemoryStream m;
    TWriter w(&m);
    w.WriteSignature();
    w.WriteStr(QStringLiteral("TBoard"));
    w.WriteStr(QStringLiteral("B"));
    // Ends the board's properties, of which there are none, so that the shape follows as its
    // child. The three list ends below close the shape's properties, the shape's children and the
    // board's children.
    w.WriteListEnd();
    w.WriteStr(QStringLiteral("TShape2"));
    w.WriteStr(QStringLiteral("S"));
    w.WriteStr(QStringLiteral("Nonsense"));
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    m.SetPosition(0);
    TBoard target(nullptr);
    TReader r(&m);
    EXPECT_THROW(r.ReadRootComponent(&target), EReadError);
    EXPECT_EQ(target.ComponentCount(), 0);
  }
  // TBoard stays registered here, so the error comes from the class of the child and not from that
  // of the root.
  UnRegisterClass(TShape2::StaticClass());
  good.SetPosition(0);
  EXPECT_THROW(ReadComponentFromStream(&good, nullptr), EClassNotFound);
  UnRegisterClass(TBoard::StaticClass());
}

TEST(ComponentStreams, ReferencesToOtherFormsGoThroughTheGlobalLookup) {
  RegisterClasses({TBoard::StaticClass(), TShape2::StaticClass()});
  TBoard other(nullptr);
  other.SetName(QStringLiteral("Catalog"));
  auto* target = new TShape2(&other);
  target->SetName(QStringLiteral("Prices"));
  // The lambda holds a reference to other, so it has to be unregistered before other goes out of
  // scope.
  const int handle = RegisterFindGlobalComponentProc(
      [&](const String& name) -> TComponent* { return SameText(name, other.Name()) ? &other : nullptr; });
  EXPECT_EQ(FindGlobalComponent(QStringLiteral("catalog")), &other);
  EXPECT_EQ(FindGlobalComponent(QStringLiteral("Nobody")), nullptr);

  TBoard board(nullptr);
  board.SetName(QStringLiteral("Orders"));
  auto* s = new TShape2(&board);
  s->SetName(QStringLiteral("Grid"));
  // The target belongs to another root than the one being written, so its bare name would not be
  // enough: the stream gets "Catalog.Prices".
  s->SetBuddy(target);
  TMemoryStream m;
  WriteComponentToStream(&m, &board);
  EXPECT_TRUE(m.Bytes().contains("Catalog.Prices"));
  m.SetPosition(0);
  std::unique_ptr<TComponent> copy(ReadComponentFromStream(&m, nullptr));
  auto* s2 = dynamic_cast<TShape2*>(copy->FindComponent(QStringLiteral("Grid")));
  ASSERT_NE(s2, nullptr);
  // The reference leads to the very object in other and not to a copy of it.
  EXPECT_EQ(s2->Buddy(), target);

  // Without the lookup the same stream still reads; the reference just stays null.
  UnregisterFindGlobalComponentProc(handle);
  EXPECT_EQ(FindGlobalComponent(QStringLiteral("Catalog")), nullptr);
  m.SetPosition(0);
  copy.reset(ReadComponentFromStream(&m, nullptr));
  EXPECT_EQ(dynamic_cast<TShape2*>(copy->FindComponent(QStringLiteral("Grid")))->Buddy(), nullptr);
  UnRegisterClass(TBoard::StaticClass());
  UnRegisterClass(TShape2::StaticClass());
}

RTL_CLASS_IMPL(TPen2)
RTL_CLASS_IMPL(TPoint2)
RTL_CLASS_IMPL(TShape2)
RTL_CLASS_IMPL(TBoard)
