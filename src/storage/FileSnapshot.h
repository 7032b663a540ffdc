#pragma once
// A file's first bytes through a descriptor kept open: what was there when the owner took it,
// readable from any thread at once, even after the file is replaced by a rename. Bytes appended
// since are not part of it until the owner takes the grown file.
#include <QByteArray>
#include <QString>
#include <memory>

class FileSnapshot {
public:
    // The file at path as it is now; null with the reason in *error when it cannot be opened.
    static std::shared_ptr<const FileSnapshot> open(const QString& path, QString* error = nullptr);
    ~FileSnapshot();
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    // The same open file, size bytes long now.
    std::shared_ptr<const FileSnapshot> grownTo(qint64 size) const;
    // Whether path still names this file (not replaced, not removed).
    bool isFileAt(const QString& path) const;

    qint64 size() const { return size_; }
    // A descriptor of its own for a reader that closes it (the web server's response); -1 when
    // none is left.
    int duplicateDescriptor() const;
    // length bytes from offset, fewer at the snapshot's end; false on a read error.
    bool read(qint64 offset, qint64 length, QByteArray& out) const;

private:
    struct Descriptor;
    FileSnapshot(std::shared_ptr<const Descriptor> fd, qint64 size)
        : fd_(std::move(fd)), size_(size) {}
    std::shared_ptr<const Descriptor> fd_;
    qint64 size_ = 0;
};
