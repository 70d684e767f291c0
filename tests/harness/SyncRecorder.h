#pragma once
// Hands on, while it lives, the path of every file or folder the program
// puts onto the disk (Framework::Files::SyncDescriptor), in order, as it was
// at that moment: a test sees what was made durable, and when.
#include <QFile>
#include <QString>
#include <functional>
#include <unistd.h>

#include "platform/files/FileOperations.h"

class SyncRecorder {
public:
    explicit SyncRecorder(std::function<void(const QString& path)> record) {
        Framework::Files::SetSyncObserver([record = std::move(record)](int fd) { record(PathOf(fd)); });
    }
    ~SyncRecorder() { Framework::Files::SetSyncObserver({}); }
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    static QString PathOf(int fd) {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        return n > 0 ? QFile::decodeName(QByteArray(target, static_cast<int>(n))) : QString();
    }
};
