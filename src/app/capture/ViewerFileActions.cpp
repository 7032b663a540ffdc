/*
 * Clipboard-style file actions for the viewer. copy and cut only record the paths and the mode;
 * paste does the work, copying each entry and removing a cut original only after its copy
 * succeeded. Every replace, remove and rename asks through confirm_ first and puts the displaced
 * entry in the trash through shell_. A failure is reported through messages_ and that entry is
 * skipped, so the rest go on.
 */
#include "app/capture/ViewerFileActions.h"

#include "core/DesktopShell.h"
#include "core/UserMessages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

ViewerFileActions::ViewerFileActions(DesktopShell& shell, UserMessages& messages,
                                     std::function<bool(const QString&)> confirm)
    : shell_(shell), messages_(messages), confirm_(std::move(confirm)) {}

void ViewerFileActions::copy(const QStringList& paths) {
    clip_ = paths;
    clipIsCut_ = false;
}

void ViewerFileActions::cut(const QStringList& paths) {
    clip_ = paths;
    clipIsCut_ = true;
}

// A file goes by QFile::copy, which refuses an existing target. A folder is created and then
// filled entry by entry, hidden ones included. The first failure stops the copy and leaves what
// already arrived in place.
bool ViewerFileActions::copyEntry(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (!info.isDir())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot))
        if (!copyEntry(entry.filePath(), QDir(to).filePath(entry.fileName())))
            return false;
    return true;
}

int ViewerFileActions::paste(const QString& folder) {
    int arrived = 0;
    // Collects the entries that stay on a cut clipboard: those refused, failed or pasted into
    // themselves.
    QStringList stillClipped;
    for (const QString& from : std::as_const(clip_)) {
        const QFileInfo source(from);
        const QString to = QDir(folder).filePath(source.fileName());
        if (!source.exists()) {
            messages_.inform(QStringLiteral("Unable to find ") + from);
            continue;
        }
        // Pasting /a/x.jpg into /a gives /a/x.jpg again.
        if (QFileInfo(to).absoluteFilePath() == source.absoluteFilePath())
            continue; // pasting onto itself changes nothing
        // Folder /p/f pasted into /p/f/sub would land at /p/f/sub/f, which starts with "/p/f/";
        // the trailing slash keeps /p/fold from counting as inside /p/f.
        const bool intoItself = source.isDir() && QFileInfo(to).absoluteFilePath().startsWith(
                                                      source.absoluteFilePath() + QLatin1Char('/'));
        if (intoItself) {
            messages_.inform(QStringLiteral("Unable to paste a folder into itself: ") + from);
            stillClipped << from;
            continue;
        }
        // isSymLink also catches a dangling link, for which exists() is false.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
            if (!confirm_(QStringLiteral("Replace \"") + source.fileName() +
                          QStringLiteral("\" in ") + folder + QStringLiteral("?"))) {
                stillClipped << from;
                continue;
            }
            // The old entry goes to the trash, so that even a replaced file can be recovered.
            if (!shell_.moveToTrash(to)) {
                messages_.inform(QStringLiteral("Unable to replace ") + to);
                stillClipped << from;
                continue;
            }
        }
        if (!copyEntry(from, to)) {
            messages_.inform(QStringLiteral("Unable to paste ") + source.fileName() +
                             QStringLiteral(" into ") + folder);
            stillClipped << from;
            continue;
        }
        ++arrived;
        // The original of a cut entry goes only now that its copy is complete.
        if (clipIsCut_) {
            const bool removed =
                source.isDir() ? QDir(from).removeRecursively() : QFile::remove(from);
            if (!removed)
                messages_.inform(QStringLiteral("Copied, but unable to remove ") + from);
        }
    }
    // After a cut only the entries that did not arrive remain, so a retry pastes just those; a
    // source found missing is dropped. A copied clipboard stays whole for further pastes.
    clip_ = clipIsCut_ ? stillClipped : clip_;
    return arrived;
}

bool ViewerFileActions::remove(const QString& path) {
    const QFileInfo info(path);
    // Nothing at the path: false without a question.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!confirm_(QStringLiteral("Move \"") + info.fileName() + QStringLiteral("\" to the trash?")))
        return false;
    if (!shell_.moveToTrash(path)) {
        messages_.inform(QStringLiteral("Unable to move ") + path +
                         QStringLiteral(" to the trash. Nothing was deleted."));
        return false;
    }
    return true;
}

bool ViewerFileActions::rename(const QString& path, const QString& newName) {
    const QFileInfo info(path);
    // An empty or unchanged name returns false without a message.
    if (newName.isEmpty() || newName == info.fileName())
        return false;
    // A file name cannot hold "/" or a NUL character, and "." and ".." already name folders.
    if (newName.contains(QLatin1Char('/')) || newName.contains(QChar(0)) ||
        newName == QLatin1String(".") || newName == QLatin1String("..")) {
        messages_.inform(QStringLiteral("Not a valid name: ") + newName);
        return false;
    }
    const QString to = info.dir().filePath(newName);
    // An existing target goes to the trash first, because QFile::rename does not overwrite.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        if (!confirm_(QStringLiteral("Replace \"") + newName + QStringLiteral("\"?")))
            return false;
        if (!shell_.moveToTrash(to)) {
            messages_.inform(QStringLiteral("Unable to replace ") + to);
            return false;
        }
    }
    if (!QFile::rename(path, to)) {
        messages_.inform(QStringLiteral("Unable to rename ") + path);
        return false;
    }
    return true;
}

QString ViewerFileActions::newFolder(const QString& folder) {
    const QDir dir(folder);
    QString name = QStringLiteral("New Folder");
    // With "New Folder" and "New Folder 2" present, the loop stops at "New Folder 3".
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("New Folder %1").arg(n);
    if (!dir.mkdir(name)) {
        messages_.inform(QStringLiteral("Unable to create a folder in ") + folder);
        return {};
    }
    return dir.filePath(name);
}
