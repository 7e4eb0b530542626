// The object type of the core's JSON records: keys in insertion order (the order of `shifts`
// is meaningful and unknown keys must survive a round trip), found in constant time.
//
// nlohmann's ordered_map keeps the order but finds a key by walking the list, so reading an
// object of n keys costs n²/2 comparisons: a file whose `notes` hold 60,000 keys froze the page
// for a minute. This map keeps the same list and, once an object has grown past a handful of
// keys, a hash table of positions beside it. Small objects (nearly all of them) stay
// plain lists. Every change to the list goes through the members below, which keep the index
// true; erasing rebuilds it, which costs what the erase itself costs (the list is shifted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include <nlohmann/ordered_map.hpp>

namespace tolvenry::js {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Container = typename Base::Container;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;
  using size_type = typename Base::size_type;
  using value_type = typename Base::value_type;
  using key_type = Key;
  using mapped_type = T;
  using key_compare = typename Base::key_compare;

  // Below this many keys a walk over the list is as quick as hashing.
  static constexpr size_type kIndexFrom = 16;

  IndexedMap() noexcept(noexcept(Base())) : Base{} {}
  explicit IndexedMap(const Allocator& alloc) : Base{alloc} {}
  template <class It>
  IndexedMap(It first, It last, const Allocator& alloc = Allocator()) : Base{alloc} {
    for (; first != last; ++first) insert(*first);
  }
  IndexedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Base{alloc} {
    for (const auto& v : init) insert(v);
  }
  IndexedMap(const IndexedMap&) = default;
  IndexedMap(IndexedMap&& o) noexcept : Base(std::move(static_cast<Base&>(o))), slots_(std::move(o.slots_)) {
    o.Container::clear();
    o.slots_.clear();
  }
  IndexedMap& operator=(const IndexedMap&) = default;
  IndexedMap& operator=(IndexedMap&& o) noexcept {
    if (this != &o) {
      static_cast<Base&>(*this) = std::move(static_cast<Base&>(o));
      slots_ = std::move(o.slots_);
      o.Container::clear();
      o.slots_.clear();
    }
    return *this;
  }

  template <class K>
  std::pair<iterator, bool> emplace(K&& key, T&& t) {
    const Probe p = probe(std::string_view(key));
    if (p.pos < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(p.pos), false};
    Container::emplace_back(std::forward<K>(key), std::forward<T>(t));
    appended(p);
    return {std::prev(this->end()), true};
  }

  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
  const T& operator[](K&& key) const {
    return at(std::forward<K>(key));
  }

  template <class K>
  T& at(K&& key) {
    iterator it = find(std::string_view(key));
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <class K>
  const T& at(K&& key) const {
    const_iterator it = find(std::string_view(key));
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }

  template <class K>
  size_type count(K&& key) const {
    return find(std::string_view(key)) == this->end() ? 0 : 1;
  }

  iterator find(std::string_view key) { return this->begin() + static_cast<std::ptrdiff_t>(probe(key).pos); }
  const_iterator find(std::string_view key) const { return this->begin() + static_cast<std::ptrdiff_t>(probe(key).pos); }
  iterator find(const key_type& key) { return find(std::string_view(key)); }
  const_iterator find(const key_type& key) const { return find(std::string_view(key)); }
  iterator find(const char* key) { return find(std::string_view(key)); }
  const_iterator find(const char* key) const { return find(std::string_view(key)); }

  template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
  size_type erase(K&& key) {
    iterator it = find(std::string_view(key));
    if (it == this->end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    iterator out = Base::erase(first, last);
    reindex();
    return out;
  }

  std::pair<iterator, bool> insert(value_type&& value) {
    return emplace(value.first, std::move(value.second));
  }
  std::pair<iterator, bool> insert(const value_type& value) {
    const Probe p = probe(std::string_view(value.first));
    if (p.pos < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(p.pos), false};
    Container::push_back(value);
    appended(p);
    return {std::prev(this->end()), true};
  }
  template <class InputIt, class = decltype(*std::declval<InputIt&>()), class = decltype(++std::declval<InputIt&>())>
  void insert(InputIt first, InputIt last) {
    for (; first != last; ++first) insert(*first);
  }

  void clear() noexcept {
    Container::clear();
    slots_.clear();
  }

 private:
  // Where a key is: its position in the list (size() when it is not there) and, when the index
  // is in use and the key is missing, the free slot it would take and its tag.
  struct Probe {
    size_type pos;
    std::size_t slot = 0;
    std::uint32_t tag = 0;
  };
  Probe probe(std::string_view key) const {
    const size_type n = this->size();
    if (slots_.empty()) {
      for (size_type i = 0; i < n; ++i)
        if (keyAt(i) == key) return {i};
      return {n};
    }
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t h = hash & mask;; h = (h + 1) & mask) {
      const Slot s = slots_[h];
      if (s.pos == 0) return {n, h, tag};
      if (s.tag == tag && keyAt(s.pos - 1) == key) return {s.pos - 1};
    }
  }
  std::string_view keyAt(size_type i) const { return Container::operator[](i).first; }

  // The key just appended was missing at `p`: it takes the slot found there, unless the index
  // is due to be made or widened (at most half the slots are used, so probes stay short).
  void appended(const Probe& p) {
    if (slots_.empty() ? this->size() >= kIndexFrom : this->size() * 2 > slots_.size())
      reindex();
    else if (!slots_.empty())
      slots_[p.slot] = Slot{static_cast<std::uint32_t>(this->size()), p.tag};
  }
  void reindex() {
    slots_.clear();
    if (this->size() < kIndexFrom) return;
    std::size_t cap = 64;
    while (cap < this->size() * 2) cap *= 2;
    slots_.assign(cap, Slot{});
    for (size_type i = 0; i < this->size(); ++i) place(i);
  }
  void place(size_type i) {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(keyAt(i));
    std::size_t h = hash & mask;
    while (slots_[h].pos != 0) h = (h + 1) & mask;
    slots_[h] = Slot{static_cast<std::uint32_t>(i + 1), tagOf(hash)};
  }

  // Open addressing over positions: pos 0 is a free slot, p + 1 the key at position p; the tag
  // (other bits of the key's hash) spares most visits to the list. Empty while the object is small.
  struct Slot {
    std::uint32_t pos = 0;
    std::uint32_t tag = 0;
  };
  static std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) | 1u;
  }
  std::vector<Slot> slots_;
};

}  // namespace tolvenry::js
