#include "app/Globals.h"

#include <QOperatingSystemVersion>

namespace Globals {

int64_t gOSver = 0;
bool gBigSur = false;
bool gTahoe = false;

OsVersionFlags osVersionFlags(int64_t major, int64_t minor)
{
    OsVersionFlags f;
    f.osVer = major * 100 + minor;
    f.bigSur = f.osVer >= 1016;
    f.tahoe = f.osVer >= 2600;
    return f;
}

void gChkOSVer(int64_t major, int64_t minor)
{
    const OsVersionFlags f = osVersionFlags(major, minor);
    gOSver = f.osVer;
    if (f.bigSur)
        gBigSur = true;
    if (f.tahoe)
        gTahoe = true;
}

void gChkOSVer()
{
    // The flags only choose macOS artwork and menu icons. Other systems
    // report version 0 so that the plain variants are used.
#ifdef Q_OS_MACOS
    const auto v = QOperatingSystemVersion::current();
    gChkOSVer(v.majorVersion(), v.minorVersion());
#else
    gChkOSVer(0, 0);
#endif
}

} // namespace Globals
