// lilv's nodes and node lists, freed when they go out of scope.
#pragma once

#include <lilv/lilv.h>

// Owns one LilvNode and frees it with lilv_node_free when destroyed; copying is deleted so that no
// two wrappers free the same node.
class Lv2Node {
 public:
  explicit Lv2Node(LilvNode* node) : node_(node) {}
  // Makes a new URI node in the world; the result may be null, which operator bool reports.
  Lv2Node(LilvWorld* world, const char* uri) : node_(lilv_new_uri(world, uri)) {}
  ~Lv2Node() { lilv_node_free(node_); }
  Lv2Node(const Lv2Node&) = delete;
  Lv2Node& operator=(const Lv2Node&) = delete;

  const LilvNode* get() const { return node_; }
  // Converts implicitly so that the wrapper can be passed wherever lilv takes a const node.
  operator const LilvNode*() const { return node_; }
  explicit operator bool() const { return node_ != nullptr; }

 private:
  LilvNode* node_;
};

// Owns a node collection that lilv returned and frees it on destruction; copying is deleted for
// the same reason as Lv2Node.
class Lv2Nodes {
 public:
  explicit Lv2Nodes(LilvNodes* nodes) : nodes_(nodes) {}
  ~Lv2Nodes() { lilv_nodes_free(nodes_); }
  Lv2Nodes(const Lv2Nodes&) = delete;
  Lv2Nodes& operator=(const Lv2Nodes&) = delete;

  // The first node, or null.
  const LilvNode* first() const { return nodes_ ? lilv_nodes_get_first(nodes_) : nullptr; }
  template <typename Visit>
  void forEach(Visit&& visit) const {
    // A null collection visits nothing; each node handed to visit stays owned by the collection.
    if (!nodes_) return;
    LILV_FOREACH(nodes, i, nodes_) visit(lilv_nodes_get(nodes_, i));
  }

 private:
  LilvNodes* nodes_;
};
