#pragma once
// A report document as a plain tree of XML elements (each element's name,
// attributes and parent), read by Qt's stream reader and written back by its
// stream writer: the peer of loading and saving a report, the same document
// without the objects made from it.

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

namespace BenchXmlTree {

struct TNode {
  QString Name;
  QXmlStreamAttributes Attributes;
  int Parent = -1;  // the index of the parent element, -1 at the root
};

// The elements of Document in document order.
std::vector<TNode> Load(const QByteArray& Document);
// The document of Nodes (as Load gives them).
QByteArray Save(const std::vector<TNode>& Nodes);

}  // namespace BenchXmlTree
