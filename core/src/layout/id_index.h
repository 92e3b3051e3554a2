// A compact table from IDs to indices, shared by AutoArrange (IDs of the
// map's people and families), the GEDCOM import (cross-references) and the
// Problem Spotter (IDs of every object).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tressolind::layout {

// IDs (or any short keys) to indices, for lookups made once or twice per link
// of a large document: open addressing over one array of 16-byte slots that
// keep a key's first eight bytes, so a usual ID ("ind00042") is found by
// reading one slot, without following pointers as a node-based map does. The
// keys are not copied: they must outlive the index. The first index added for
// a key keeps it.
class IdIndex {
 public:
  IdIndex() : IdIndex(0) {}
  explicit IdIndex(size_t count) {
    size_t capacity = 16;
    while (full(count, capacity)) capacity *= 2;
    slots_.assign(capacity, Slot{});
    keys_.assign(capacity, nullptr);
  }
  // The index the key holds: `index` when the key is new, else the first one.
  int add(std::string_view id, int index) {
    if (full(used_ + 1, slots_.size())) grow();
    const Slot probe = slotOf(id, index);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(probe, id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].index < 0) {
        slots_[i] = probe;
        keys_[i] = id.data();
        ++used_;
        return index;
      }
      if (same(i, probe, id)) return slots_[i].index;
    }
  }
  // The index of the key, or -1.
  int find(std::string_view id) const {
    const Slot probe = slotOf(id, -1);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(probe, id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].index < 0) return -1;
      if (same(i, probe, id)) return slots_[i].index;
    }
  }

 private:
  struct Slot {
    uint64_t head = 0;  // the first eight bytes, zero-padded
    uint32_t length = 0;
    int index = -1;
  };
  // Up to three quarters full: probes stay short and mostly within one
  // cache line.
  static bool full(size_t count, size_t capacity) { return 4 * count > 3 * capacity; }
  static Slot slotOf(std::string_view id, int index) {
    Slot s;
    if (!id.empty()) std::memcpy(&s.head, id.data(), std::min<size_t>(id.size(), sizeof s.head));
    s.length = static_cast<uint32_t>(id.size());
    s.index = index;
    return s;
  }
  static uint64_t hash(const Slot& s, std::string_view id) {
    uint64_t h = s.head ^ (static_cast<uint64_t>(s.length) << 56);
    for (size_t k = sizeof s.head; k < id.size(); ++k) h = (h ^ static_cast<unsigned char>(id[k])) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }
  bool same(size_t i, const Slot& probe, std::string_view id) const {
    const Slot& s = slots_[i];
    return s.head == probe.head && s.length == probe.length &&
           (id.size() <= sizeof s.head ||
            std::memcmp(keys_[i] + sizeof s.head, id.data() + sizeof s.head, id.size() - sizeof s.head) == 0);
  }
  void grow() {
    std::vector<Slot> slots = std::move(slots_);
    std::vector<const char*> keys = std::move(keys_);
    slots_.assign(2 * slots.size(), Slot{});
    keys_.assign(2 * slots.size(), nullptr);
    used_ = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].index >= 0) add(std::string_view(keys[i], slots[i].length), slots[i].index);
    }
  }

  std::vector<Slot> slots_;
  std::vector<const char*> keys_;  // where each slot's key lies
  size_t used_ = 0;
};

}  // namespace tressolind::layout
