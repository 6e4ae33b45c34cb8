// Placeholder until the month page lands; removed with it.
#include "render/PageLayers.h"

namespace render {
void drawMonthPage(const PageTarget&, const PageInputs&, int64_t, int64_t, QImage&) {}
} // namespace render
