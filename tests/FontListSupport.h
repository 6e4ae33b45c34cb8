#pragma once
// Puts the application's font list into a chosen state for one test and
// back afterwards: the running font thread is stopped, the lists, the done
// flag and the cache date are saved, and the test starts from an empty,
// incomplete list (as a fresh start does) or from lists it gives.

#include "storage/FontList.h"

#include <QDateTime>
#include <QStringList>

namespace testsupport {

class ScopedFontLists {
public:
    ScopedFontLists()
        : m_full(FontList::gFontFull)
        , m_display(FontList::gFontFullL)
        , m_done(FontList::gFontDidEnd.load())
        , m_date(FontList::gFontList3Date)
    {
        FontList::fontListService().stop();
        reset();
    }
    ~ScopedFontLists()
    {
        FontList::fontListService().stop();
        FontList::gFontFull = m_full;
        FontList::gFontFullL = m_display;
        FontList::gFontList3Date = m_date;
        FontList::gFontDidEnd.store(m_done);
    }
    ScopedFontLists(const ScopedFontLists&) = delete;
    ScopedFontLists& operator=(const ScopedFontLists&) = delete;

    // An empty list still being gathered.
    static void reset()
    {
        FontList::gFontDidEnd.store(false);
        FontList::gFontFull.clear();
        FontList::gFontFullL.clear();
        FontList::gFontList3Date = QDateTime();
    }
    // A complete list of these names (shown as they are).
    static void complete(const QStringList& names)
    {
        FontList::gFontFull = names;
        FontList::gFontFullL = names;
        FontList::gFontDidEnd.store(true);
    }

private:
    QStringList m_full, m_display;
    bool m_done;
    QDateTime m_date;
};

} // namespace testsupport
