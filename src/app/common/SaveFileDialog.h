#pragma once
// The one save dialog: the file types offered, the first type's suffix added by the dialog
// itself (so that its overwrite question sees the real name), a question before an existing
// file is overwritten, starting in a folder and on a suggested name.
#include <QString>
#include <QStringList>

class QWidget;

namespace SaveFileDialog {

struct Request {
    QStringList filters;   // {"Text Files (*.txt)", "All Files (*)"}
    QString suffix;        // "jpg"
    QString folder;        // where it opens; empty: the dialog's own choice
    QString suggestedName; // the name it starts on; may be empty
};

// The chosen path, or empty when the user cancels.
QString ask(QWidget* parent, const Request& request);

// Graph images and page pictures: JPEG files, starting in the capture folder.
QString askPicture(QWidget* parent, const QString& startFolder);

} // namespace SaveFileDialog
