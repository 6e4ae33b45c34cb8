#include "app/PreferenceFile.h"

#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Value.h"
#include "platform/PreferenceSlots.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace prefs {

namespace {

constexpr int64_t rgb(int r, int g, int b) { return int64_t(r) * 65536 + int64_t(g) * 256 + b; }

const QString kTag = QStringLiteral("pref2");
const QString kOldTag = QStringLiteral("pref");
const QString kFileName = QStringLiteral("pref");

int32_t toInt32(int64_t v)
{
    // Only a damaged store holds values beyond 32 bits; keep the nearest one.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// How many entries a count names, bounded to the store's 51 places.
int boundedCount(int64_t count)
{
    return static_cast<int>(std::clamp<int64_t>(count, 0, 51));
}

} // namespace

void initColor(Palette& clr)
{
    clr[11] = rgb(154, 154, 154);
    clr[12] = rgb(191, 191, 191);
    clr[14] = rgb(255, 100, 100);
    clr[15] = rgb(154, 154, 221);
    clr[23] = rgb(63, 191, 63);
    clr[24] = rgb(255, 235, 255);
}

void initPref(IntPrefs& pref, TextPrefs& prefS, const Palette& clr, const SheetWidths& sheetW)
{
    pref[prefs::kHighestIndex] = 50;
    for (int i = 1; i <= 9; ++i)
        pref[i] = 0;
    for (int i = 10; i <= 19; ++i)
        pref[i] = 1;
    pref[prefs::kYmColor] = clr[11];
    pref[prefs::kDowColor] = clr[11];
    pref[prefs::kLineColor] = clr[12];
    pref[prefs::kDayColorN] = clr[11];
    pref[prefs::kDayColorS] = clr[14];
    pref[prefs::kDayColorT] = clr[15];
    pref[prefs::kDayColorH] = clr[14];
    pref[prefs::kHolColor] = clr[11];
    pref[prefs::kDayColorA] = clr[23];
    pref[prefs::kAnnColor] = clr[11];
    pref[prefs::kAnnBkClr] = clr[24];
    for (int i = 31; i <= 39; ++i)
        pref[i] = 0;
    for (int i = 0; i < 4; ++i)
        pref[40 + i] = sheetW[i];
    pref[prefs::kLastSlot] = 0;

    prefS[0] = QStringLiteral("50");
    prefS[1] = QStringLiteral("PICT:pict;pic;pct");
    prefS[2] = QStringLiteral("JPEG:jpe;jpeg;jpg");
    prefS[3] = QStringLiteral("GIFf:gif");
    prefS[4] = QStringLiteral("PNGf:png");
    prefS[5] = QStringLiteral("8BPS:psd");
    prefS[6] = QStringLiteral("TIFF:jfx;tif;tiff");
    prefS[7] = QString();
    prefS[50] = QString();
}

KeptTexts& keptPrefTexts()
{
    static KeptTexts kept;
    return kept;
}

QByteArray encodePref(const IntPrefs& pref, const TextPrefs& prefS, const KeptTexts* kept)
{
    platform::BinaryWriter w;
    w.writePString(kTag);
    // Entry 0 says how many entries follow; a damaged value (an old file may
    // hold any number there) cannot make the writer go past index 50, write
    // a negative count or overflow when one is added.
    const int n = boundedCount(std::clamp<int64_t>(pref[prefs::kHighestIndex], -1, 50) + 1);
    w.writeInt32(n);
    for (int i = 0; i < n; ++i) {
        w.writeInt32(toInt32(pref[i]));
    }
    const int m = boundedCount(platform::clampToInt64(platform::textToDouble(prefS[0]) + 1));
    w.writeInt32(m);
    for (int i = 0; i < m; ++i) {
        const std::optional<KeptText>& k = kept ? (*kept)[size_t(i)] : std::nullopt;
        if (k && k->text == prefS[i])
            w.writePStringBytes(k->bytes);
        else
            w.writePString(prefS[i]);
    }
    return w.data();
}

void decodePref(const QByteArray& bytes, IntPrefs& pref, TextPrefs& prefS,
                const Palette& clr, const SheetWidths& sheetW, KeptTexts* kept)
{
    if (kept)
        kept->fill(std::nullopt);
    platform::BinaryReader r(bytes);
    const QString tag = r.readPString().value_or(QString());
    const bool oldLayout = tag == kOldTag;

    if (const auto n = r.readInt32()) {
        // Entries past index 50 have no place in the store; they are read
        // and dropped so the text part after them is still found. The loop
        // ends at the end of the data, whatever the count says.
        for (int64_t i = 0; i < *n && !r.atEnd(); ++i) {
            std::optional<int64_t> value;
            if (oldLayout) {
                if (const auto text = r.readPString())
                    value = platform::clampToInt64(platform::textToDouble(*text));
            } else if (const auto v = r.readInt32()) {
                value = *v;
            }
            if (!value)
                break;
            if (i <= 50)
                pref[static_cast<size_t>(i)] = *value;
        }
    }

    if (const auto m = r.readInt32()) {
        for (int64_t i = 0; i < *m && !r.atEnd(); ++i) {
            const auto stored = r.readPStringBytes();
            if (!stored)
                break;
            if (i <= 50) {
                const QString text = QString::fromUtf8(*stored);
                prefS[static_cast<size_t>(i)] = text;
                if (kept && text.toUtf8() != *stored)
                    (*kept)[static_cast<size_t>(i)] = KeptText{text, *stored};
            }
        }
    }

    if (pref[prefs::kMeasuredWidthFD] == 0) {
        for (int i = 0; i < 4; ++i)
            pref[40 + i] = sheetW[i];
    }
    if (oldLayout) {
        pref[prefs::kDayColorA] = clr[23];
        pref[prefs::kAnnColor] = clr[11];
        pref[prefs::kAnnBkClr] = clr[24];
    }
}

LoadOutcome loadPrefFile(const QString& folder, IntPrefs& pref, TextPrefs& prefS,
                         const Palette& clr, const SheetWidths& sheetW)
{
    if (!QFileInfo(folder).isDir()) {
        platform::makeOwnFolder(folder);
        return LoadOutcome::CreatedFolder;
    }
    const QString path = QDir(folder).filePath(kFileName);
    // A folder, a pipe or a device named "pref", or a file far beyond any
    // store, is no preference file: the start goes on with the defaults, as
    // without one, instead of waiting on a pipe or reading a device.
    if (platform::checkRegularFile(path, kMaxPrefFileBytes) != platform::FileCheck::Regular)
        return LoadOutcome::MissingFile;
    const auto bytes = platform::readWholeFile(path, kMaxPrefFileBytes);
    if (!bytes)
        return LoadOutcome::Unreadable;
    decodePref(*bytes, pref, prefS, clr, sheetW, &keptPrefTexts());
    return LoadOutcome::Loaded;
}

bool savePrefFile(const QString& folder, const IntPrefs& pref, const TextPrefs& prefS)
{
    if (!QFileInfo(folder).isDir())
        return false;
    return documents::writeNewPrefFile(QDir(folder).filePath(kFileName), encodePref(pref, prefS, &keptPrefTexts()),
                                       platform::FirstFileMode::ProgramOwn);
}

QString missingPrefMessage()
{
    return QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。");
}

} // namespace prefs
