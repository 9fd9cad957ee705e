#pragma once
// The generator's own random numbers: splitmix64 and integer arithmetic only,
// so that one seed gives the same data with every compiler and library.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mkdemo {

class Rng {
public:
    // One independent stream per part of the data, so that a change in one
    // part leaves the numbers of the others alone.
    Rng(std::uint64_t seed, std::string_view stream)
    {
        std::uint64_t h = 1469598103934665603ull; // FNV-1a of the stream name
        for (char c : stream)
            h = (h ^ std::uint8_t(c)) * 1099511628211ull;
        state_ = seed ^ h;
        next();
    }

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n is 0).
    std::int64_t below(std::int64_t n) { return n > 0 ? std::int64_t(next() % std::uint64_t(n)) : 0; }
    // lo .. hi inclusive.
    std::int64_t range(std::int64_t lo, std::int64_t hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // True in `perMille` of a thousand cases.
    bool chance(int perMille) { return below(1000) < perMille; }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[std::size_t(below(std::int64_t(v.size())))]; }
    template <typename T, std::size_t N> const T& pick(const T (&a)[N]) { return a[below(std::int64_t(N))]; }

private:
    std::uint64_t state_;
};

} // namespace mkdemo
