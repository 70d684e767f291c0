#pragma once
// Persistent file references as the XML reader hands them out: the
// file-reference module installs the maker that reads their stored form.
#include <QByteArray>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>

namespace GlobalMethods {

class FileReference {
public:
    virtual ~FileReference() = default;
    // The file the reference resolves to now, if any.
    virtual std::optional<QFileInfo> GetFile() = 0;
};

// Makes a reference from its stored form (its XML form or a plain path, as
// bytes); nullptr when they make none.
using FileReferenceMaker = std::function<std::shared_ptr<FileReference>(const QByteArray& stored)>;
void SetFileReferenceMaker(FileReferenceMaker maker);
// nullptr without a maker, and for bytes holding a NUL (no path holds one).
std::shared_ptr<FileReference> MakeFileReference(const QByteArray& stored);

} // namespace GlobalMethods
