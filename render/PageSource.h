#pragma once
// The one way a month page is drawn, for the preview, the exported picture
// and the printed sheet alike: from a design, its anniversary list and the
// remembered per-month background, onto any painter at any place and scale.
// Nothing of a window is needed; a window hands in what it holds.

#include "render/PageInputs.h"

#include "platform/Picture.h"

#include <cstdint>
#include <vector>

namespace render {

struct PageSource {
    const documents::DesignRecord& design;
    const anniversaries::AnniversaryList& anniversaries;
    // The per-month background picture taken last. A month of a per-month
    // background without a picture of its own shows it; a month that has
    // one replaces it, so the holder sees the change after the page.
    platform::Picture& lastMonthPicture;
    // The grid rows a design without a row table is drawn on (see
    // pageInputsFor); empty when the holder never laid a grid out.
    std::vector<int64_t> keptWeekLine;
};

// The inputs of a page of the source.
PageInputs pageInputsFor(const PageSource& source);

// The month page (year, month) of the source on the target. It draws no
// paper of its own: the caller provides the ground.
void drawPage(const PageTarget& target, const PageSource& source, int64_t year, int64_t month);

} // namespace render
