#pragma once
// Module-level state and helpers that several windows share: the preference
// store, the colour palette, the assumed month widths, the page-setup record,
// the operating-system flags and the alerts.

#include "platform/Conversions.h"
#include "platform/Value.h"

#include <QColor>
#include <QString>

class QAction;
class QWidget;
#include <array>
#include <cstdint>

namespace Globals {

// Preference store: integer preferences 0..50, text preferences 0..50.
extern std::array<int64_t, 51> gPref;
extern std::array<QString, 51> gPrefS;
// Colour palette 0..30 (colour integers).
extern std::array<int64_t, 31> gClr;
// Assumed printed width of one month per page size, in tenths of a millimetre.
extern std::array<int64_t, 4> gSheetW;
// The page-setup record: SetupString, Width, Height and the page geometry
// (its keys: print/PageSetupKeys.h).
extern platform::Dictionary gPrintSetup;

// The colour, check-box and file-name conversions: platform/Conversions.h.

// ---- operating-system flags (OsVersion.cpp) ----------------------------
// gOSver = major * 100 + minor; gBigSur from 1016 on, gTahoe from 2600 on.
// On this platform the version is reported as 0, so both flags stay off.
extern int64_t gOSver;
extern bool gBigSur;
extern bool gTahoe;

struct OsVersionFlags {
    int64_t osVer = 0;
    bool bigSur = false;
    bool tahoe = false;
};
// The flags a system of the given version number has.
OsVersionFlags osVersionFlags(int64_t major, int64_t minor);
// Sets gOSver and turns the flags on as the running system asks; a flag
// once on is never turned off again.
void gChkOSVer();
void gChkOSVer(int64_t major, int64_t minor);

// ---- alerts (Alerts.cpp) -------------------------------------------------
// The caution alert: a sheet on parent, or application-modal without one.
// buttons: 1 (or less) action only, 2 adds cancel, 3 (or more) adds the
// alternate button. Beeps first when preference 10 is exactly 1.
// Returns 2 for the action button, 0 for the alternate one, 1 otherwise.
// The action button is the default one, or the cancel button when
// cancelIsDefault is set (and the alert has one).
int64_t gCautionDlg(QWidget* parent, int64_t buttons, const QString& alternateCaption,
                    const QString& cancelCaption, const QString& actionCaption,
                    const QString& message, const QString& explanation, bool cancelIsDefault = false);
// The one-button notice ("OK") most failure paths use.
void gCautionDlg1(QWidget* parent, const QString& message, const QString& explanation);
// The notice of a file that could not be written (a data set, or a file
// written at quit): "ファイルを開けません。" / "保存は行われません。".
void gNotSavedNotice(QWidget* parent);

// ---- menu items (MenuBar1.cpp) ------------------------------------------
// Puts a menu item in the on state with the diamond image (true) or the
// check-mark image (false). A null item is left alone.
void gSetMenuOnStateImage(QAction* item, bool diamond);

} // namespace Globals
