// The search's random numbers and its one transcendental function.
//
// Mulberry32 is the published 32-bit generator; a draw is its output divided by 2^32. The
// acceptance test of the annealing needs e^x: the C libraries of the native and the WebAssembly
// builds may round it differently in the last place, which could flip an acceptance and so the
// whole rota, so the search uses detExp, built from IEEE basic operations only and therefore
// identical in every build.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvenry::solver {

class Mulberry32 {
 public:
  explicit Mulberry32(std::uint32_t seed) : state_(seed) {}
  double next() { return static_cast<double>(word()) / 4294967296.0; }
  // A random choice among m items: the index floor(draw * m) (the product is never negative,
  // so truncation is the floor). For m below 2^21 the product word * m / 2^32 is exact in a
  // double, so its floor is the integer product's upper half.
  int pick(int m) {
    const std::uint32_t w = word();
    if (static_cast<std::uint32_t>(m) < (1u << 21)) return static_cast<int>((std::uint64_t{w} * static_cast<std::uint32_t>(m)) >> 32);
    return static_cast<int>(static_cast<double>(w) / 4294967296.0 * m);
  }

 private:
  // A word depends on the state alone, and the state steps by a constant, so the words are
  // made kBatch at a time in one loop that the compiler turns into vector code (on x86-64 a
  // second copy for processors with AVX2 is chosen at start-up); the sequence is the one
  // made word by word.
  static constexpr int kBatch = 32;
  std::uint32_t word() {
    if (next_ == kBatch) refill();
    return batch_[next_++];
  }
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  [[gnu::target_clones("avx2", "default"), gnu::noinline]]
#endif
  void refill() {
    for (int i = 0; i < kBatch; ++i) {
      const std::uint32_t s = state_ + 0x6D2B79F5u * static_cast<std::uint32_t>(i + 1);
      std::uint32_t t = (s ^ (s >> 15)) * (s | 1u);
      t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
      batch_[i] = t ^ (t >> 14);
    }
    state_ += 0x6D2B79F5u * static_cast<std::uint32_t>(kBatch);
    next_ = 0;
  }

  std::uint32_t state_;
  int next_ = kBatch;
  std::uint32_t batch_[kBatch];
};

// e^x for x <= 0 (larger x are clamped to 0), accurate to about one unit in the last place.
inline double detExp(double x) {
  if (!(x < 0)) return x == 0 || x > 0 ? 1.0 : x;  // NaN stays NaN
  if (x < -708) return 0.0;
  constexpr double kLog2e = 1.4426950408889634;
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  const double k = std::floor(x * kLog2e + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
  // Taylor series to degree 13: the remainder is below 2^-60 on this interval.
  double p = 1.0 / 6227020800.0;
  constexpr double kInv[] = {1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
                             1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,     1.0 / 120.0,
                             1.0 / 24.0,        1.0 / 6.0,        0.5,             1.0,
                             1.0};
  for (double c : kInv) p = p * r + c;
  const auto e = static_cast<std::int64_t>(k) + 1023;  // >= 1 for x >= -708
  const std::uint64_t bits = static_cast<std::uint64_t>(e) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return p * scale;
}

// The annealing's refusal test: a move whose price is at least `bound` is refused for sure by
// the draw when refuses(draw, (cur - bound) / T) holds (x < 0). The test is that of the
// acceptance, !(draw < detExp(x) * (1 + 1e-9)), with the factor covering detExp's last-place
// error; it gives the same answer, but mostly without detExp: it first compares the draw with a
// table entry above every detExp(x) of x's unit interval and computes e^x only where the draw
// falls below that entry.
class Refusal {
 public:
  Refusal() {
    // (1 + 1e-12) covers detExp's few units in the last place across the interval and the
    // rounding of the product.
    for (int j = 0; j < kSpan; ++j) above_[j] = detExp(-j) * (1 + 1e-9) * (1 + 1e-12);
  }
  bool refuses(double draw, double x) const {
    if (x < -708) return !(draw < 0.0);  // detExp(x) is 0
    if (x < 0) {
      const int j = static_cast<int>(-x);  // x lies in (-j - 1, -j]
      if (draw >= above_[j]) return true;
    }
    return !(draw < detExp(x) * (1 + 1e-9));
  }

 private:
  static constexpr int kSpan = 709;
  std::array<double, kSpan> above_;
};

}  // namespace tolvenry::solver
