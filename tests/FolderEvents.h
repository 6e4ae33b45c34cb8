#pragma once
// What an inotify watch on a folder saw: the tests of the writer count the
// temporary files a write makes and writes to, rather than guess at them.

#include <QByteArray>
#include <QList>

#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

// What a watch on a folder has seen since it was last asked, of the names
// that begin with prefix: those made, and those written to, in order.
struct FolderEvents {
    QList<QByteArray> created;
    QList<QByteArray> written;
};
inline FolderEvents folderEvents(int watch, const QByteArray& prefix)
{
    FolderEvents events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0)
            return events;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QByteArray name(event->name, qsizetype(::strnlen(event->name, event->len)));
            if (name.startsWith(prefix)) {
                if (event->mask & IN_CREATE)
                    events.created << name;
                if ((event->mask & IN_MODIFY) && !events.written.contains(name))
                    events.written << name;
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace testsupport
