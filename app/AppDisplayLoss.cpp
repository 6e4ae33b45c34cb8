// The application's part when the display goes away: what the quit writes
// is written before Qt ends the process (platform/DisplayLoss.h).
#include "app/App.h"

#include "platform/Log.h"
#include "platform/StopSignals.h"

bool App::quitOnDisplayLoss()
{
    if (m_displayLost)
        return false;
    m_displayLost = true;
    const bool quitAsked = m_quitAsked || m_quitting || (m_stopSignals && m_stopSignals->anyWaiting());
    // The window going away after the quit may be what finds the display
    // gone: then there is nothing left to write.
    if (m_closed && m_quitSavesBegun == kQuitSaves)
        qCInfo(platform::lcVellorin) << "the display is gone; the quit's files were written before";
    else
        qCInfo(platform::lcVellorin) << "the display is gone: the quit's files are written before the program ends";
    // As a stop signal's quit: nobody may be there to answer, so nothing is
    // asked and a changed design is not saved. A stop signal that comes now
    // finds the quit begun (its handler runs only in an event loop, and none
    // runs again before the process ends).
    m_stopping = true;
    m_quitting = true;
    if (!m_closed)
        CloseApp();
    else
        runQuitSaves();
    if (quitAsked)
        qCInfo(platform::lcVellorin) << "the quit asked for before the display went ends the program with status 0";
    return quitAsked;
}
