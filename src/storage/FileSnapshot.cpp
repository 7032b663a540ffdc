#include "storage/FileSnapshot.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct FileSnapshot::Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

FileSnapshot::~FileSnapshot() = default;

std::shared_ptr<const FileSnapshot> FileSnapshot::open(const QString& path, QString* error) {
    auto d = std::make_shared<Descriptor>();
    d->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (d->fd < 0 || ::fstat(d->fd, &st) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return std::shared_ptr<const FileSnapshot>(new FileSnapshot(std::move(d), st.st_size));
}

std::shared_ptr<const FileSnapshot> FileSnapshot::grownTo(qint64 size) const {
    return std::shared_ptr<const FileSnapshot>(new FileSnapshot(fd_, size));
}

bool FileSnapshot::isFileAt(const QString& path) const {
    struct stat mine {
    }, there{};
    return ::fstat(fd_->fd, &mine) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

int FileSnapshot::duplicateDescriptor() const {
    return ::fcntl(fd_->fd, F_DUPFD_CLOEXEC, 0);
}

bool FileSnapshot::read(qint64 offset, qint64 length, QByteArray& out) const {
    out.clear();
    if (offset < 0 || length <= 0 || offset >= size_)
        return true;
    length = std::min(length, size_ - offset);
    out.resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_->fd, out.data() + done, size_t(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file was cut shorter behind us: what is there
        done += got;
    }
    out.truncate(done);
    return true;
}
