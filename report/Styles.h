#pragma once
// Named text styles of a report (colour, font, frame) and style sheet files.
//
//   TfrxStyleItem* s = report->Styles()->Add();
//   s->SetName("Header");
//   s->Font()->SetStyle(frxFontBold);
//   memo->SetStyle("Header");                  // takes colour, font and frame
//   report->Styles()->SaveToFile("cash.fs3");  // <style Name=""><item .../></style>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "report/Font.h"
#include "report/View.h"

class TfrxReport;
class TfrxXMLItem;
class TStream;

class TfrxStyleItem : public TCollectionItem {
  RTL_CLASS(TfrxStyleItem, TCollectionItem)
 public:
  explicit TfrxStyleItem(TCollection* ACollection);
  ~TfrxStyleItem() override;
  void Assign(TPersistent* Source) override;
  // "Style" and the smallest number no item of the collection uses.
  void CreateUniqueName();

  const String& Name() const { return FName; }
  // A name another item of the collection has (any case) raises "clDupName".
  void SetName(const String& Value);
  RTL_PUBLISH(Name)
  RTL_PROPERTY(TColor, Color, 0x1FFFFFFF, )
  TfrxFont* Font() const { return FFont.get(); }
  void SetFont(TfrxFont* Value);
  RTL_PUBLISH(Font)
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value);
  RTL_PUBLISH(Frame)

 private:
  String FName;
  TOwnedPtr<TfrxFont> FFont;
  TOwnedPtr<TfrxFrame> FFrame;
};

class TfrxStyles : public TCollection {
  RTL_CLASS(TfrxStyles, TCollection)
 public:
  explicit TfrxStyles(TfrxReport* AReport = nullptr);

  TfrxStyleItem* Add() { return static_cast<TfrxStyleItem*>(TCollection::Add()); }
  TfrxStyleItem* Items(int Index) const { return static_cast<TfrxStyleItem*>(TCollection::Items(Index)); }
  // The first item of that name (any case), or none.
  TfrxStyleItem* Find(const String& Name) const;
  void GetList(TStrings* List) const;
  // Every text object of the report takes its style again; a style name the
  // collection lacks is emptied.
  void Apply();

  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat = false);
  void SaveToFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  void SaveToXMLItem(TfrxXMLItem* Item);

  RTL_PROPERTY(String, Name, String(), )
  TfrxReport* Report() const { return FReport; }

 private:
  TfrxReport* FReport;
};
