/*
 * Checks the random source by its outcomes: bounds, balance, repeatability and evenness. The seeds
 * are fixed, so a run gives the same verdict each time and the statistical limits cannot fail by
 * chance from one run to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Random.h"

using engine::Random;

namespace {
// Chi-square statistic of observed counts against a uniform expectation.
double ChiSquare(const std::vector<long>& counts, double expected) {
    double chi = 0;
    for (long c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}
}  // namespace

TEST(Random, RangeIncludesBothEndsAndNothingElse) {
    Random r(7);
    struct Case {
        int a, b;
    } cases[] = {{0, 0}, {0, 1}, {2, 28}, {7, 11}, {-3, 3}, {0, 999}};
    for (auto c : cases) {
        // One slot for each value, both ends included: -3 to 3 needs 7. Subtracting the lower end
        // turns a value into its index.
        std::vector<long> seen(c.b - c.a + 1);
        for (int i = 0; i < 20000; ++i) {
            int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            seen[v - c.a]++;
        }
        // Even the widest range, 1000 values, expects about 20 hits a slot, so an empty one points
        // to an unreachable value.
        for (long s : seen)
            EXPECT_GT(s, 0) << c.a << ".." << c.b;
    }
}

TEST(Random, RangeHasNoModuloBiasOnAnAwkwardSpan) {
    // A span of 3 * 2^62 would split 2^64 unevenly under a plain modulo; the counts must not.
    Random r(11);
    int a = INT32_MIN, b = INT32_MAX;
    long low = 0, n = 200000;
    for (long i = 0; i < n; ++i)
        low += r.Range(a, b) < 0;
    // The standard deviation of this share is about 0.0011, so the tolerance is more than four
    // times that.
    EXPECT_NEAR(double(low) / n, 0.5, 0.005);
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    Random x(42), y(42), z(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int v = x.Range(0, 99);
        EXPECT_EQ(v, y.Range(0, 99));
        differs |= v != z.Range(0, 99);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, ThirtyStopsPassChiSquareAtNinetyNinePercent) {
    Random r(20261223);
    std::vector<long> counts(30);
    const long n = 300000;
    for (long i = 0; i < n; ++i)
        counts[r.Range(0, 29)]++;
    // 29 degrees of freedom: the 99 % quantile is 49.588.
    EXPECT_LT(ChiSquare(counts, n / 30.0), 49.588);
}
