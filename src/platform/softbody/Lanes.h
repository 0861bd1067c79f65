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

// Four lanes from 16-byte aligned storage.
inline Lanes loadSplat(const float (&f)[4]) {
    Lanes v;
    std::memcpy(&v, __builtin_assume_aligned(f, 16), sizeof v);
    return v;
}

// The fourth lane set to +0.0 and the others kept, with one bitwise and.
inline Lanes clearSpare(Lanes v) {
    typedef std::int32_t Mask __attribute__((vector_size(16)));
    Mask bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= Mask{-1, -1, -1, 0};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The magnitudes of four lanes, by clearing the sign bits as std::fabs does.
inline Lanes absLanes(Lanes v) {
    typedef std::int32_t Mask __attribute__((vector_size(16)));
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

// Lanes (y, z, x, w) and (z, x, y, w) of v, the rotations a cross product takes.
inline Lanes yzx(Lanes v) {
#if defined(__SSE__)
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
#else
    return Lanes{v[1], v[2], v[0], v[3]};
#endif
}
inline Lanes zxy(Lanes v) {
#if defined(__SSE__)
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2));
#else
    return Lanes{v[2], v[0], v[1], v[3]};
#endif
}

// The scalar Vec3 operations on lanes 0 to 2 (lane 3 ignored), in their order.
inline float dot3(Lanes a, Lanes b) {
    const Lanes m = a * b;
    return m[0] + m[1] + m[2];
}
inline float length3(Lanes v) {
    return std::sqrt(dot3(v, v));
}
inline Lanes lanesOf(Vec3 v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}
inline Vec3 vec3Of(Lanes v) {
    return {v[0], v[1], v[2]};
}

// Bit k set where lane k of a comparison holds.
template <class Mask> inline unsigned laneBits(Mask m) {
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
template <class Mask> inline bool allLanes(Mask m) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m)) == 15;
#else
    return m[0] && m[1] && m[2] && m[3];
#endif
}

} // namespace jf::simd
