// Breaking a path onto a label's lines, and giving up its middle when the
// lines are too few, without losing the file name.
#include "mainwindow/PathLabel.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// A pixel size rather than a point size keeps the measured widths the same whatever the screen's
// resolution.
QFont labelFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(10);
    return font;
}

} // namespace

TEST(PathLabel, LinesKeepToTheWidthAndTheEndsOfTheText)
{
    const QFontMetrics metrics(labelFont());
    const int width = 310;
    // Twelve long folder names are far more than two lines of 310 pixels hold, so the cases using
    // this path expect its middle to give way.
    const QString deep = QStringLiteral("/home/user/写真/") + QString(QStringLiteral("とても長いフォルダ名/")).repeated(12)
                         + QStringLiteral("十二月.jpg");
    const QString longName = QStringLiteral("/p/") + QString(QStringLiteral("とても長いファイル名")).repeated(12) + QStringLiteral(".jpg");
    const struct {
        const char* what;
        QString text;
        int maxLines;
        bool elided;
        QString ends; // what the shown text must end with
    } cases[] = {
        {"short path: one line, whole", QStringLiteral("/home/user/背景.png"), 2, false, QStringLiteral("/背景.png")},
        {"two lines' worth: whole", QStringLiteral("/home/user/") + QString(QStringLiteral("フォルダ/")).repeated(9) + QStringLiteral("背景.png"), 2, false,
         QStringLiteral("/背景.png")},
        {"deep folders: middle gives way, name whole", deep, 2, true, QStringLiteral("/十二月.jpg")},
        {"deep folders on one line", deep, 1, true, QStringLiteral("/十二月.jpg")},
        {"a name longer than the lines: its end stays", longName, 2, true, QStringLiteral("ファイル名.jpg")},
        {"no separator at all", QString(QStringLiteral("あ")).repeated(200), 2, true, QStringLiteral("あ")},
    };
    // Every case must give one to maxLines lines, none empty, each within the width, and the
    // joined text must end with the case's tail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = PathLabel::pathLines(c.text, metrics, width, c.maxLines);
        ASSERT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), c.maxLines);
        for (const QString& line : lines) {
            EXPECT_FALSE(line.isEmpty());
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        }
        // The lines are joined with nothing between them, so a whole path can be compared with the
        // input character for character.
        const QString shown = lines.join(QString());
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
        if (!c.elided) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        // Exactly one ellipsis means only one stretch of the text gave way.
        EXPECT_EQ(shown.count(QStringLiteral("…")), 1) << shown.toStdString();
        // The first three characters ("/ho" or "/p/") show that the start of the path is kept.
        EXPECT_TRUE(shown.startsWith(c.text.left(3))) << shown.toStdString();
        // The room is used, not thrown away: at least half of every line.
        EXPECT_GE(metrics.horizontalAdvance(shown), c.maxLines * width / 2) << shown.toStdString();
    }
}

TEST(PathLabel, BreaksAfterASeparatorNearTheEndOfALine)
{
    const QFontMetrics metrics(labelFont());
    const QString text = QStringLiteral("/home/user/") + QString(QStringLiteral("写真")).repeated(20) + QStringLiteral("/背景.png");
    // The width is just that of the text without its last ".png". The whole text overflows one
    // line, so the break must fall at the last '/', and the name goes whole onto the second line
    // even though three lines are allowed.
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/user/") + QString(QStringLiteral("写真")).repeated(20) + QStringLiteral("/背景"));
    const QStringList lines = PathLabel::pathLines(text, metrics, width, 3);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QLatin1Char('/'))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("背景.png"));
}
