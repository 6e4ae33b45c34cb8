#pragma once
// An anniversary: a day of the year (or of one year) with a text shown in
// its calendar cell. YY 0 stands for every year. YY, MM and DD hold a whole
// number or its decimal text (records loaded from the anniversary file hold
// texts, the editor stores the number 0 for every year).

#include "platform/Value.h"

#include <QList>
#include <QString>

namespace anniversaries {

struct Anniversary {
    platform::Value YY;
    platform::Value MM;
    platform::Value DD;
    QString tt;
};

// The anniversary list, in the user's order; the first match of a date wins.
using AnniversaryList = QList<Anniversary>;

} // namespace anniversaries
