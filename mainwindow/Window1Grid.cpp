// Window1's kept grid rows, refreshed from the design shown.
#include "mainwindow/Window1.h"

#include "render/GridTables.h"

void Window1::InitWeekLine()
{
    const auto rows = render::weekLines(pDataset.integer(QStringLiteral("size")),
                                        pDataset.integer(QStringLiteral("extra")),
                                        pDataset.integer(QStringLiteral("miniCal")));
    if (rows)
        pWEEKline.assign(rows->begin(), rows->end());
}
