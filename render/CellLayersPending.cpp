// Placeholder until the cell layers land; removed with them.
#include "render/PageLayers.h"

namespace render {
void drawAnniversaryFills(const PageTarget&, const PageInputs&, int64_t, int64_t) {}
void drawMiniCalendar(const PageTarget&, const PageInputs&, int64_t, int64_t, bool) {}
void drawDayCells(const PageTarget&, const PageInputs&, int64_t, int64_t) {}
} // namespace render
