#pragma once
// Component streams: the binary format in which components, their published
// properties and the properties they define themselves are written and read.
//
// A stream holds typed values, each a one-byte TValueType followed by its
// data (little-endian):
//   vaInt8/16/32/64        integers (the writer picks the smallest)
//   vaExtended             80-bit float; vaDouble 64-bit; vaSingle 32-bit
//   vaCurrency             64-bit scaled integer; vaDate 64-bit float
//   vaString               1-byte length + 8-bit text (ASCII only when written)
//   vaLString              4-byte length + 8-bit text (in the code page)
//   vaWString              4-byte count + UTF-16 code units
//   vaUTF8String           4-byte length + UTF-8 bytes
//   vaIdent                1-byte length + name; vaFalse, vaTrue, vaNil, vaNull
//   vaBinary               4-byte length + bytes
//   vaSet                  names (1-byte length each) up to an empty name
//   vaList                 values up to vaNull (a Null element of a variant
//                          array is written as the identifier Null)
//   vaCollection           items, each an optional integer and a property
//                          list (vaList ... vaNull), up to vaNull
// A component is written as its class name and name (1-byte-length texts),
// its properties (name + value) up to vaNull, then its children up to vaNull.
// A root component is preceded by the signature "TPF0".
//
// Properties written: the published ones a writer should store (stored and
// not at their default, see TypInfo.h), with sub-objects' properties under
// dotted names ("Font.Name"), collections as vaCollection, component
// references by name (resolved when the reading ends), followed by what
// DefineProperties defines. Events are not written.
//
// Errors raise EReadError ("Invalid stream format", "Error reading X.Y:
// Property Y does not exist", ...) or EWriteError; EClassNotFound when a
// class is not registered.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <vector>

class TReader;
class TWriter;
enum TValueType : Byte {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
  RTL_CLASS(TFiler, TObject)
 public:
  explicit TFiler(TStream* Stream);

  TStream* Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  TComponent* LookupRoot() const { return FLookupRoot ? FLookupRoot : FRoot; }
  void SetLookupRoot(TComponent* Value) { FLookupRoot = Value; }
  // The object to compare with when writing differences (none here).
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

  // Called from DefineProperties: a property kept as values (ReadData /
  // WriteData use the reader's and writer's value calls); HasData tells the
  // writer whether to write it.
  virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // A property kept as raw bytes (vaBinary): the procedures get a stream
  // holding just the property's bytes.
  virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;

 protected:
  TStream* FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

class TWriter : public TFiler {
  RTL_CLASS(TWriter, TFiler)
 public:
  explicit TWriter(TStream* Stream, int BufSize = 4096);

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  void WriteSignature();
  void WriteValue(TValueType Value);
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteChar(QChar Value);
  // ASCII text as vaString/vaLString, anything else as vaUTF8String.
  void WriteString(const String& Value);
  void WriteWideString(const String& Value);
  void WriteUTF8Str(const String& Value);
  // vaExtended (80-bit), as the original writes floats.
  void WriteFloat(double Value);
  void WriteDouble(double Value);
  void WriteSingle(float Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  // An identifier; "False", "True", "nil" and "Null" get their own types.
  void WriteIdent(const String& Ident);
  void WriteSet(PTypeInfo SetType, Int64 Bits);
  void WriteVariant(const Variant& Value);
  void WriteBinary(const QByteArray& Bytes);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteCollection(TCollection* Value);
  // The published properties worth storing, then the defined ones.
  void WriteProperties(TPersistent* Instance);
  void WriteComponent(TComponent* Component);
  void WriteRootComponent(TComponent* Root);
  // A property name with the current sub-object prefix.
  void WritePropName(const String& PropName);
  // Writes a 1-byte-length text (names); EWriteError when longer than 255 bytes.
  void WriteStr(const String& Value);

 private:
  void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  void WriteBytes(const void* Data, Int64 Count) { FStream->WriteBuffer(Data, Count); }
  template <typename T>
  void WriteRaw(T Value) {
    WriteBytes(&Value, sizeof(T));
  }

  String FPropPath;
};

class TReader : public TFiler {
  RTL_CLASS(TReader, TFiler)
 public:
  explicit TReader(TStream* Stream, int BufSize = 4096);
  ~TReader() override;

  void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // Raises EReadError "Invalid stream format" without the signature.
  void ReadSignature();
  TValueType ReadValue();
  // The next value's type without reading it.
  TValueType NextValue();
  // Looks at the next byte without taking it as a value type: in a list of
  // properties it is the length of the next name, which may be any number.
  bool EndOfList() {
    const Byte b = ReadRaw<Byte>();
    FStream->Seek(-1, soCurrent);
    return b == vaNull;
  }
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  // Integers of 8 to 32 bits; ReadInt64 takes any integer.
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  QChar ReadChar();
  String ReadString();
  String ReadWideString() { return ReadString(); }
  double ReadFloat();
  float ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  String ReadIdent();
  Int64 ReadSet(PTypeInfo SetType);
  Variant ReadVariant();
  QByteArray ReadBinary();
  void ReadCollection(TCollection* Collection);
  // Reads one "name value" pair into Instance.
  void ReadProperty(TPersistent* Instance);
  // Skips one value of any type.
  void SkipValue();
  // Reads a component's class, name, properties and children. With
  // Component == nullptr the class is found by name (FindClass /
  // OnFindComponentClass) and created with the root as owner.
  TComponent* ReadComponent(TComponent* Component);
  // Reads a whole stream into Root (created from the stream when nullptr),
  // then resolves component references and calls Loaded.
  TComponent* ReadRootComponent(TComponent* Root);
  // Resolves the references read so far (ReadRootComponent does it).
  void FixupReferences();
  // A 1-byte-length text.
  String ReadStr();

  // Hooks.
  std::function<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)> OnFindComponentClass;
  std::function<void(TReader* Reader, TClass ComponentClass, TComponent*& Component)> OnCreateComponent;
  // Handled = true skips the faulty property instead of raising.
  std::function<void(TReader* Reader, const String& Message, bool& Handled)> OnError;
  std::function<void(TReader* Reader, const String& Name, TComponent*& Component)> OnFindComponent;

 private:
  void CheckValue(TValueType Expected);
  void ReadBytes(void* Data, Int64 Count) { FStream->ReadBuffer(Data, Count); }
  template <typename T>
  T ReadRaw() {
    T v{};
    ReadBytes(&v, sizeof(T));
    return v;
  }
  // A 32-bit count of Unit-byte items; raises before anything is allocated
  // when it is negative or runs past the end of the stream.
  int32_t ReadCount(int Unit = 1);
  void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
  TComponent* FindNamed(const String& Name);
  [[noreturn]] void PropertyError(const String& Message);

  struct Fixup {
    TPersistent* Instance;
    const TPropInfo* PropInfo;
    String Name;
  };
  std::vector<Fixup> FFixups;
  std::vector<TComponent*> FLoaded;
  // DefineProperty state while a property name is being matched.
  String FPropName;
  bool FCanHandleExcepts = false;
  bool FFound = false;
};

// Writes / reads a component with its children as a root component stream
// (the original's TStream.WriteComponent / ReadComponent).
void WriteComponentToStream(TStream* Stream, TComponent* Instance);
TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance);
