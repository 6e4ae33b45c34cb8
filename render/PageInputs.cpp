/*
 * Maps a page-size index to a page in points and gathers what every page layer reads.
 * pageInputsFor reads the anniversary list only when anniversaries are shown, and falls back to
 * the caller's kept rows when the design has no row table.
 */
#include "render/PageInputs.h"

#include "documents/DesignDefaults.h"
#include "render/GridTables.h"

using documents::DesignKey;

namespace render {

PageSize pageSizeOf(int64_t size)
{
    // Indices 0 to 3 pick their own entry; any other, such as -1 or 7, reads entry 0.
    const size_t i = (size >= 0 && size <= 3) ? size_t(size) : 0;
    return PageSize{documents::kPageWidth[i], documents::kPageHeight[i]};
}

PageInputs pageInputsFor(const documents::DesignRecord& design, const anniversaries::AnniversaryList& anniversaries,
                         const std::vector<int64_t>& keptWeekLine)
{
    const int64_t size = design.integer(DesignKey::size);
    const PageSize page = pageSizeOf(size);
    // Without anniversaries on the page the list is never looked at: it is
    // not read either.
    PageInputs in{design,
                  design.integer(DesignKey::annName) > 0 ? rules::AnniversaryDates(anniversaries)
                                                         : rules::AnniversaryDates(),
                  dowLines(size),
                  {},
                  page.width,
                  page.height};
    const auto rows = weekLines(size, design.integer(DesignKey::extra), design.integer(DesignKey::miniCal));
    if (rows)
        in.weekLine.assign(rows->begin(), rows->end());
    else
        in.weekLine = keptWeekLine;
    return in;
}

} // namespace render
