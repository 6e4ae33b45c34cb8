// Window1's page drawing, preview and picture export: hands the window's
// design, anniversaries and grid tables to the renderer.
#include "mainwindow/Window1.h"

#include "documents/DesignDefaults.h"
#include "mainwindow/PreviewCanvas.h"
#include "print/PageExport.h"
#include "render/MonthPage.h"
#include "render/PageBackground.h"
#include "render/PageLayers.h"

#include <QPainter>

render::PageInputs Window1::pageInputs() const
{
    // The page is the preview canvas's size, which always follows the
    // design's page size; a size no design can hold draws a floppy page.
    const int64_t size = pDataset.integer(QStringLiteral("size"));
    const size_t i = (size >= 0 && size <= 3) ? size_t(size) : 0;
    return render::PageInputs{pDataset, pAnvsy, pDOWline, pWEEKline,
                              documents::kPageWidth[i], documents::kPageHeight[i]};
}

void Window1::DrawCal(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month)
{
    InitWeekLine();
    render::drawMonthPage(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month, pPicBG);
}

std::array<QString, 7> Window1::DrawCalDow() const
{
    return render::weekdayNames(pDataset.integer(QStringLiteral("dowLange")),
                                pDataset.integer(QStringLiteral("dow1st")));
}

int64_t Window1::GetStrigWidth(const QString& text, const QString& fontName, int64_t fontSize) const
{
    return render::stringWidthPoints(text, fontName, fontSize);
}

QImage Window1::DrawCalBGbyMonth(int64_t month)
{
    return render::pictureForMonth(pDataset, month, pPicBG);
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
    const render::PageInputs in = pageInputs();
    Canvas1->setFixedSize(int(in.pageWidth), int(in.pageHeight));
    Canvas1->paintHandler = [this](QPainter& g) { Canvas1_Paint(g); };
}

void Window1::Canvas1_Paint(QPainter& g)
{
    const QRect all(0, 0, g.device()->width(), g.device()->height());
    g.fillRect(all, Qt::white);
    DrawCal(g, 0, 0, 1.0, pDataset.integer(QStringLiteral("stYY")), pDataset.integer(QStringLiteral("stMM")));
}

void Window1::ExportCanvas1()
{
    const render::PageInputs in = pageInputs();
    const int64_t year = pDataset.integer(QStringLiteral("stYY"));
    const int64_t month = pDataset.integer(QStringLiteral("stMM"));
    print::exportPage(this, int(in.pageWidth), int(in.pageHeight),
                      [&](QPainter& g) { DrawCal(g, 0, 0, 1.0, year, month); });
}
