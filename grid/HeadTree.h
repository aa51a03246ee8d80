#pragma once
// THeadTreeNode: the tree of a multi-level title. Each column's title caption
// is split at "|" into levels; neighbouring columns whose captions start with
// the same word share one strip above them. The grid owns the root and
// rebuilds the tree from the captions at every layout.

#include "platform/rtl/Classes.h"

class TColumnEh;

class THeadTreeNode : public TObject {
 public:
  THeadTreeNode();
  ~THeadTreeNode() override;
};
