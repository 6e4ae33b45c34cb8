#pragma once
// The preference store put back after a test that changes it, and a fixture
// for tests that start or stop the application object: the preferences are
// put back afterwards, and the preferences subfolder (in the tests'
// temporary home) is removed before and after, so every test starts as a
// first start does.

#include "app/Globals.h"
#include "platform/Folders.h"
#include "platform/Value.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace testsupport {

// Keeps the preferences and the page-setup record as they are when it is
// made, and puts them back when it goes: a fixture member, so a test may
// change them freely.
class SavedPreferences {
public:
    SavedPreferences()
        : m_pref(Globals::gPref), m_prefS(Globals::gPrefS), m_printSetup(Globals::gPrintSetup)
    {
    }
    ~SavedPreferences()
    {
        Globals::gPref = m_pref;
        Globals::gPrefS = m_prefS;
        Globals::gPrintSetup = m_printSetup;
    }
    SavedPreferences(const SavedPreferences&) = delete;
    SavedPreferences& operator=(const SavedPreferences&) = delete;

private:
    std::array<int64_t, 51> m_pref;
    std::array<QString, 51> m_prefS;
    platform::Dictionary m_printSetup;
};

class PrefsFolderFixture : public ::testing::Test {
protected:
    void SetUp() override { QDir(platform::preferencesSubfolder()).removeRecursively(); }
    void TearDown() override { QDir(platform::preferencesSubfolder()).removeRecursively(); }
    // A file of the preferences subfolder.
    static QString fileInSubfolder(const QString& name)
    {
        return QDir(platform::preferencesSubfolder()).filePath(name);
    }

private:
    SavedPreferences m_savedPreferences;
};

} // namespace testsupport
