#pragma once
// A fixture for tests that start or stop the application object: the
// preference store is put back afterwards, and the preferences subfolder
// (in the tests' temporary home) is removed before and after, so every test
// starts as a first start does.

#include "app/Globals.h"
#include "platform/Folders.h"

#include <QDir>

#include <gtest/gtest.h>

namespace testsupport {

class PrefsFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPref = Globals::gPref;
        m_savedPrefS = Globals::gPrefS;
        QDir(platform::preferencesSubfolder()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(platform::preferencesSubfolder()).removeRecursively();
        Globals::gPref = m_savedPref;
        Globals::gPrefS = m_savedPrefS;
    }
    // A file of the preferences subfolder.
    static QString fileInSubfolder(const QString& name)
    {
        return QDir(platform::preferencesSubfolder()).filePath(name);
    }

private:
    std::array<int64_t, 51> m_savedPref;
    std::array<QString, 51> m_savedPrefS;
};

} // namespace testsupport
