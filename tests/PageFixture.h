#pragma once
// A design with every key a month page reads, set to the program's default
// settings, with colours chosen so that each colour key can be told apart
// on a recorded page; and the page inputs built from it.

#include "DesignKeySupport.h"
#include "anniversaries/Anniversary.h"
#include "documents/DesignRecord.h"
#include "render/PageInputs.h"

#include "PageTestSupport.h"

#include <QColor>
#include <QString>

namespace testsupport {

struct PageFixture {
    documents::DesignRecord design;
    anniversaries::AnniversaryList anniversaries;

    // The page design of PageTestSupport.h, with a month that has overflow
    // days, holiday names shown, and a colour of its own for every colour key.
    PageFixture()
        : design(pageDesign(0))
    {
        set("stYY", 2025);
        set("stMM", 3);
        set("holName", 2);
        set("dayColorN", int64_t(0x111111));
        set("dayColorS", int64_t(0xD00000));
        set("dayColorT", int64_t(0x0000D0));
        set("dayColorH", int64_t(0xC000C0));
        set("dayColorA", int64_t(0x00A000));
        set("dowColor", int64_t(0x333333));
        set("ymColor", int64_t(0x444444));
        set("holColor", int64_t(0x800000));
        set("annColor", int64_t(0x008000));
        set("annBkClr", int64_t(0xFFF0A0));
        set("lineColor", int64_t(0x555555));
    }

    void set(const char* key, const platform::Value& v) { design.set(testsupport::designKey(key), v); }

    void addAnniversary(int64_t yy, int64_t mm, int64_t dd, const QString& text)
    {
        anniversaries.append(anniversaries::Anniversary{yy, mm, dd, text});
    }

    // The colour a colour key of the design stands for.
    QColor colour(const char* key) const
    {
        const int64_t n = design.integer(testsupport::designKey(key));
        return QColor(int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
    }

    // The inputs of a page: grid tables filled from the design as the window fills them.
    render::PageInputs inputs() const { return render::pageInputsFor(design, anniversaries); }
};

} // namespace testsupport
