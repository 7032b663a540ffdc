/*
 * Runs a modal save-file dialog built from a Request and returns the chosen path, or an empty
 * string on cancel. askPicture fills the request for a JPEG picture.
 */
#include "app/common/SaveFileDialog.h"

#include <QFileDialog>

namespace SaveFileDialog {

QString ask(QWidget* parent, const Request& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    // The suffix is added when the typed name has none.
    dialog.setDefaultSuffix(request.suffix);
    // The overwrite question stays on, so choosing an existing file asks first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    // A cancel or an empty selection returns an empty string, which callers take as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString askPicture(QWidget* parent, const QString& startFolder) {
    return ask(parent, {{QStringLiteral("JPEG Image File (*.jpg)")},
                        QStringLiteral("jpg"),
                        startFolder,
                        QString()});
}

} // namespace SaveFileDialog
