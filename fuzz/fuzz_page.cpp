// A month page drawn from a fuzzed design: the bytes are read as a data set
// (any version); a design that loads is shown in the window's settings
// panel and drawn by the preview's own road, with whatever numbers, texts,
// fonts and picture paths it holds.

#include "documents/DataSetLoad.h"
#include "fuzz/FuzzSupport.h"
#include "mainwindow/Window1.h"

#include <QImage>
#include <QPainter>

using documents::DesignKey;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    // Never destroyed, like the application object (see FuzzSupport.cpp).
    static Window1* const window = [] {
        auto* w = new Window1();
        w->InitVal();
        w->InitDefault();
        return w;
    }();
    documents::LoadContext context;
    // The window's font popup fills from a thread the harness never waits
    // for; installed families stand in, so designs naming them draw with them.
    context.fontRows = window->fontPopupRows();
    if (context.fontRows.isEmpty())
        context.fontRows = {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Osaka")};
    context.volumesRoot = QStringLiteral("/nonexistent-volumes");
    documents::LoadResult loaded = documents::decodeDataSet(fuzz::bytesOf(data, size), context);
    if (loaded.status != documents::LoadStatus::Loaded)
        return 0;

    window->pDataset = std::move(loaded.design);
    window->pPicBG = QImage();
    window->InitControl();
    const render::PageSize in = render::pageSizeOf(window->pDataset.integer(DesignKey::size));
    QImage page(int(in.width), int(in.height), QImage::Format_RGB32);
    QPainter g(&page);
    window->Canvas1_Paint(g);
    return 0;
}
