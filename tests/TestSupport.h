#pragma once
// Small helpers shared by the tests.

#include <QString>

namespace testsupport {

// A file of the project's own test data.
inline QString dataFile(const QString& name)
{
    return QStringLiteral(VELLORIN_TEST_DATA) + QLatin1Char('/') + name;
}

} // namespace testsupport
