#pragma once

#include <QtGlobal>

#include <cstddef>

// SipHash-1-3, a keyed hash of short inputs: without the key, nobody can
// choose inputs that collide, so a table keyed by it stays fast on hostile
// data.
class SipHash
{
public:
    static quint64 hash13(const void *data, size_t size, quint64 k0, quint64 k1);
};
