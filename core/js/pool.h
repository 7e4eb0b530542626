// The allocator of the core's JSON values.
//
// A record's value is a tree of small heap parts: every list and object has a cell of its own
// and a buffer of its elements, and most of them hold one to a few elements. A 2 MB file of
// deep lists is about a million such lists, and the general-purpose allocator spent more time
// on them than the reading itself (parse, copy, write and destroy each take and give back
// every part). Parts up to 128 bytes are taken here instead from free lists of blocks of a
// few fixed sizes, carved from large chunks; larger ones go to the general allocator.
//
// The lists belong to the thread that frees a block, so the common path takes no lock. A block
// freed by another thread than the one that took it simply joins that thread's list. When a
// thread ends, its free blocks go to a shared list that the other threads draw on before they
// carve a new chunk. Chunks are kept for the life of the process: the memory of the largest
// value read stays ready for the next one.
//
// Under the address sanitizer every part goes to the general allocator, so that the
// sanitizer still sees each one.
#pragma once

#include <cstddef>
#include <memory>

namespace tolvenry::js {

namespace pool {

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 128;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif
#else
inline constexpr bool kEnabled = true;
#endif

// A block of the size class of `bytes` (1..kLargest), and its return.
void* take(std::size_t bytes);
void give(void* block, std::size_t bytes) noexcept;

}  // namespace pool

template <class T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (pooled(n)) return static_cast<T*>(pool::take(n * sizeof(T)));
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (pooled(n))
      pool::give(p, n * sizeof(T));
    else
      std::allocator<T>{}.deallocate(p, n);
  }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PoolAllocator<U>&) const noexcept {
    return false;
  }

 private:
  static constexpr bool pooled(std::size_t n) {
    return pool::kEnabled && alignof(T) <= pool::kGrain && n > 0 && n <= pool::kLargest / sizeof(T);
  }
};

}  // namespace tolvenry::js
