/*
 * Maps internal managers back to the shared owner that keeps them alive, through one table keyed
 * by the node manager and one keyed by its type manager. create() fills both tables under the
 * mutex, and the find() overloads read them. The entries are weak, so the registry itself extends
 * no lifetime; the deleter release() removes both before the manager is freed.
 */
#include "api/cpp/node_manager_registry.h"

#include <mutex>
#include <unordered_map>

#include "node/node_manager.h"

namespace orvane {

namespace {

struct Registry {
  std::mutex d_mutex;
  std::unordered_map<const vexa::NodeManager *,
                     std::weak_ptr<vexa::NodeManager>>
      d_by_nm;
  std::unordered_map<const vexa::type::TypeManager *,
                     std::weak_ptr<vexa::NodeManager>>
      d_by_tm;
};

// Never destroyed: handles may outlive static destruction at exit.
Registry &registry() {
  static Registry *r = new Registry;
  return *r;
}

void release(vexa::NodeManager *nm) {
  {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.d_mutex);
    r.d_by_nm.erase(nm);
    // Reads the key from `nm`, so it must run before the delete.
    r.d_by_tm.erase(&nm->tm());
  }
  delete nm;
}

}  // namespace

std::shared_ptr<vexa::NodeManager> NodeManagerRegistry::create() {
  std::shared_ptr<vexa::NodeManager> nm(new vexa::NodeManager, release);
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.d_mutex);
  r.d_by_nm.emplace(nm.get(), nm);
  r.d_by_tm.emplace(&nm->tm(), nm);
  return nm;
}

std::shared_ptr<vexa::NodeManager> NodeManagerRegistry::find(
    const vexa::NodeManager *nm) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.d_mutex);
  auto it = r.d_by_nm.find(nm);
  // lock() gives null if the last owner is gone but release() has not erased the entry yet.
  return it == r.d_by_nm.end() ? nullptr : it->second.lock();
}

std::shared_ptr<vexa::NodeManager> NodeManagerRegistry::find(
    const vexa::type::TypeManager *tm) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.d_mutex);
  auto it = r.d_by_tm.find(tm);
  return it == r.d_by_tm.end() ? nullptr : it->second.lock();
}

}  // namespace orvane
