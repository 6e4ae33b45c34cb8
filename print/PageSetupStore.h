#pragma once
// The page setup: the printer, paper, orientation and margins the user
// chose in the page-setup dialog, kept in the page-setup record (its keys:
// PageSetupKeys.h)
//   SetupString  our own text form of the setup (empty = no page setup yet)
//   Width/Height the printable area in whole points for that setup
// and, while the keep-page-setup preference is on, in the file "printSetup"
// between launches.
//
// The setup text is a small versioned text of our own (first line
// "vellorin-page-setup 1", then key=value lines). A text this version cannot
// read (another version, another platform, damage) gives the printer's
// default layout.

#include "platform/Value.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace print {

// ---- printers -------------------------------------------------------------

// A new printer set up for the default printer, or for the PDF writer when
// the system offers no printer.
std::unique_ptr<QPrinter> newPrinterSetup();

// Whether Qt offers a usable printer or PDF writer. Tests may replace the
// check; passing an empty function restores the real one.
bool printerDriverAvailable();
void setPrinterDriverCheck(std::function<bool()> check);

// The printable area of a printer in whole points.
QSize printableAreaPoints(const QPrinter& printer);

// The setup text of a printer's destination, paper, orientation and margins.
QString setupStringOf(const QPrinter& printer);
// Loads a setup text into a printer. Returns false, and leaves the printer's
// page layout as it was (the default for a new printer), when the text is
// not one this version wrote or its values make no page.
bool applySetupString(QPrinter& printer, const QString& text);

// ---- the page-setup record ------------------------------------------------

// Copies a confirmed or loaded printer setup into the record: SetupString,
// Width and Height, replacing what was there.
void printSetupParam(platform::Dictionary& record, const QPrinter& printer);

// The page-setup command: checks for a printer driver (nothing more without
// one: the caller tells the user), presets the dialog from the record's
// text, shows the page-setup dialog on parent and stores the confirmed setup
// in the record.
enum class PageSetupOutcome { Confirmed, Cancelled, NoPrinterDriver };
PageSetupOutcome printSetup(QWidget* parent, platform::Dictionary& record);

// ---- the file "printSetup" ------------------------------------------------

inline constexpr const char* kPrintSetupFileName = "printSetup";

// The file's bytes: tag "printSetup" as a length-prefixed string, the text's
// byte length as a big-endian 32-bit integer, then the text's bytes.
QByteArray encodePrintSetupFile(const QByteArray& text);
// The text bytes of a file, or nothing when the file is shorter than its
// length field says, or the length is negative.
std::optional<QByteArray> decodePrintSetupFile(const QByteArray& file);

// Restores the record from folder/printSetup at start when keepSetup
// (preference 3) is not 0. A missing file is reported as MissingFile (the
// caller tells the user); a damaged one, or no printer driver, leaves the
// record without a page setup.
enum class PrintSetupLoad { Restored, NotRestored, MissingFile };
PrintSetupLoad loadPrintSetup(const QString& folder, int64_t keepSetup, platform::Dictionary& record);

// Writes folder/printSetup at quit when keepSetup is not 0 and the record
// holds a page setup; the old file is replaced only by a complete new one.
// NothingToKeep when there is nothing to write; Failed when there is, but
// the folder is gone or the file could not be written (the caller tells the
// user).
enum class PrintSetupSave { NothingToKeep, Written, Failed };
PrintSetupSave savePrintSetup(const QString& folder, int64_t keepSetup, const platform::Dictionary& record);

} // namespace print
