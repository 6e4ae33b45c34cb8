// Window1's page drawing: the preview of the start month and the picture
// export, both the renderer's page of what the window holds.
#include "mainwindow/Window1.h"

#include "mainwindow/OutputNotices.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/PreviewPaint.h"
#include "print/PageExport.h"

#include <QPainter>

using documents::DesignKey;

render::PageSource Window1::pageSource()
{
    return render::PageSource{pDataset, pAnvsy, pPicBG, pWEEKline};
}

void Window1::CreatePreview()
{
    if (Canvas1)
        return;
    QWidget* host = centralWidget();
    if (!host) {
        host = new QWidget(this);
        setCentralWidget(host);
    }
    Canvas1 = new PreviewCanvas(host);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // The page is the preview canvas's size, which always follows the
    // design's page size; a size no design can hold shows a floppy page.
    const render::PageSize page = render::pageSizeOf(pDataset.integer(DesignKey::size));
    Canvas1->setFixedSize(int(page.width), int(page.height));
    Canvas1->paintHandler = [this](QPainter& g) { Canvas1_Paint(g); };
}

void Window1::Canvas1_Paint(QPainter& g)
{
    preview::paintStartMonth(g, pageSource());
}

void Window1::ExportCanvas1()
{
    notices::showExportResult(this, print::exportPage(this, pageSource(), pExportFolder));
}
