#pragma once
// File helpers shared by every file the program writes or reads.

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <memory>
#include <optional>

class QFile;

namespace platform {

// Whom a file written for the first time is for, which decides its mode.
// A file already there keeps its own mode whatever the kind: that is the
// user's choice.
enum class FirstFileMode {
    // The user's documents (data sets, exported pictures): the mode of any
    // new file, 0666 less the umask.
    Document,
    // The program's own files of its preferences folder ("pref", "anvsy",
    // "printSetup", "fontList3", and "toolbars.ini", which QSettings
    // writes): readable and writable by their owner
    // whatever the umask, which decides only what group and others get,
    // (0666 less the umask) | 0600. A umask that takes the owner's write
    // permission (0222) would otherwise make a file that every later write
    // of the program refuses.
    ProgramOwn,
};

// What a write gives the file beside its bytes.
struct WriteOptions {
    FirstFileMode firstFileMode = FirstFileMode::Document;
    // Type and creator codes (see typeCode() below), each left off when
    // empty. Set on the temporary file before it gets its mode, which may
    // deny its owner writing and so setting an attribute; best effort, as
    // setTypeCode(): a refusal is recorded, never fails the write.
    QByteArray typeCode;
    QByteArray creatorCode;
};

// The mode a file of this kind gets where none was there before: 0666 less
// the umask of the process as it is at the call, owner read-write added for
// the program's own files.
quint32 firstFileMode(FirstFileMode kind);

// Replaces the file at path with exactly these bytes. The bytes go to a
// temporary file in the same folder first, which is then renamed over the
// old file, so a failed or interrupted write leaves the old file as it was.
// A link is written through: the file it leads to is replaced and the link
// stays. Only a regular file is ever replaced: when the path (after links)
// holds a folder, a pipe, a device or a socket, or the links lead nowhere
// in a loop, nothing is written and nothing is touched. Every path here may
// hold a name that is not UTF-8 (platform/FileNames.h): the file of its own
// bytes is read or written.
// A file there that the user may not write (as access(W_OK) tells: its
// permission bits, or a file system mounted read-only; root may write any
// file) is kept as it is, and nothing is made beside it. The new file takes
// the old one's permissions where the file system keeps them; a first file
// takes firstFileMode(options.firstFileMode).
// The temporary file is its owner's alone (0600) until its bytes, its mark
// and its codes are in: at no moment does it hold a byte under a mode that
// lets in anyone the file's own mode keeps out, even where it has a name
// from the start (see below). Every change of mode that fails is recorded
// in the "vellorin" logging category with the system's reason; none fails
// a write whose bytes are in: the file then keeps the mode it has.
// Returns false when the new file could not be created or written, the
// file there may not be written, or the place holds something other than a
// regular file.
bool replaceFile(const QString& path, const QByteArray& bytes, const WriteOptions& options = {});

// The temporary file replaceFile() writes beside the file it replaces is
// named ".<name>.<pid>-<n>": the replaced file's name (its bytes), the
// writing process's id and the number of the temporary file in that
// process, both in decimal without leading zeros. A write cut short by the
// end of the process (SIGKILL, a power cut) leaves it behind. The name is
// made and read back only here, so the two cannot drift apart.
//
// A name alone proves nothing: a user may give a file any name, and another
// program may make one of that shape. So the writer also marks each of its
// temporary files with the extended attribute kTemporaryMarkAttribute,
// holding the temporary file's own name, before any name leads to it: the
// file is made without a name (O_TMPFILE) and for its owner alone (0600),
// as a user attribute needs its owner's right to write it whatever mode the
// file is to have; then marked, written, given its codes and synced, then
// given its temporary name (while it is still 0600, so a name taken
// meanwhile is passed over for the next and the mark set anew to name it),
// then its mode, and only then renamed into place. The mark is set once
// for each name the file is given, never on a file whose mode denies its
// owner writing, so a write is never done twice. The mark is
// taken off through the file's descriptor after the rename, so a write
// killed at any step leaves under a temporary name only a marked file. One
// killed between the rename and that removal leaves the mark on the real
// file; it names the temporary file, not that one, so the sweep never takes
// the real file for a leftover. Where the file system makes no unnamed
// file, the temporary file is made under its name, 0600 from the start,
// and marked at once: a write killed in between leaves an empty file of
// that name without the mark, which stays. On a file system without user
// attributes the mark cannot be set at all: such a temporary file is never
// taken for a left-over one.
inline constexpr const char* kTemporaryMarkAttribute = "user.vellorin.temporary";
QByteArray temporaryFileName(const QByteArray& name, quint64 pid, quint64 number);
struct TemporaryFileName {
    QByteArray name; // the file it was to replace
    qint64 pid = 0;  // a process id: 1 to the largest pid_t
    quint64 number = 0;
};
// The parts of a name temporaryFileName() could have made for some process;
// nothing for any other name.
std::optional<TemporaryFileName> parseTemporaryFileName(const QByteArray& fileName);

// Removes from folder the temporary files replaceFile() left behind: each
// regular file (not a link, not a folder) whose name is one of those above,
// that carries the writer's mark naming it (see above), of a process that
// no longer runs. Nothing else is touched: other names, a file of the
// writer's naming without its mark (made by hand, by another program, or
// saved under such a name), the files of a running process (another copy
// of the program writing meanwhile, or any process that now has that id),
// the folders below. The folder is read once and only names beginning with
// a dot are looked at further. Returns how many files were removed; each is
// recorded in the "vellorin" logging category.
int removeLeftoverTemporaryFiles(const QString& folder);

// What a path holds, as a reader sees it before opening it. Only stat() is
// used, following links: looking never blocks on a pipe nor wakes a device.
enum class FileCheck {
    Missing,    // nothing there, a link to nothing, or a folder on the way not reachable
    Regular,    // a regular file of at most the bound
    NotRegular, // a folder, pipe, device or socket
    TooLarge,   // a regular file beyond the bound
};
FileCheck checkRegularFile(const QString& path, qint64 maxBytes);

// Whether the path is a link in a loop of links (checkRegularFile calls
// that Missing, as nothing can be read there; a reader that must tell it
// from an absent file asks this).
bool isLinkLoop(const QString& path);

// The bound of a reader that has no smaller one of its own.
inline constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

// The whole content of a regular file (after links) of at most maxBytes
// bytes. Nothing when the path holds anything else, cannot be opened, or
// the file is or grows beyond the bound. The file is opened without
// waiting and looked at again once open, so a pipe or a device put in its
// place meanwhile is never read from nor waited for.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes = kMaxReadBytes);

// A regular file (after links) of at most maxBytes bytes, open for reading,
// for a reader that takes a file in pieces; looked at and opened as
// readWholeFile does, so a pipe or a device is never waited on nor read.
// Nothing when the path holds anything else or cannot be opened.
std::unique_ptr<QFile> openRegularFile(const QString& path, qint64 maxBytes);

// The first count bytes of a regular file (all of it when it is shorter),
// whatever its size: for a reader that looks only at the head of a file, or
// ignores whatever follows what it reads. Nothing for anything that is not
// a regular file, as above.
std::optional<QByteArray> readFileHead(const QString& path, qint64 count);

// Type and creator codes ('pref', 'qWvz') are kept as extended attributes in
// the user namespace. The codes are a convenience, never required to read a
// file: a refusal (a file system without such attributes, a pipe or a device
// in the file's place, no file) is not shown to the user, only recorded in
// the "vellorin" logging category (platform/Log.h), and false returned.
// A file replaceFile() writes takes its codes through WriteOptions, before
// it gets its mode; setTypeCode() sets one on a file that is there.
// Sets the type code alone, leaving any creator code as it is.
bool setTypeCode(const QString& path, const QByteArray& type);
// The four-character type code of a file, or an empty array when it has none.
QByteArray typeCode(const QString& path);

} // namespace platform
