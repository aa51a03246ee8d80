#pragma once
// TfValue: the items catalogue (global fValue, "ТМЦ"). It lists the
// inventory items (qValue) with what is left of each ("Остаток": incoming
// minus write-off quantities over all stock documents) and narrows the list
// to a branch of the device-type tree on its left.
//
// The tree is read one level at a time: a node not yet expanded holds one
// placeholder child (no text, no data) so that it shows an expand button;
// expanding it reads its children from the server once. A double click on
// a type filters the items by the type and the two levels below it by
// rewriting the filter line of qValue's SQL text (line 38) with the
// statement ItemsOfDeviceTypesFilter and the ids written out: for type 3
// with children 5 and 7, and 8 under 5, its list reads 3,5,7,5,7,8.
//
// "Показать всё" (the tree's menu) empties the line and rebuilds the tree.
// The filter line lives with the window: reopening the catalogue keeps it,
// while the tree is rebuilt and GroupID (the type last double-clicked, which
// a new item takes) starts at 0.
//
// The main menu opens qValue before showing the window and closes it after.

#include "platform/rtl/Types.h"
#include "platform/ui/Forms.h"

class TADOQuery;
class TDBGridEh;
class TDataSource;
class TMenuItem;
class TPopupMenu;
class TSplitter;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;

// An item's article code: "V" and the id, padded with zeros to at least
// nine digits (42 -> V000000042, 1234567890 -> V1234567890).
String ArticleCode(int Id);

class TfValue : public TForm {
  RTL_CLASS(TfValue, TForm)
 public:
  explicit TfValue(TComponent* AOwner);
  ~TfValue() override;

  // The line of qValue's SQL text (counted from 0) that holds the filter.
  static constexpr int FilterLine = 37;
  static constexpr int SqlLines = 39;

  TADOQuery* qValue;    // the items with their residues
  TADOQuery* qDevType;  // the children of one type, parameter pid
  TADOQuery* qRequest;  // scratch: the children of a list of types
  TDataSource* dsValue;
  TToolBar* ToolBar1;
  TToolButton* tbAdd;
  TToolButton* tbEdit;
  TToolButton* tbDelete;
  TTreeView* TV;
  TPopupMenu* pmTree;
  TMenuItem* N1;  // Показать всё
  TSplitter* Splitter1;
  TDBGridEh* DBGridEh1;

  // The type last double-clicked in the tree; 0 when none.
  int GroupID = 0;

  void FormShow(TObject* Sender);
  // Deletes every node, loads the top level and selects its first node.
  void RebuildTree();
  // Loads the children of Node (the top level for none).
  void ExpandLevel(TTreeNode* Node);
  void TVExpanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
  void TVDblClick(TObject* Sender);
  // "," + id for every type whose parent is in the comma-separated List.
  String getChildren(const String& List);
  void N1Click(TObject* Sender);
  void tbAddClick(TObject* Sender);
  void tbEditClick(TObject* Sender);
  void tbDeleteClick(TObject* Sender);

  // The type id a node stands for; 0 for the placeholder.
  static int NodeId(const TTreeNode* Node);
};

extern TfValue* fValue;
