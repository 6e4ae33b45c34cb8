#pragma once
// Notes each case that skipped, and why, in the file the variable
// VELLORIN_SKIPPED_CASES names: a JSON object a line, {"case": "Suite.Case",
// "why": "..."}. ctest reports a suite whose cases skipped as passed, so
// the test command lists these at its end (scripts/test-run.py). The
// suites run side by side append to the same file, a line in one write.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

inline constexpr char kSkippedCasesVariable[] = "VELLORIN_SKIPPED_CASES";

class SkippedCases : public ::testing::EmptyTestEventListener {
public:
    explicit SkippedCases(QByteArray path)
        : m_path(std::move(path))
    {
    }

    // Notes the skips of this run where the variable names a file.
    static void listenWhereAsked()
    {
        const char* path = std::getenv(kSkippedCasesVariable);
        if (path && *path)
            ::testing::UnitTest::GetInstance()->listeners().Append(new SkippedCases(path));
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const ::testing::TestResult& result = *info.result();
        if (!result.Skipped())
            return;
        QStringList why;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.skipped())
                why << QString::fromUtf8(part.message());
        }
        const QJsonObject record{
            {QStringLiteral("case"), QStringLiteral("%1.%2").arg(QString::fromUtf8(info.test_suite_name()),
                                                                 QString::fromUtf8(info.name()))},
            {QStringLiteral("why"), why.join(QLatin1Char('\n'))},
        };
        const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
        const int fd = ::open(m_path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        (void)!::write(fd, line.constData(), size_t(line.size()));
        ::close(fd);
    }

private:
    QByteArray m_path;
};

} // namespace testsupport
