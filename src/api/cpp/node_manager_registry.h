#ifndef ORVANE_API_CPP_NODE_MANAGER_REGISTRY_H_INCLUDED
#define ORVANE_API_CPP_NODE_MANAGER_REGISTRY_H_INCLUDED

#include <memory>

namespace vexa {
class NodeManager;
namespace type {
class TypeManager;
}
}  // namespace vexa

namespace orvane {

/**
 * The node managers owned by live term managers, so that a public handle
 * made from a bare internal term or sort can find the node manager to keep
 * alive. Public handles made by the term manager or from other handles get
 * it directly and never look here. Safe to use from any thread.
 */
class NodeManagerRegistry {
 public:
  /** Creates a node manager that stays registered until it is freed, which
   * happens when the last shared owner goes. */
  static std::shared_ptr<vexa::NodeManager> create();

  /** The owner of `nm`, null if it is not registered. */
  static std::shared_ptr<vexa::NodeManager> find(const vexa::NodeManager *nm);
  /** The owner of the node manager whose sort manager is `tm`, null if it
   * is not registered. */
  static std::shared_ptr<vexa::NodeManager> find(
      const vexa::type::TypeManager *tm);
};

}  // namespace orvane

#endif
