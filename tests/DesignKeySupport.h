#pragma once
// Tests that list design settings in tables name them by their saved text;
// designKey turns that text into the key the design record takes.

#include "documents/DesignKeys.h"

#include <gtest/gtest.h>

#include <QString>

namespace testsupport {

// The key a text names. A text that names no key fails the test, so a
// misspelt table entry cannot pass unnoticed.
inline documents::DesignKey designKey(const char* name)
{
    for (int i = 0; i < documents::kDesignKeyCount; ++i) {
        if (documents::keyName(documents::DesignKey(i)) == QString::fromUtf8(name))
            return documents::DesignKey(i);
    }
    ADD_FAILURE() << "no design key is named \"" << name << "\"";
    return documents::DesignKey::pict;
}

} // namespace testsupport
