// Showing a whole design in the settings controls: new designs, designs
// loaded from a data set (every value a text), damaged designs.
#include "DesignKeySupport.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/ListBox.h"
#include "mainwindow/Window1.h"
#include "WindowFixture.h"
#include "WidgetImage.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using documents::DesignKey;

namespace {

const char* const kIndexPopups[][2] = {
    {"PopupMenu4", "size"},     {"PopupMenu5", "cutline"},  {"PopupMenu10", "pictMode"},
    {"PopupMenu12", "extra"},   {"PopupMenu6", "dow1st"},   {"PopupMenu7", "dowLange"},
    {"PopupMenu9", "ymPos"},    {"PopupMenu8", "holName"},  {"PopupMenu21", "annName"},
    {"PopupMenu11", "line"},    {"PopupMenu22", "frame"},   {"PopupMenu23", "miniCal"},
};
const char* const kSizePopups[][2] = {
    {"PopupMenu3", "dayFsize"}, {"PopupMenu14", "dowFsize"}, {"PopupMenu16", "ymFsize"},
    {"PopupMenu18", "holFsize"}, {"PopupMenu20", "annFsize"},
};
// Each swatch's Clr must equal the key's integer value; a colour such as 16711680 is compared as a
// plain number, not split into channels.
const char* const kSwatches[][2] = {
    {"Canvas5", "dayColorN"}, {"Canvas6", "dayColorS"}, {"Canvas7", "dayColorT"}, {"Canvas8", "dayColorH"},
    {"Canvas14", "dayColorA"}, {"Canvas3", "dowColor"}, {"Canvas2", "ymColor"}, {"Canvas11", "holColor"},
    {"Canvas12", "annColor"}, {"Canvas13", "annBkClr"}, {"Canvas4", "lineColor"},
};

// Tests how InitControl fills the window's controls from w->pDataset; w, popup() and swatch() come
// from testsupport::OpenedWindowTest.
class ShowDesign : public testsupport::OpenedWindowTest {
protected:
    // Everything the settings controls show, as one text.
    QString controlsShown()
    {
        QStringList parts;
        parts << w->EditField1->text() << QString::number(popup("PopupMenu1")->ListIndex())
              << QString::number(w->RadioButton1->isChecked()) << QString::number(w->RadioButton2->isChecked())
              << QString::number(w->PushButton1->isEnabled()) << w->StaticText30->text()
              << QString::number(w->Canvas1->width()) << QString::number(w->Canvas1->height());
        for (const auto& p : kIndexPopups)
            parts << QString::number(popup(p[0])->ListIndex());
        for (const auto& p : kSizePopups)
            parts << popup(p[0])->Text();
        for (const auto& s : kSwatches)
            parts << QString::number(swatch(s[0])->Clr);
        // The '|' separator keeps neighbouring values from running together, so two windows
        // compare equal only if every control matches.
        return parts.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(ShowDesign, EveryValueOfALoadedDesignShowsInItsControl)
{
    QTemporaryDir dir;
    const QString picture = QDir(dir.path()).filePath(QStringLiteral("sea.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);

    struct Key { const char* key; const char* value; };
    // Every value is Latin-1 text, as a loaded data set holds it. Traced: stYY "999" shows as
    // "0999" (padded to four digits), stMM "12" selects row 11, prKind "1" checks RadioButton2,
    // size "2" gives a 337 x 391 preview, pictMode "2" enables PushButton1.
    const Key values[] = {
        {"stYY", "999"}, {"stMM", "12"}, {"prKind", "1"}, {"size", "2"}, {"cutline", "1"}, {"pictMode", "2"},
        {"extra", "1"}, {"dayFsize", "9"}, {"dowFsize", "14"}, {"ymFsize", "24"}, {"holFsize", "5"},
        {"annFsize", "8"}, {"dow1st", "1"}, {"dowLange", "2"}, {"ymPos", "2"}, {"holName", "1"},
        {"annName", "3"}, {"line", "2"}, {"frame", "1"}, {"miniCal", "1"},
        {"dayColorN", "1193046"}, {"dayColorS", "16711680"}, {"dayColorT", "255"}, {"dayColorH", "65280"},
        {"dayColorA", "16776960"}, {"dowColor", "1"}, {"ymColor", "2"}, {"holColor", "3"},
        {"annColor", "4"}, {"annBkClr", "16777215"}, {"lineColor", "8421504"},
    };
    for (const Key& k : values)
        w->pDataset.set(testsupport::designKey(k.key), QString::fromLatin1(k.value));
    w->pDataset.set(DesignKey::pictPath, picture);
    const documents::DesignRecord before = w->pDataset;

    // Runs once with pChanged false and once with it true, because InitControl must leave the flag
    // as it found it in both cases.
    for (const bool changed : {false, true}) {
        w->wChanged(changed);
        int colourEvents = 0;
        for (const auto& s : kSwatches)
            QObject::connect(swatch(s[0]), &ClrCanvas::ClrChanged, w.get(), [&] { ++colourEvents; });
        w->InitControl();

        EXPECT_FALSE(w->pEnbl);
        EXPECT_EQ(w->pChanged, changed);
        EXPECT_TRUE(w->pDataset == before);
        EXPECT_EQ(colourEvents, 0);

        EXPECT_EQ(w->EditField1->text(), QStringLiteral("0999"));
        EXPECT_EQ(popup("PopupMenu1")->ListIndex(), 11);
        EXPECT_EQ(popup("PopupMenu1")->Text(), QStringLiteral("12"));
        EXPECT_FALSE(w->RadioButton1->isChecked());
        EXPECT_TRUE(w->RadioButton2->isChecked());
        EXPECT_EQ(w->Canvas1->size(), QSize(337, 391));
        EXPECT_TRUE(w->PushButton1->isEnabled());
        EXPECT_EQ(w->StaticText30->text(), picture);
        for (const auto& p : kIndexPopups)
            EXPECT_EQ(popup(p[0])->ListIndex(), w->pDataset.integer(testsupport::designKey(p[1]))) << p[0];
        for (const auto& p : kSizePopups)
            EXPECT_EQ(popup(p[0])->Text(), w->pDataset.text(testsupport::designKey(p[1]))) << p[0];
        for (const auto& s : kSwatches)
            EXPECT_EQ(swatch(s[0])->Clr, w->pDataset.integer(testsupport::designKey(s[1]))) << s[0];
    }
}

TEST_F(ShowDesign, ADataSetWrittenAndReadBackShowsLikeTheDesignItCameFrom)
{
    // A new design (numbers as integers) with some settings changed...
    w->pDataset.set(DesignKey::size, int64_t(1));
    w->pDataset.set(DesignKey::dow1st, int64_t(1));
    // stYY and stMM are set as doubles, 2031.0 and 4.0, to check that numeric types other than
    // integers show like integers.
    w->pDataset.set(DesignKey::stYY, 2031.0);
    w->pDataset.set(DesignKey::stMM, 4.0);
    w->pDataset.set(DesignKey::dayFsize, QStringLiteral("11"));
    w->pDataset.set(DesignKey::ymColor, int64_t(0x336699));
    w->InitControl();
    const QString shown = controlsShown();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("2031|3|1|0|")));

    // ...saved as a data set and loaded again, every value now a text.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("design"));
    ASSERT_TRUE(w->SaveDataset(file));
    w->InitDefault();
    EXPECT_NE(controlsShown(), shown);
    w->wChanged(true);
    w->LoadDataset(file);
    // After the save and load, every value is text, yet the controls must match the integer-typed
    // design exactly.
    EXPECT_TRUE(w->pDataset.value(DesignKey::size).isText());
    EXPECT_EQ(controlsShown(), shown);
    EXPECT_TRUE(w->pChanged);
    EXPECT_FALSE(w->pEnbl);
}

TEST_F(ShowDesign, IntegerAndTextSizesSelectTheSameRowAndUnknownSizesKeepTheRow)
{
    PopupCocoa* day = popup("PopupMenu3");
    // An integer 9 and the text "12" both select their rows by their shown text.
    w->pDataset.set(DesignKey::dayFsize, int64_t(9));
    w->InitControl();
    EXPECT_EQ(day->Text(), QStringLiteral("9"));
    w->pDataset.set(DesignKey::dayFsize, QStringLiteral("12"));
    w->InitControl();
    EXPECT_EQ(day->Text(), QStringLiteral("12"));

    // "20" is not a row ("6" to "18"): the popup keeps "12", the design "20".
    w->pDataset.set(DesignKey::dayFsize, QStringLiteral("20"));
    w->InitControl();
    EXPECT_EQ(day->Text(), QStringLiteral("12"));
    // When a size has no matching row, InitControl leaves the popup as it was and still does not
    // rewrite the design's value.
    EXPECT_EQ(w->pDataset.value(DesignKey::dayFsize), platform::Value(QStringLiteral("20")));
}

TEST_F(ShowDesign, PrintRangeAndBackgroundRules)
{
    // prKind decides which radio is checked, and pictMode decides whether the picture load button
    // is enabled.
    struct Case { platform::Value prKind; bool wholeYear; platform::Value pictMode; bool loadEnabled; };
    const Case cases[] = {
        {int64_t(0), true, int64_t(0), false},
        {QStringLiteral("1"), false, QStringLiteral("1"), true},
        {QStringLiteral("5"), false, int64_t(3), true},   // any other value counts as not 0
        {QStringLiteral("0"), true, QStringLiteral("0"), false},
    };
    for (const Case& c : cases) {
        w->pDataset.set(DesignKey::prKind, c.prKind);
        w->pDataset.set(DesignKey::pictMode, c.pictMode);
        // With no picture path, StaticText30 shows the fixed no-file text, whatever pictMode is.
        w->pDataset.set(DesignKey::pictPath, QString());
        w->InitControl();
        // Only prKind equal to 0, whether integer or text, checks RadioButton1. Both "1" and "5"
        // check RadioButton2.
        EXPECT_EQ(w->RadioButton1->isChecked(), c.wholeYear);
        EXPECT_EQ(w->RadioButton2->isChecked(), !c.wholeYear);
        EXPECT_EQ(w->PushButton1->isEnabled(), c.loadEnabled);
        EXPECT_EQ(w->StaticText30->text(), QStringLiteral("ファイルなし"));
    }
    // Month 1 selects the first row, month 12 the last.
    w->pDataset.set(DesignKey::stMM, int64_t(1));
    w->InitControl();
    EXPECT_EQ(popup("PopupMenu1")->Text(), QStringLiteral("1"));
}

TEST_F(ShowDesign, ADamagedDesignShowsWithoutHarm)
{
    // Each value is out of range or malformed: size 7 and month 13 match no row, a font that does
    // not exist, a negative frame, a year that is not a number, and a colour wider than 32 bits.
    w->pDataset.set(DesignKey::size, QStringLiteral("7"));
    w->pDataset.set(DesignKey::stMM, QStringLiteral("13"));
    w->pDataset.set(DesignKey::dayFont, QStringLiteral("No Such Font"));
    w->pDataset.set(DesignKey::frame, QStringLiteral("-4"));
    w->pDataset.set(DesignKey::stYY, QStringLiteral("not a year"));
    w->pDataset.set(DesignKey::dayColorN, QStringLiteral("99999999999"));
    const documents::DesignRecord before = w->pDataset;
    w->InitControl();
    EXPECT_FALSE(w->pEnbl);
    EXPECT_FALSE(w->pChanged);
    EXPECT_TRUE(w->pDataset == before);
    // Values outside the rows select no row; the preview takes the floppy page.
    EXPECT_EQ(popup("PopupMenu4")->ListIndex(), -1);
    EXPECT_EQ(popup("PopupMenu1")->ListIndex(), -1);
    EXPECT_EQ(popup("PopupMenu22")->ListIndex(), -1);
    EXPECT_EQ(w->Canvas1->size(), QSize(255, 260));
    // A year that does not parse shows as "0000".
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("0000"));
    // The preview paints it.
    QImage page = testsupport::widgetImage(*w->Canvas1);
    EXPECT_EQ(page.size(), QSize(255, 260));
}

TEST_F(ShowDesign, ChoosingADataSetInTheListShowsItAndASavedSettingStays)
{
    platform::ScopedScriptedDialogs dialogs;
    // Both files are written into pFroot, where MakeDatasetList looks for data sets to list.
    ASSERT_TRUE(QDir().mkpath(w->pFroot));
    const QString fileA = QDir(w->pFroot).filePath(QStringLiteral("design A"));
    const QString fileB = QDir(w->pFroot).filePath(QStringLiteral("design B"));
    w->pDataset.set(DesignKey::size, int64_t(1));
    w->pDataset.set(DesignKey::dow1st, int64_t(1));
    w->pDataset.set(DesignKey::stYY, int64_t(2030));
    ASSERT_TRUE(w->SaveDataset(fileA));
    w->InitDefault();
    ASSERT_TRUE(w->SaveDataset(fileB));
    w->MakeDatasetList();
    // Finds a data set's row by its name in column 0, returning -1 if it is missing. Rows are
    // looked up by name because the list order is not fixed by this test.
    auto rowOf = [&](const QString& name) {
        for (int i = 0; i < w->ListBox1->ListCount(); ++i)
            if (w->ListBox1->Cell(i, 0) == name)
                return i;
        return -1;
    };
    ASSERT_GE(rowOf(QStringLiteral("design A")), 0);

    // Selecting a row loads that data set and fills the controls. Size 1 gives a 368 x 365
    // preview, and pChanged stays false after the load.
    w->ListBox1->setListIndex(rowOf(QStringLiteral("design A")));
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("2030"));
    EXPECT_EQ(popup("PopupMenu4")->ListIndex(), 1);
    EXPECT_EQ(w->Canvas1->size(), QSize(368, 365));
    EXPECT_EQ(popup("PopupMenu6")->ListIndex(), 1);
    EXPECT_FALSE(w->pChanged);

    // Change a setting, save, go to the other data set and come back.
    popup("PopupMenu6")->setListIndex(0);
    EXPECT_TRUE(w->pChanged);
    EXPECT_TRUE(w->SaveFile(false));
    EXPECT_FALSE(w->pChanged);
    w->ListBox1->setListIndex(rowOf(QStringLiteral("design B")));
    EXPECT_EQ(popup("PopupMenu4")->ListIndex(), 0);
    EXPECT_EQ(w->Canvas1->size(), QSize(255, 260));
    w->ListBox1->setListIndex(rowOf(QStringLiteral("design A")));
    EXPECT_EQ(popup("PopupMenu6")->ListIndex(), 0);
    EXPECT_EQ(popup("PopupMenu4")->ListIndex(), 1);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
    QFile::remove(fileA);
    QFile::remove(fileB);
}

TEST_F(ShowDesign, FontNameIsShownAfterThePageSizeAndBeforeTheSizesAndColours)
{
    // Two font rows, as the font list gives them.
    w->pEnbl = true;
    w->PopupMenu24->DeleteAllRows();
    w->PopupMenu24->AddRow(QStringLiteral("IPAGothic"));
    w->PopupMenu24->AddRow(QStringLiteral("Osaka"));
    w->PopupMenu24->setListIndex(1);
    w->pEnbl = false;
    w->wChanged(false);
    ASSERT_EQ(w->TabPanel1->currentIndex(), 0);

    w->pDataset.set(DesignKey::stYY, QStringLiteral("2040"));
    w->pDataset.set(DesignKey::size, QStringLiteral("2"));
    w->pDataset.set(DesignKey::extra, QStringLiteral("1"));
    w->pDataset.set(DesignKey::dayFont, QStringLiteral("IPAGothic"));
    w->pDataset.set(DesignKey::dayFsize, QStringLiteral("15"));
    w->pDataset.set(DesignKey::dayColorN, QStringLiteral("255"));
    // The day size and colour must differ from what the design sets, so that the snapshot can tell
    // whether they were filled before or after the font.
    ASSERT_NE(popup("PopupMenu3")->Text(), QStringLiteral("15"));
    const int64_t oldColour = swatch("Canvas5")->Clr;
    ASSERT_NE(oldColour, 255);

    // What the fill has shown when the font popup's handler runs.
    struct Seen { bool enbl, changed; QSize preview; QString year, extra, daySize; int64_t colour; };
    std::vector<Seen> seen;
    // Records what the controls show at the moment the font popup's Change handler runs during
    // InitControl.
    QObject::connect(w->PopupMenu24, &PopupCocoa::Change, w.get(), [&] {
        seen.push_back({w->pEnbl, w->pChanged, w->Canvas1->size(), w->EditField1->text(),
                        popup("PopupMenu12")->Text(), popup("PopupMenu3")->Text(), swatch("Canvas5")->Clr});
    });
    w->InitControl();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].enbl);
    EXPECT_FALSE(seen[0].changed);
    // The year, the page size with the preview's size and the days that do
    // not fit come before the font...
    EXPECT_EQ(seen[0].year, QStringLiteral("2040"));
    EXPECT_EQ(seen[0].preview, QSize(337, 391));
    // Value "1" of extra shows its row text, so this popup was filled before the font.
    EXPECT_EQ(seen[0].extra, QStringLiteral("第一週に記載"));
    // ...the day-number size and colours after it.
    EXPECT_NE(seen[0].daySize, QStringLiteral("15"));
    EXPECT_EQ(seen[0].colour, oldColour);

    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(popup("PopupMenu3")->Text(), QStringLiteral("15"));
    EXPECT_EQ(swatch("Canvas5")->Clr, 255);
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), QStringLiteral("IPAGothic"));
    // Changing the font row during the fill does not count as a user edit.
    EXPECT_FALSE(w->pChanged);
}
