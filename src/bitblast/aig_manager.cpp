/*
 * Builds, shares and frees the nodes of an and-inverter graph. A requested AND is first simplified
 * by rewrite_and, which looks at the operands and their children; what remains goes to
 * find_or_create_and, which asks the unique table and creates a record on a miss. The record with
 * id n lives in d_store[n - 1], so freeing one empties its slot and moves no other. When the last
 * literal of a record goes, garbage_collect unlinks the record and follows its children. Steps
 * that can throw come before the changes they could leave half done.
 */
#include "bitblast/aig_manager.h"

#include <cstdlib>
#include <new>

#include "orvane/terminator.h"
#include "util/terminated.h"

namespace vexa::bitblast {

AigManager::AigManager() {
  // The first record gets id 1, by which literals recognise the constant; false is the same record
  // negated, literal -1.
  AigNodeData *data = new_data();
  d_true = AigNode(data, false);
  d_false = AigNode(data, true);
}

AigManager::~AigManager() {
  // Dropping these may free the constant through garbage_collect, which still needs d_store.
  d_false = AigNode();
  d_true = AigNode();
  // Records still alive are freed without following their child links: the
  // children may be gone already.
  for (auto &slot : d_store) {
    if (slot) {
      slot->d_left.release();
      slot->d_right.release();
    }
  }
  d_store.clear();
}

void AigManager::poll_now() {
  // Reset before the possible throw, so that after a stop the next poll waits a full interval
  // again.
  d_steps = 0;
  if (d_terminator->terminate()) {
    throw Terminated("terminated while building the AIG");
  }
}

AigNodeData *AigManager::new_data() {
  charge();
  auto data = std::make_unique<AigNodeData>(this);
  AigNodeData *res = data.get();
  reserve_slot();
  init_id(std::move(data));
  return res;
}

void AigManager::reserve_slot() {
  if (d_free_ids.empty() && d_store.size() == d_store.capacity()) {
    // Asks for 16 slots at first and for 48 when those are full. A free id needs no room, since
    // its empty slot exists already.
    d_store.reserve(2 * d_store.capacity() + 16);
  }
}

void AigManager::init_id(std::unique_ptr<AigNodeData> data) {
  // Counted here and not in the record's constructor, so a record dropped before it is stored
  // leaves the parent counts unchanged.
  if (!data->d_left.is_null()) {
    ++data->d_left.data()->d_parents;
    ++data->d_right.data()->d_parents;
  }
  if (!d_free_ids.empty()) {
    data->d_id = d_free_ids.back();
    d_free_ids.pop_back();
    d_store[static_cast<size_t>(data->d_id) - 1] = std::move(data);
    return;
  }
  data->d_id = static_cast<int64_t>(d_next_id++);
  // The caller reserved the slot, so this does not throw.
  d_store.push_back(std::move(data));
}

std::vector<int64_t> AigManager::take_freed_ids() {
  std::vector<int64_t> res;
  res.swap(d_freed);
  return res;
}

void AigManager::reuse_ids(const std::vector<int64_t> &ids) {
  d_free_ids.insert(d_free_ids.end(), ids.begin(), ids.end());
}

void AigManager::reclaim_trailing_ids() {
  if (d_reuse_ids) {
    return;
  }
  // With five slots of which the last two are empty, two are popped and the next id becomes 4.
  // Empty slots below a live record stay, because ids are positions.
  while (!d_store.empty() && !d_store.back()) {
    d_store.pop_back();
  }
  d_next_id = d_store.size() + 1;
}

AigNodeData *AigManager::lookup(int64_t lit) const {
  // lit must not be 0, and an emptied slot yields null.
  return d_store[static_cast<size_t>(std::llabs(lit)) - 1].get();
}

AigNode AigManager::get_node(int64_t lit) const {
  return AigNode(lookup(lit), lit < 0);
}

std::pair<int64_t, int64_t> AigManager::get_children(int64_t lit) const {
  const AigNodeData *data = lookup(lit);
  return {data->d_left.get_id(), data->d_right.get_id()};
}

AigNode AigManager::rewrite_and(const AigNode &a, const AigNode &b) {
  // Every request counts: a circuit over constants folds without creating
  // a record, yet its cost grows with the width all the same.
  charge();
  // Copies, because the substitution rules replace an operand by one of its children, possibly
  // negated, and start over. The loop ends since each replacement is a step down the graph.
  AigNode f = a;
  AigNode h = b;
  while (true) {
    int64_t fid = f.get_id();
    int64_t hid = h.get_id();

    if (fid == hid || f.is_true())
      return h;
    if (h.is_true())
      return f;
    if (f.is_false() || h.is_false() || fid == -hid)
      return d_false;

    bool f_and = f.is_and();
    bool h_and = h.is_and();
    bool f_pos = f_and && !f.is_negated();
    bool f_neg = f_and && f.is_negated();
    bool h_pos = h_and && !h.is_negated();
    bool h_neg = h_and && h.is_negated();
    // The 0 for a missing child is not matched by accident: each rule below tests the kind of the
    // operand first.
    int64_t f0 = f_and ? f.left().get_id() : 0;
    int64_t f1 = f_and ? f.right().get_id() : 0;
    int64_t h0 = h_and ? h.left().get_id() : 0;
    int64_t h1 = h_and ? h.right().get_id() : 0;

    // Contradiction.
    if (f_pos && (f1 == -hid || f0 == -hid))
      return d_false;
    if (h_pos && (h0 == -fid || h1 == -fid))
      return d_false;
    // With f = (2 AND 3) and h = (-3 AND 4), f1 is 3 and h0 is -3, so the two cannot hold
    // together.
    if (f_pos && h_pos && (f0 == -h0 || f1 == -h0 || f0 == -h1 || f1 == -h1)) {
      return d_false;
    }

    // Subsumption.
    if (f_neg && (f1 == -hid || f0 == -hid))
      return h;
    if (h_neg && (h1 == -fid || h0 == -fid))
      return f;
    // f is NOT (f0 AND f1), which is already true when h contains the opposite of f0 or f1, so f
    // adds nothing to h.
    if (f_neg && h_pos && (f0 == -h0 || f0 == -h1 || f1 == -h0 || f1 == -h1)) {
      return h;
    }
    if (f_pos && h_neg && (h0 == -f0 || h0 == -f1 || h1 == -f0 || h1 == -f1)) {
      return f;
    }

    // Idempotence.
    if (f_pos && (f1 == hid || f0 == hid))
      return f;
    if (h_pos && (h1 == fid || h0 == fid))
      return h;

    // Resolution.
    if (f_neg && h_neg) {
      // NOT (x AND y) together with NOT (x AND NOT y) leaves NOT x, whatever y is.
      if ((f0 == h0 && f1 == -h1) || (f0 == h1 && f1 == -h0)) {
        return ~f.left();
      }
      if (f1 == h1 && f0 == -h0)
        return ~h.right();
    }

    // Substitution.
    if (f_neg) {
      // f is NOT (h AND y). Where h holds, that is just NOT y, which takes the place of f.
      if (f0 == hid) {
        f = ~f.right();
        continue;
      }
      if (f1 == hid) {
        f = ~f.left();
        continue;
      }
    }
    if (h_neg) {
      if (h0 == fid) {
        h = ~h.right();
        continue;
      }
      if (h1 == fid) {
        h = ~h.left();
        continue;
      }
    }
    if (f_neg && h_pos) {
      // Here h contains f0 and so forces it, which shrinks f to NOT f1.
      if (f0 == h1 || f0 == h0) {
        f = ~f.right();
        continue;
      }
      if (f1 == h1 || f1 == h0) {
        f = ~f.left();
        continue;
      }
    }
    if (f_pos && h_neg) {
      if (f0 == h0 || f1 == h0) {
        h = ~h.right();
        continue;
      }
      if (f0 == h1 || f1 == h1) {
        h = ~h.left();
        continue;
      }
    }

    // Idempotence, one level down.
    if (f_pos && h_pos) {
      // For f = (2 AND 3) and h = (2 AND 4), f implies the 2 in h, so the request becomes f AND 4.
      if (f1 == h0 || f0 == h0) {
        h = AigNode(h.right());
        continue;
      }
      if (f1 == h1 || f0 == h1) {
        h = AigNode(h.left());
        continue;
      }
    }

    // The smaller id goes left, so that a AND b and b AND a give one table key. Equal ids of
    // either sign were answered above.
    if (std::llabs(fid) < std::llabs(hid))
      return find_or_create_and(f, h);
    return find_or_create_and(h, f);
  }
}

AigNode AigManager::find_or_create_and(const AigNode &left,
                                       const AigNode &right) {
  // Look up before allocating: shared requests cost one table lookup.
  if (AigNodeData *found = d_unique_table.find(left, right)) {
    ++d_statistics.num_shared;
    return AigNode(found, false);
  }
  auto data = std::make_unique<AigNodeData>(this, left, right);
  AigNodeData *res = data.get();
  // This call and the insertion may throw. Until init_id takes the pointer, data owns the record
  // and would give back its child references.
  reserve_slot();
  d_unique_table.insert(res);
  init_id(std::move(data));
  ++d_statistics.num_ands;
  return AigNode(res, false);
}

void AigManager::garbage_collect(AigNodeData *data) {
  if (d_in_gc || d_free_at_destruction)
    return;
  d_in_gc = true;
  // This runs in destructors, also while a failed allocation unwinds, so it
  // must not allocate: the records to free are chained through their own
  // unique-table links, which they leave the table for first.
  if (!data->d_left.is_null()) {
    // The bucket is computed from the child ids, so this has to run before the child links are
    // released.
    d_unique_table.erase(data);
  }
  data->d_next = nullptr;
  AigNodeData *top = data;
  while (top != nullptr) {
    AigNodeData *cur = top;
    top = cur->d_next;
    cur->d_next = nullptr;
    if (!cur->d_left.is_null()) {
      for (AigNode *child : {&cur->d_left, &cur->d_right}) {
        AigNodeData *c = child->data();
        // The counts are lowered by hand and the link is then cleared, so destroying cur does not
        // lower them a second time.
        --c->d_refs;
        --c->d_parents;
        child->release();
        if (c->d_refs == 0) {
          if (!c->d_left.is_null()) {
            // Until this call d_next is the link of c's table chain; afterwards it can carry the
            // worklist.
            d_unique_table.erase(c);
          }
          c->d_next = top;
          top = c;
        }
      }
      --d_statistics.num_ands;
    } else if (cur->d_id != 1) {
      --d_statistics.num_consts;
    }
    if (d_reuse_ids) {
      // An id that cannot be recorded is simply never reused.
      try {
        d_freed.push_back(cur->d_id);
      } catch (const std::bad_alloc &) {
      }
    }
    d_store[static_cast<size_t>(cur->d_id) - 1].reset();
  }
  d_in_gc = false;
}

}  // namespace vexa::bitblast
