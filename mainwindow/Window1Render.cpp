// Window1's page drawing: hands the window's design, anniversaries and grid
// tables to the renderer.
#include "mainwindow/Window1.h"

#include "render/PageLayers.h"

render::PageInputs Window1::pageInputs() const
{
    static constexpr int64_t kWidth[4] = {255, 368, 337, 340};
    static constexpr int64_t kHeight[4] = {260, 365, 391, 340};
    const int64_t size = pDataset.integer(QStringLiteral("size"));
    const int64_t i = (size >= 0 && size <= 3) ? size : 0;
    render::PageInputs in{pDataset, pAnvsy};
    in.dowLine = pDOWline;
    in.weekLine = pWEEKline;
    in.pageWidth = kWidth[i];
    in.pageHeight = kHeight[i];
    return in;
}

void Window1::DrawCal(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month)
{
    InitWeekLine();
    render::drawMonthPage(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month, pPicBG);
}
