/*
 * Flattens XML into a vector of elements linked by parent index and writes such a vector back,
 * keeping names and attributes but no text.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace BenchXmlTree {

std::vector<TNode> Load(const QByteArray& Document) {
  std::vector<TNode> nodes;
  QXmlStreamReader reader(Document);
  int parent = -1;
  // A parse error also ends the loop, leaving the elements read so far.
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      nodes.push_back({reader.name().toString(), reader.attributes(), parent});
      parent = int(nodes.size()) - 1;
    } else if (token == QXmlStreamReader::EndElement && parent >= 0) {
      parent = nodes[size_t(parent)].Parent;
    }
  }
  return nodes;
}

QByteArray Save(const std::vector<TNode>& Nodes) {
  QByteArray out;
  QXmlStreamWriter writer(&out);
  writer.writeStartDocument();
  std::vector<int> open;
  for (size_t i = 0; i < Nodes.size(); ++i) {
    // Closes elements until the parent is innermost: with parents -1, 0, 1, 0, node 3 closes 2 and
    // 1.
    while (!open.empty() && open.back() != Nodes[i].Parent) {
      writer.writeEndElement();
      open.pop_back();
    }
    writer.writeStartElement(Nodes[i].Name);
    writer.writeAttributes(Nodes[i].Attributes);
    open.push_back(int(i));
  }
  // Also closes the elements still open after the last node.
  writer.writeEndDocument();
  return out;
}

}  // namespace BenchXmlTree
