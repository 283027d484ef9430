/*
 * Computes SipHash-1-3 of a byte buffer under a 128-bit key. Each full 8-byte little-endian word
 * gets one round. A last word holds the length and the leftover bytes. Three finishing rounds
 * follow.
 */
#include "model/SipHash.h"

#include <QtEndian>

#include <cstring>

namespace {

inline quint64 rotl(quint64 x, int b)
{
    // Every call passes b from 13 to 32, so neither shift is by 64.
    return (x << b) | (x >> (64 - b));
}

inline void sipRound(quint64 &v0, quint64 &v1, quint64 &v2, quint64 &v3)
{
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

} // namespace

quint64 SipHash::hash13(const void *data, size_t size, quint64 k0, quint64 k1)
{
    quint64 v0 = 0x736f6d6570736575ull ^ k0;
    quint64 v1 = 0x646f72616e646f6dull ^ k1;
    quint64 v2 = 0x6c7967656e657261ull ^ k0;
    quint64 v3 = 0x7465646279746573ull ^ k1;
    const unsigned char *p = static_cast<const unsigned char *>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 m;
        std::memcpy(&m, p + i, 8);
        m = qFromLittleEndian(m);
        v3 ^= m;
        sipRound(v0, v1, v2, v3);
        v0 ^= m;
    }
    // Only the low byte of size survives the shift. For 11 bytes, the loop takes bytes 0 to 7, and
    // bytes 8 to 10 fill the low three bytes of last under 11 << 56.
    quint64 last = quint64(size) << 56;
    for (size_t j = 0; i + j < size; ++j)
        last |= quint64(p[i + j]) << (8 * j);
    v3 ^= last;
    sipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    sipRound(v0, v1, v2, v3);
    sipRound(v0, v1, v2, v3);
    sipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}
