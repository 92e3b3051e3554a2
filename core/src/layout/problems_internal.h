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

// Whether a name read from the tree is the given literal. The length is
// known when compiling, so the comparison is a few instructions instead of a
// call to memcmp for every tag and attribute name the checks look at.
template <size_t N>
inline bool named(std::string_view s, const char (&literal)[N]) {
  return s.size() == N - 1 && std::memcmp(s.data(), literal, N - 1) == 0;
}

// IDs to entries: open addressing over one array, since the checks look IDs
// up a few times per link and a node-based map spends most of its time
// chasing pointers. A slot is 16 bytes holding the first 8 bytes of its ID,
// so the table stays small enough for the cache and a probe for a usual ID
// ("ind00042") reads one slot and nothing else; only the bytes of a longer
// ID are compared where they lie in the tree.
class IdTable {
 public:
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count + count / 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    tails_.clear();
    tails_.reserve(count);
    used_ = 0;
  }
  // The entry of the ID, or kNone.
  int find(std::string_view id) const {
    if (slots_.empty()) return kNone;
    const uint64_t head = headOf(id);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(head, id) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.entry == kNone) return kNone;
      if (s.head == head && s.length == id.size() && sameTail(s, id)) return s.entry;
    }
  }
  // The entry of the ID, which becomes `entry` when the ID is new. Entries
  // are handed out in order: 0, 1, 2 ...
  int add(std::string_view id, int entry) {
    // More IDs than reserved for: twice the room, so probes stay short.
    if ((used_ + 1) * 10 > slots_.size() * 7) grow();
    const uint64_t head = headOf(id);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(head, id) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.entry == kNone) {
        s = Slot{head, static_cast<uint32_t>(id.size()), entry};
        if (tails_.size() <= static_cast<size_t>(entry)) tails_.resize(static_cast<size_t>(entry) + 1);
        tails_[static_cast<size_t>(entry)] = id.data();
        ++used_;
        return entry;
      }
      if (s.head == head && s.length == id.size() && sameTail(s, id)) return s.entry;
    }
  }

 private:
  struct Slot {
    uint64_t head = 0;  // the ID's first 8 bytes, zero-padded
    uint32_t length = 0;
    int entry = kNone;
  };
  static uint64_t headOf(std::string_view id) {
    uint64_t head = 0;
    std::memcpy(&head, id.data(), std::min<size_t>(id.size(), sizeof head));
    return head;
  }
  bool sameTail(const Slot& s, std::string_view id) const {
    return id.size() <= 8 || std::memcmp(tails_[static_cast<size_t>(s.entry)] + 8, id.data() + 8, id.size() - 8) == 0;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.entry == kNone) continue;
      size_t i = hash(s.head, std::string_view(tails_[static_cast<size_t>(s.entry)], s.length)) & mask;
      while (slots_[i].entry != kNone) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  static uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
  }
  // The first 8 bytes and the length, then any further bytes 8 at a time.
  static size_t hash(uint64_t head, std::string_view id) {
    uint64_t h = head ^ (id.size() * 0x9e3779b97f4a7c15ull);
    for (size_t at = 8; at < id.size(); at += 8) {
      uint64_t chunk = 0;
      std::memcpy(&chunk, id.data() + at, std::min<size_t>(id.size() - at, sizeof chunk));
      h = mix(h) ^ chunk;
    }
    return static_cast<size_t>(mix(h));
  }
  std::vector<Slot> slots_;
  std::vector<const char*> tails_;  // each entry's ID, for the bytes past the first 8
  size_t used_ = 0;
};

}  // namespace tressolind::problems
