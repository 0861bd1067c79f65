#pragma once

#include "platform/math/Vec3.h"
#include "platform/softbody/Float4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Four-float vectors for the soft-body solver's per-particle loops and shape queries.
namespace jf::simd {

// Four lanes of floats for the per-particle loops. Each lane does exactly the scalar operations in the
// scalar order, so results are bit-identical to scalar code on every target (SSE, NEON, or none).
typedef float Lanes __attribute__((vector_size(16)));
// Lane masks, as comparisons of Lanes give them: all bits set where the comparison holds.
typedef std::int32_t Mask __attribute__((vector_size(16)));

inline Lanes load(const Float4& f) {
    Lanes v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

inline void store(Float4& f, Lanes v) {
    std::memcpy(static_cast<void*>(&f), &v, sizeof v);
}

inline Lanes splat(float x) {
    return Lanes{x, x, x, x};
}

// Four lanes from any four consecutive floats.
inline Lanes loadFloats(const float* f) {
    Lanes v;
    std::memcpy(&v, f, sizeof v);
    return v;
}

// Four lanes from 16-byte aligned storage.
inline Lanes loadSplat(const float (&f)[4]) {
    Lanes v;
    std::memcpy(&v, __builtin_assume_aligned(f, 16), sizeof v);
    return v;
}

// The fourth lane set to +0.0 and the others kept, with one bitwise and.
inline Lanes clearSpare(Lanes v) {
    Mask bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= Mask{-1, -1, -1, 0};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The magnitudes of four lanes, by clearing the sign bits as std::fabs does.
inline Lanes absLanes(Lanes v) {
    Mask bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= Mask{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Correctly rounded square roots lane by lane, the same results as std::sqrt on each.
inline Lanes sqrtLanes(Lanes v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// The x, y and z lanes of four vectors gathered into one vector each (a 4 x 4 transpose without its
// fourth row): x = {v0[0], v1[0], v2[0], v3[0]} and so on. Moves bits only.
struct Columns {
    Lanes x, y, z;
};
inline Columns transpose(Lanes v0, Lanes v1, Lanes v2, Lanes v3) {
#if defined(__SSE__)
    const __m128 t0 = _mm_unpacklo_ps(v0, v1), t1 = _mm_unpacklo_ps(v2, v3);
    const __m128 t2 = _mm_unpackhi_ps(v0, v1), t3 = _mm_unpackhi_ps(v2, v3);
    return {_mm_movelh_ps(t0, t1), _mm_movehl_ps(t1, t0), _mm_movelh_ps(t2, t3)};
#else
    return {Lanes{v0[0], v1[0], v2[0], v3[0]}, Lanes{v0[1], v1[1], v2[1], v3[1]}, Lanes{v0[2], v1[2], v2[2], v3[2]}};
#endif
}

// Lanes 0 to 2 as a vector.
inline Vec3 vec3Of(Lanes v) {
    return {v[0], v[1], v[2]};
}

// Bit k set where lane k of a comparison holds.
inline unsigned laneBits(Mask m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= m[k] ? 1u << k : 0u;
    return bits;
#endif
}

// Whether every lane of a comparison holds.
inline bool allLanes(Mask m) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m)) == 15;
#else
    return m[0] && m[1] && m[2] && m[3];
#endif
}

// Eight lanes as two halves, so that the two halves' dependency chains interleave.
struct Lanes2 {
    Lanes lo, hi;
};
struct Mask2 {
    Mask lo, hi;
};

inline Lanes2 operator+(Lanes2 a, Lanes2 b) {
    return {a.lo + b.lo, a.hi + b.hi};
}
inline Lanes2 operator-(Lanes2 a, Lanes2 b) {
    return {a.lo - b.lo, a.hi - b.hi};
}
inline Lanes2 operator*(Lanes2 a, Lanes2 b) {
    return {a.lo * b.lo, a.hi * b.hi};
}
inline Lanes2 operator/(Lanes2 a, Lanes2 b) {
    return {a.lo / b.lo, a.hi / b.hi};
}
inline Mask2 operator>(Lanes2 a, Lanes2 b) {
    return {a.lo > b.lo, a.hi > b.hi};
}
inline Mask2 operator>=(Lanes2 a, Lanes2 b) {
    return {a.lo >= b.lo, a.hi >= b.hi};
}
inline Mask2 operator~(Mask2 m) {
    return {~m.lo, ~m.hi};
}

// Lane by lane: a where the mask is set, b elsewhere.
inline Lanes2 select(Mask2 m, Lanes2 a, Lanes2 b) {
    return {m.lo ? a.lo : b.lo, m.hi ? a.hi : b.hi};
}

// True when every lane of the mask is set.
inline bool allLanes(Mask2 m) {
#if defined(__SSE__)
    return (_mm_movemask_ps(__m128(m.lo)) & _mm_movemask_ps(__m128(m.hi))) == 15;
#else
    const Mask both = m.lo & m.hi;
    return (both[0] & both[1] & both[2] & both[3]) != 0;
#endif
}

// Lane by lane the smaller of a and b, b where either is NaN: the scalar a < b ? a : b.
inline Lanes2 minLanes(Lanes2 a, Lanes2 b) {
#if defined(__SSE__)
    return {_mm_min_ps(a.lo, b.lo), _mm_min_ps(a.hi, b.hi)};
#else
    return {a.lo < b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi};
#endif
}

inline Lanes2 splat2(float x) {
    return {splat(x), splat(x)};
}

inline Lanes2 sqrt2(Lanes2 v) {
    return {sqrtLanes(v.lo), sqrtLanes(v.hi)};
}

// Eight lanes from 32-byte aligned storage.
inline Lanes2 load2(const float (&f)[8]) {
    const float* p = static_cast<const float*>(__builtin_assume_aligned(f, 32));
    Lanes2 v;
    std::memcpy(&v.lo, p, sizeof v.lo);
    std::memcpy(&v.hi, p + 4, sizeof v.hi);
    return v;
}

// Rows of four lanes turned into columns: r0 becomes the first lanes of the four rows, and so on.
inline void transposeRows(Lanes& r0, Lanes& r1, Lanes& r2, Lanes& r3) {
#if defined(__SSE__)
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
#else
    const Lanes c0{r0[0], r1[0], r2[0], r3[0]}, c1{r0[1], r1[1], r2[1], r3[1]}, c2{r0[2], r1[2], r2[2], r3[2]},
        c3{r0[3], r1[3], r2[3], r3[3]};
    r0 = c0;
    r1 = c1;
    r2 = c2;
    r3 = c3;
#endif
}

} // namespace jf::simd
