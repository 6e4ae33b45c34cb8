// Window1's kept grid rows, refreshed from the design shown.
#include "mainwindow/Window1.h"

#include "render/GridTables.h"

using documents::DesignKey;

void Window1::InitWeekLine()
{
    const auto rows = render::weekLines(pDataset.integer(DesignKey::size),
                                        pDataset.integer(DesignKey::extra),
                                        pDataset.integer(DesignKey::miniCal));
    if (rows)
        pWEEKline.assign(rows->begin(), rows->end());
}
