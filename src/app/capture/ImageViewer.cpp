/*
 * A modal image browser over one folder at a time. A QFileSystemModel lists folders and .jpg files
 * through a proxy that renames the parent entry, with a combo of the folder's ancestors above it.
 * setDirectory is the one place that changes folder: it falls back to the nearest existing
 * ancestor, resets the selection and rebuilds the combo. Selecting an entry shows its path and
 * picture, and activating one opens a folder or a picture. Key presses on the list pass through an
 * event filter to file actions such as copy, paste, delete and rename.
 */
#include "app/capture/ImageViewer.h"

#include "app/common/WindowMessages.h"
#include "capture/CaptureFolder.h"
#include "capture/PictureFile.h"
#include "core/DesktopShell.h"
#include "storage/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The parent-folder entry reads " Up one level".
class EntryNames : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // Only the name column's display text changes; file paths are read from the source model,
        // which still sees "..".
        if (role == Qt::DisplayRole && index.column() == 0 &&
            QIdentityProxyModel::data(index, role).toString() == QLatin1String(".."))
            return QStringLiteral(" Up one level");
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

ImageViewer::ImageViewer(const Settings& settings, QString programFolder, DesktopShell& shell,
                         WindowMessages& messages, QWidget* parent)
    : QDialog(parent), settings_(settings), programFolder_(std::move(programFolder)), shell_(shell),
      messages_(messages), actions_(shell, messages, [this](const QString& question) {
          // Confirmation questions are placed 40 pixels right and down from the dialog's top-left
          // corner on screen.
          return messages_.confirm(question, mapToGlobal(QPoint(40, 40)));
      }) {
    setObjectName(QStringLiteral("ImageViewer"));
    setWindowTitle(QStringLiteral("Lintrove - Image Viewer"));
    setMinimumSize(875, 560);
    resize(875, 560);

    Combo = new QComboBox;
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setFixedWidth(277);
    Combo->setEditable(false);
    Combo->setMaxVisibleItems(14);

    model_ = new QFileSystemModel(this);
    // NoDot drops "." but keeps "..", which gives the Up entry; AllDirs lists folders even though
    // the name filter matches only .jpg.
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDot | QDir::Hidden | QDir::System);
    model_->setNameFilters({QStringLiteral("*.jpg")});
    // Files that do not match are hidden rather than shown greyed.
    model_->setNameFilterDisables(false);
    model_->setReadOnly(true);
    names_ = new EntryNames(this);
    names_->setSourceModel(model_);

    imageListBox = new QListView;
    imageListBox->setObjectName(QStringLiteral("imageListBox"));
    imageListBox->setModel(names_);
    imageListBox->setFixedWidth(277);
    imageListBox->setMinimumHeight(405);
    imageListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    imageListBox->setMouseTracking(true);
    // The filter sends the list's key presses to handleKey before the list sees them.
    imageListBox->installEventFilter(this);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setWidget(Image1);
    // Not resizable: the label keeps the picture's own size, and the scroll area scrolls large
    // pictures.
    ScrollBox1->setWidgetResizable(false);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);

    auto* left = new QVBoxLayout;
    left->addWidget(Combo);
    left->addWidget(imageListBox, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(ScrollBox1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar1);

    connect(imageListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index, as left by setDirectory, clears the picture.
                imageListBoxItemChange(
                    current.isValid() ? model_->filePath(names_->mapToSource(current)) : QString());
            });
    connect(imageListBox, &QListView::activated, this, [this](const QModelIndex& index) {
        openEntry(model_->filePath(names_->mapToSource(index)));
    });
    connect(Combo, &QComboBox::activated, this,
            [this](int i) { setDirectory(Combo->itemData(i).toString()); });

    // Starts in the capture folder; showEvent sets it again at every open.
    setDirectory(CaptureFolder::resolve(settings_.Capture, programFolder_));
}

void ImageViewer::setDirectory(const QString& folder) {
    // An empty folder means the root. Any other is made absolute against the current directory and
    // cleaned, so "x/../y" becomes that directory's "y".
    const QString wanted =
        folder.isEmpty() ? QDir::rootPath() : QDir::cleanPath(QDir(folder).absolutePath());
    const QString dir = nearestExistingFolder(wanted);
    directory_ = dir;
    const QModelIndex root = model_->setRootPath(dir);
    imageListBox->setRootIndex(names_->mapFromSource(root));
    imageListBox->clearSelection();
    imageListBox->setCurrentIndex(QModelIndex());
    fillFolderList();
    // Compares the cleaned path asked for with the one shown; a removed capture folder shows its
    // nearest surviving parent and says which.
    if (dir != wanted)
        StatusBar1->showMessage(
            QStringLiteral("The folder %1 does not exist: showing %2").arg(wanted, dir));
    else
        StatusBar1->clearMessage();
}

QString ImageViewer::nearestExistingFolder(const QString& folder) {
    // Walks up by name: QDir::cdUp() refuses to leave for a parent that does not exist, so a
    // loop on it never reaches the root.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).absolutePath();
        // A root's absolutePath is the root itself, which ends the walk.
        if (up == path)
            return QDir::rootPath();
        path = up;
    }
    return path;
}

void ImageViewer::fillFolderList() {
    // The folder and its ancestors, indented by depth, with the capture folder first.
    Combo->clear();
    const QString capture = CaptureFolder::resolve(settings_.Capture, programFolder_);
    // The capture folder is an extra first entry unless it is the folder shown.
    if (!capture.isEmpty() && capture != directory_)
        Combo->addItem(capture, capture);
    QStringList chain;
    // Builds the chain root first: "/a/b" gives "/", "/a", "/a/b", shown as "/", "  a", "    b",
    // with the last, the folder shown, selected.
    for (QString path = directory_;;) {
        chain.prepend(path);
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            break;
        path = up;
    }
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString name = depth == 0 ? chain[depth] : QFileInfo(chain[depth]).fileName();
        Combo->addItem(QString(depth * 2, QLatin1Char(' ')) + name, chain[depth]);
    }
    Combo->setCurrentIndex(Combo->count() - 1);
}

QString ImageViewer::selectedPath() const {
    const QModelIndex current = imageListBox->currentIndex();
    // A current index that is not selected, for example after a Ctrl-click deselects it, counts as
    // no selection.
    if (!current.isValid() || !imageListBox->selectionModel()->isSelected(current))
        return {};
    return model_->filePath(names_->mapToSource(current));
}

void ImageViewer::selectPath(const QString& path) {
    const QModelIndex index = names_->mapFromSource(model_->index(path));
    imageListBox->setCurrentIndex(index);
    // Called directly as well, so the picture and status update even if the index was already
    // current.
    imageListBoxItemChange(path);
}

QStringList ImageViewer::selectedPaths() const {
    QStringList paths;
    for (const QModelIndex& index : imageListBox->selectionModel()->selectedIndexes()) {
        const QString path = model_->filePath(names_->mapToSource(index));
        // The parent entry never takes part in a file action.
        if (QFileInfo(path).fileName() != QLatin1String(".."))
            paths << path;
    }
    return paths;
}

QString ImageViewer::statusText() const {
    return StatusBar1->currentMessage();
}

void ImageViewer::clearPicture() {
    picture_ = QImage();
    Image1->clear();
    Image1->resize(0, 0);
}

void ImageViewer::showPicture(const QString& path) {
    // Only names ending in .jpg, in any letter case, are read; others leave the current picture
    // shown.
    if (!path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return;
    // A damaged, huge or special file keeps the previous picture.
    const QImage image = PictureFile::read(path);
    if (image.isNull())
        return;
    picture_ = image;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
}

void ImageViewer::imageListBoxItemChange(const QString& path) {
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    StatusBar1->showMessage(path);
    // A folder puts its path in the status bar but keeps the last picture.
    if (QFileInfo(path).isDir())
        return;
    showPicture(path);
}

void ImageViewer::refresh() {
    // QFileSystemModel watches the folder; a fresh root makes it read it anew.
    const QString dir = directory_;
    // The selection is taken before setDirectory clears it, and is put back only if that file
    // still exists.
    const QString selected = selectedPath();
    model_->setRootPath(QString());
    setDirectory(dir);
    if (!selected.isEmpty() && QFileInfo::exists(selected))
        imageListBox->setCurrentIndex(names_->mapFromSource(model_->index(selected)));
    else
        clearPicture();
}

void ImageViewer::showEvent(QShowEvent* event) {
    // Each open starts from the capture folder as now set, then moves to the folder of a picture
    // given through selectOnOpen, which is used once.
    setDirectory(CaptureFolder::resolve(settings_.Capture, programFolder_));
    if (!selectOnOpen_.isEmpty()) {
        // A picture of another folder opens that folder, so its neighbours are there too.
        const QString folder = QFileInfo(selectOnOpen_).absolutePath();
        if (folder != directory_)
            setDirectory(folder);
        selectPath(selectOnOpen_);
        imageListBox->scrollTo(imageListBox->currentIndex());
        selectOnOpen_.clear();
    }
    // With nothing selected, no picture from an earlier open stays on show.
    if (selectedPath().isEmpty())
        clearPicture();
    QDialog::showEvent(event);
}

void ImageViewer::openEntry(const QString& path) {
    const QFileInfo info(path);
    // ".." goes to the parent of the folder shown, not to the entry's own path.
    if (info.fileName() == QLatin1String("..")) {
        setDirectory(QFileInfo(directory_).absolutePath());
    } else if (info.isDir()) {
        setDirectory(info.absoluteFilePath());
    } else {
        showPicture(path);
    }
}

bool ImageViewer::handleKey(QKeyEvent* key) {
    const QString current = selectedPath();
    // Keys are tried in order; the first match acts and the key is consumed, and anything else
    // returns false so the list handles it.
    if (key->matches(QKeySequence::Copy)) {
        actions_.copy(selectedPaths());
    } else if (key->matches(QKeySequence::Cut)) {
        actions_.cut(selectedPaths());
    } else if (key->matches(QKeySequence::Paste)) {
        actions_.paste(directory_);
    } else if (key->matches(QKeySequence::SelectAll)) {
        imageListBox->selectAll();
    } else if (key->matches(QKeySequence::Open)) {
        if (!current.isEmpty() && !shell_.open(current))
            messages_.inform(DesktopShell::openFailedText(current));
    } else if (key->matches(QKeySequence::Find) && key->key() == Qt::Key_F) {
        if (!current.isEmpty())
            openEntry(current);
    } else if (key->matches(QKeySequence::New)) {
        actions_.newFolder(directory_);
    } else if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        // Each selected path is removed in turn; the parent entry is never among them.
        for (const QString& path : selectedPaths())
            actions_.remove(path);
    } else if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
        // Backspace goes up one folder unless the folder shown is a root.
        if (!QDir(directory_).isRoot())
            setDirectory(QFileInfo(directory_).absolutePath());
    } else if (key->key() == Qt::Key_F2 && !current.isEmpty()) {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Rename"), QStringLiteral("New name:"),
                                  QLineEdit::Normal, QFileInfo(current).fileName(), &ok);
        // A cancelled dialog renames nothing.
        if (ok)
            actions_.rename(current, name);
    } else if (key->key() == Qt::Key_F5) {
        refresh();
    } else {
        return false;
    }
    return true;
}

bool ImageViewer::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the list are handled here; unhandled keys and all other events go on to
    // QDialog's filter.
    if (watched == imageListBox && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
