// Window1's grid tables, refilled from the design's page size.
#include "mainwindow/Window1.h"

#include "render/GridTables.h"

void Window1::InitDOWLine()
{
    pDOWline = render::dowLines(pDataset.integer(QStringLiteral("size")));
}

void Window1::InitWeekLine()
{
    const auto rows = render::weekLines(pDataset.integer(QStringLiteral("size")),
                                        pDataset.integer(QStringLiteral("extra")),
                                        pDataset.integer(QStringLiteral("miniCal")));
    if (rows)
        pWEEKline.assign(rows->begin(), rows->end());
}
