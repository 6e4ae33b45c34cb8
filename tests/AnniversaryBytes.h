#pragma once
// Hand-built bytes of anniversary files ("anvsy") for the tests: the tag, the
// big-endian count field and records of four length-prefixed strings,
// written out byte by byte so the expectations do not depend on the
// program's own stream code.

#include "DataSetTestSupport.h"

#include <QByteArray>

namespace anvsybytes {

using datasettest::be32;

inline QByteArray pstr(const QByteArray& bytes)
{
    return datasettest::ps(bytes);
}

inline QByteArray record(const char* yy, const char* mm, const char* dd, const QByteArray& tt)
{
    return pstr(yy) + pstr(mm) + pstr(dd) + pstr(tt);
}

// "ver:1" as a length-prefixed string.
inline const QByteArray kTag = QByteArray::fromHex("05" "7665723A31");

} // namespace anvsybytes
