#pragma once
#include <cstdint>

namespace gp {

/// The engine's one generator. Same seed, same sequence, on every platform (no std
/// distributions: their output differs between standard libraries).
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  /// Integer in [a, b]; a when b < a.
  int RangeInclusive(int a, int b);
  /// Integer in [a, b); a when b <= a.
  int RangeExclusive(int a, int b);
  /// Float in [a, b] (either order).
  float Range(float a, float b);
  /// Float in [0, 1].
  float Value01();
  std::uint64_t Next();
  /// Where the sequence stands: two generators with equal words give equal numbers from here.
  const std::uint64_t* stateWords() const { return s_; }
  static constexpr int kStateWords = 4;

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t s_[4] = {};
};

}  // namespace gp
