// Small value types of the screen tree: layout units, RGBA colours in 0..1.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Compares the floats exactly, with no tolerance, so a NaN field makes a vector unequal even
    // to itself.
    friend bool operator==(Vec2 a, Vec2 b) = default;
    // Skips the square root, so compare it with a squared distance: {3, 4} gives 25, not 5.
    float SqrMagnitude() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

// Counters and sums stop at their type's limits instead of wrapping around.
template <class T>
constexpr T SaturatingAdd(T a, T b) {
    static_assert(std::is_integral_v<T>);
    T out{};
    // The builtin returns true when the exact sum does not fit T, and only then is a limit
    // returned.
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum overflows only when both operands pull the same way, so the sign of b tells which
    // limit was passed: for int8_t, 100 + 100 gives 127 and -100 + -100 gives -128.
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace engine
