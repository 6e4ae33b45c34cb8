#pragma once
// An X server of the test's own (Xvfb), for the real program to run on and
// for the test to take away while it runs. It takes the first free display
// itself (-displayfd) and lets in only clients that hold its cookie (-auth),
// which the test hands to the program in an authority file of its own; it
// listens on no TCP port. Its one file beside the test's folder is the
// socket every X server makes in /tmp (/tmp/.X11-unix/X<n>): it removes it
// itself when ended by a signal it handles, and when it was killed
// outright, the object removes it once nothing answers there
// (XServerFiles.h), where the test command also finds it noted. The server
// runs in a process group of its own, which ends with the object.
#include "TestProcess.h"
#include "XServerFiles.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <optional>

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// An X authority file's entry (big-endian 16-bit lengths before each part)
// that holds for any host: family FamilyWild.
inline QByteArray xAuthorityEntry(const QByteArray& displayNumber, const QByteArray& cookie)
{
    const auto counted = [](const QByteArray& part) {
        QByteArray b;
        b.append(char((part.size() >> 8) & 0xFF));
        b.append(char(part.size() & 0xFF));
        return b + part;
    };
    return QByteArray("\xFF\xFF", 2) + counted(QByteArray()) + counted(displayNumber)
           + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
}

class OwnXServer {
public:
    // Why a test that needs one is skipped here, or nothing.
    static std::optional<QString> missing()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return QStringLiteral("Xvfb (Debian package xvfb) is not installed");
        return std::nullopt;
    }

    // Starts the server with its authority files in folder; false (with
    // why()) when it did not come up within thirty seconds.
    bool start(const QString& folder)
    {
        QByteArray cookie(16, '\0');
        for (char& c : cookie)
            c = char(QRandomGenerator::global()->bounded(256));
        // The server loads every cookie of its file, whatever its display.
        m_serverAuthority = QDir(folder).filePath(QStringLiteral("xserver-authority"));
        if (!writePrivate(m_serverAuthority, xAuthorityEntry("0", cookie)))
            return fail(QStringLiteral("its authority file cannot be written"));
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-auth"), m_serverAuthority,
                               QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return fail(QStringLiteral("Xvfb did not start: ") + m_server.errorString());
        m_pid = pid_t(m_server.processId());
        // The display number, written once the server takes connections.
        QByteArray line;
        QElapsedTimer waiting;
        waiting.start();
        while (!line.contains('\n') && waiting.elapsed() < 30000 && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(100);
            line += m_server.readAllStandardOutput();
        }
        bool ok = false;
        m_display = line.trimmed().toInt(&ok);
        if (!line.contains('\n') || !ok)
            return fail(QStringLiteral("Xvfb gave no display: ")
                        + QString::fromLocal8Bit(m_server.readAllStandardError().right(2000)));
        xserverfiles::note(xServersRegister().constData(), m_display, m_pid);
        m_clientAuthority = QDir(folder).filePath(QStringLiteral("xclient-authority"));
        if (!writePrivate(m_clientAuthority, xAuthorityEntry(QByteArray::number(m_display), cookie)))
            return fail(QStringLiteral("the clients' authority file cannot be written"));
        return true;
    }

    QString why() const { return m_why; }

    // The variables that lead a program to this server, for
    // ProgramStart::environment.
    QStringList environment() const
    {
        return {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:%1").arg(m_display),
                QStringLiteral("XAUTHORITY=") + m_clientAuthority, QStringLiteral("WAYLAND_DISPLAY=")};
    }

    // Ends the server by this signal (SIGTERM: it closes its connections
    // and removes its files; SIGKILL: it is gone at once, its files left)
    // and waits for it to be gone.
    void end(int signalNumber)
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(m_pid, signalNumber);
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
        removeLeftFiles();
    }

    ~OwnXServer() { end(SIGTERM); }

private:
    bool fail(const QString& why)
    {
        m_why = why;
        return false;
    }

    static bool writePrivate(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && f.write(bytes) == bytes.size()
               && f.flush();
    }

    // The socket of its display (and its lock, which a server given
    // -displayfd does not make), left by a server that was killed.
    void removeLeftFiles()
    {
        if (m_display >= 0)
            xserverfiles::removeLeftFiles(xserverfiles::kSystemFolder, m_display, m_pid);
    }

    TestProcess m_server;
    pid_t m_pid = 0;
    int m_display = -1;
    QString m_serverAuthority;
    QString m_clientAuthority;
    QString m_why;
};

} // namespace testsupport
