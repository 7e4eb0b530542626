#include "js/pool.h"

#include <mutex>
#include <new>

namespace tolvenry::js::pool {

namespace {

constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 256 * 1024;

struct Block {
  Block* next;
};

std::size_t classOf(std::size_t bytes) { return (bytes - 1) / kGrain; }

// What threads that ended left free, for the others.
struct Shared {
  std::mutex lock;
  Block* free[kClasses] = {};
};
Shared& shared() {
  static Shared* s = new Shared;  // never destroyed: values may be freed during exit
  return *s;
}

void push(Block*& list, void* p) {
  Block* b = static_cast<Block*>(p);
  b->next = list;
  list = b;
}

// One thread's lists and the rest of its current chunk. Plain data, so it stays usable while
// the thread's other objects (values among them) are destroyed at its end.
struct Local {
  Block* free[kClasses];
  char* rest;
  std::size_t left;
  bool watched;  // the thread's end hands its blocks over
  bool ended;
};
thread_local Local local{};

// Hands the ending thread's free blocks to the shared lists; the thread's later frees go there too.
struct Handover {
  ~Handover() {
    Shared& s = shared();
    std::lock_guard<std::mutex> g(s.lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (Block* b = local.free[c]) {
        local.free[c] = b->next;
        push(s.free[c], b);
      }
    }
    local.ended = true;
  }
};

void watch() {
  static thread_local Handover handover;
  (void)handover;
  local.watched = true;
}

void* refill(std::size_t c) {
  if (!local.watched) watch();
  const std::size_t size = (c + 1) * kGrain;
  if (local.left < size) {
    {
      Shared& s = shared();
      std::lock_guard<std::mutex> g(s.lock);
      if (Block* b = s.free[c]) {
        // The whole shared list of this size moves to the thread.
        s.free[c] = nullptr;
        local.free[c] = b->next;
        return b;
      }
    }
    local.rest = static_cast<char*>(::operator new(kChunk));
    local.left = kChunk;
  }
  void* p = local.rest;
  local.rest += size;
  local.left -= size;
  return p;
}

}  // namespace

void* take(std::size_t bytes) {
  const std::size_t c = classOf(bytes);
  if (local.ended) {
    Shared& s = shared();
    std::lock_guard<std::mutex> g(s.lock);
    if (Block* b = s.free[c]) {
      s.free[c] = b->next;
      return b;
    }
    return ::operator new(kGrain * (c + 1));
  }
  if (Block* b = local.free[c]) {
    local.free[c] = b->next;
    return b;
  }
  return refill(c);
}

void give(void* block, std::size_t bytes) noexcept {
  const std::size_t c = classOf(bytes);
  if (local.ended) {
    Shared& s = shared();
    std::lock_guard<std::mutex> g(s.lock);
    push(s.free[c], block);
    return;
  }
  if (!local.watched) watch();
  push(local.free[c], block);
}

}  // namespace tolvenry::js::pool
