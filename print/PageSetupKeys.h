#pragma once
// The keys of the page-setup record (the dictionary the page-setup command
// fills and the print run reads), spelled here only:
//   SetupString  the setup in our own text form (empty = no page setup yet)
//   Width/Height the printable area in whole points for that setup

#include <QString>

namespace print::PageSetupKey {

inline const QString SetupString = QStringLiteral("SetupString");
inline const QString Width = QStringLiteral("Width");
inline const QString Height = QStringLiteral("Height");

} // namespace print::PageSetupKey
