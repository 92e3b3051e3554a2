// Shared by the Problem Spotter's files: problems.cpp (the checks) and
// problems_dates.cpp (reading dates, ages and positions the way the checks
// count them), and the table of IDs the checks look things up in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tressolind::problems {

// The day of an eight-digit date key (YYYYMMDD) counted from 1970-01-01,
// with 1 July for a key of only a year and the 15th for a key without a day;
// months and days beyond their range roll over into the next. Nothing for a
// key that is not eight characters. `exact` (when given) tells whether both
// month and day were known.
std::optional<long long> keyDay(std::string_view key, bool* exact);
// dayNumber of a trimmed date text.
std::optional<long long> quickDayNumber(std::string_view text, bool* exact);
// Whether a month abbreviation (jan .. dec, any case) starts a word of the text.
bool namesMonth(std::string_view text);
// The text without leading and trailing whitespace (JavaScript's trim).
std::string_view trimView(std::string_view s);
// The y of an "x,y" position text, as parsePoint reads it.
double positionY(std::string_view text);
// Whole years in n days, as the messages count them ("42 years").
std::string ageText(long long days);

constexpr int kNone = -1;

// IDs to entries: open addressing over one array, since the checks look IDs
// up a few times per link and a node-based map spends most of its time
// chasing pointers. The first 16 bytes of each ID are kept in its slot, so a
// probe reads one cache line instead of following the ID into the tree.
class IdTable {
 public:
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    used_ = 0;
  }
  // The entry of the ID, or kNone.
  int find(std::string_view id) const {
    if (slots_.empty()) return kNone;
    const Slot probe = slotOf(id, kNone);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(id) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.entry == kNone) return kNone;
      if (same(s, probe)) return s.entry;
    }
  }
  // The entry of the ID, which becomes `entry` when the ID is new.
  int add(std::string_view id, int entry) {
    // More IDs than reserved for: twice the room, so probes stay short.
    if ((used_ + 1) * 10 > slots_.size() * 7) grow();
    const Slot probe = slotOf(id, entry);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(id) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.entry == kNone) {
        s = probe;
        ++used_;
        return entry;
      }
      if (same(s, probe)) return s.entry;
    }
  }

 private:
  struct Slot {
    uint64_t head[2] = {0, 0};  // the ID's first 16 bytes, zero-padded
    const char* data = nullptr;
    uint32_t length = 0;
    int entry = kNone;
  };
  static Slot slotOf(std::string_view id, int entry) {
    Slot s;
    std::memcpy(s.head, id.data(), std::min<size_t>(id.size(), sizeof s.head));
    s.data = id.data();
    s.length = static_cast<uint32_t>(id.size());
    s.entry = entry;
    return s;
  }
  static bool same(const Slot& a, const Slot& b) {
    return a.length == b.length && a.head[0] == b.head[0] && a.head[1] == b.head[1] &&
           (a.length <= sizeof a.head ||
            std::memcmp(a.data + sizeof a.head, b.data + sizeof a.head, a.length - sizeof a.head) == 0);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.entry == kNone) continue;
      size_t i = hash(std::string_view(s.data, s.length)) & mask;
      while (slots_[i].entry != kNone) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  static size_t hash(std::string_view id) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : id) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace tressolind::problems
