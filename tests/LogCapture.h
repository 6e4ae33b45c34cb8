#pragma once
// Catches what the program records in its "vellorin" logging category
// (platform/Log.h) while an object of this class lives. With switchOn, the
// category's info records are switched on for that time, as a maintainer's
// QT_LOGGING_RULES="vellorin.info=true" would; without, the category stays
// as it is (off unless the environment's rules say otherwise). Records of
// other categories go on to the handler installed before.

#include "platform/Log.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstring>
#include <mutex>

namespace testsupport {

class VellorinLogCapture {
public:
    explicit VellorinLogCapture(bool switchOn = true)
        : m_switchedOn(switchOn)
    {
        if (m_switchedOn)
            QLoggingCategory::setFilterRules(QStringLiteral("vellorin.info=true"));
        std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&VellorinLogCapture::handle);
    }
    ~VellorinLogCapture()
    {
        qInstallMessageHandler(m_previous);
        {
            std::lock_guard<std::mutex> lock(mutex());
            current() = nullptr;
        }
        if (m_switchedOn)
            QLoggingCategory::setFilterRules(QString());
    }
    VellorinLogCapture(const VellorinLogCapture&) = delete;
    VellorinLogCapture& operator=(const VellorinLogCapture&) = delete;

    // The records so far, in order (the font list's thread records too).
    QStringList records() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return m_records;
    }
    // The records that contain a text.
    QStringList recordsWith(const QString& text) const { return records().filter(text); }

    // Whether the environment sets logging rules of its own, which then
    // decide whether the category is on (they outrank the program's).
    static bool environmentSetsRules()
    {
        return qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF");
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler previous = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex());
            VellorinLogCapture* self = current();
            if (self && context.category && std::strcmp(context.category, "vellorin") == 0) {
                self->m_records << text;
                return;
            }
            previous = self ? self->m_previous : nullptr;
        }
        if (previous)
            previous(type, context, text);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static VellorinLogCapture*& current()
    {
        static VellorinLogCapture* capture = nullptr;
        return capture;
    }

    bool m_switchedOn;
    QtMessageHandler m_previous = nullptr;
    QStringList m_records;
};

} // namespace testsupport
