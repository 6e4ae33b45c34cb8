#pragma once
// Looking up the texts a RecordingPaintDevice recorded, and checking where
// they stand, with the test failing (not crashing) when a text is missing.

#include "RecordingPaintDevice.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// QPainter hands text x positions to the engine in 1/64 units.
constexpr double kTextXTolerance = 1.0 / 64;

// The one text of that content; fails the test when there is not exactly one.
inline RecordedOp only(const RecordingPaintDevice& dev, const QString& text)
{
    const auto found = dev.textsNamed(text);
    EXPECT_EQ(found.size(), 1u) << "text " << text.toStdString();
    return found.empty() ? RecordedOp{} : found.front();
}

// The first text of that content (for a text drawn more than once); fails
// the test when there is none.
inline RecordedOp first(const RecordingPaintDevice& dev, const QString& text)
{
    const auto found = dev.textsNamed(text);
    EXPECT_FALSE(found.empty()) << "text " << text.toStdString();
    return found.empty() ? RecordedOp{} : found.front();
}

// The text's baseline starts at (x, y), in device units.
inline void expectAt(const RecordedOp& t, double x, double y)
{
    EXPECT_NEAR(t.pos.x(), x, kTextXTolerance) << t.text.toStdString();
    EXPECT_DOUBLE_EQ(t.pos.y(), y) << t.text.toStdString();
}

} // namespace testsupport
