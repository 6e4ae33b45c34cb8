#pragma once
// A complete design for page tests, set key by key; the page inputs of a
// design come from the renderer's own builder.

#include "DesignKeySupport.h"
#include "documents/DesignRecord.h"
#include "render/PageSource.h"

#include <QImage>
#include <QPainter>

namespace testsupport {

// Colours chosen so that every element is told apart by its pixels.
constexpr int64_t kLineColour = 0x00C000;   // frame lines
constexpr int64_t kTitleColour = 0xC00000;  // title
constexpr int64_t kHeaderColour = 0x0000C0; // weekday header

inline documents::DesignRecord pageDesign(int64_t size = 0)
{
    documents::DesignRecord d;
    const auto set = [&d](const char* key, const platform::Value& v) { d.set(testsupport::designKey(key), v); };
    set("size", size);
    set("prKind", 0);
    set("stYY", 2020);
    set("stMM", 4);
    set("cutline", 0);
    set("extra", 0);
    set("miniCal", 0);
    set("dow1st", 0);
    set("dowLange", 0);
    set("ymPos", 0);
    set("holName", 0);
    set("annName", 0);
    set("line", 1);
    set("frame", 0);
    set("pictMode", 0);
    set("pictKind", 0);
    for (const char* k : {"dayFont", "dowFont", "ymFont", "holFont", "annFont"})
        set(k, "Osaka");
    set("dayFsize", 9);
    set("dowFsize", 10);
    set("ymFsize", 12);
    set("holFsize", 7);
    set("annFsize", 7);
    for (const char* k : {"dayColorN", "dayColorS", "dayColorT", "dayColorH", "dayColorA", "holColor", "annColor"})
        set(k, 0x000000);
    set("annBkClr", 0xFFFF00);
    set("dowColor", kHeaderColour);
    set("ymColor", kTitleColour);
    set("lineColor", kLineColour);
    return d;
}

// The page inputs of a design, built as the window builds them.
using render::pageInputsFor;

// A page-sized white picture at 72 dpi.
inline QImage whitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    return image;
}

} // namespace testsupport
