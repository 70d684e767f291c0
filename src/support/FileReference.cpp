/*
 * Keeps one replaceable maker in the process state and hands stored bytes to it.
 */
#include "FileReference.h"

#include "platform/app/ProcessState.h"

namespace GlobalMethods {
namespace {

struct FileReferenceState {
    FileReferenceMaker maker;
};

} // namespace

void SetFileReferenceMaker(FileReferenceMaker maker) {
    Framework::ProcessState::Get<FileReferenceState>().maker = std::move(maker);
}

std::shared_ptr<FileReference> MakeFileReference(const QByteArray& stored) {
    const FileReferenceMaker& maker = Framework::ProcessState::Get<FileReferenceState>().maker;
    // The maker is tested first because calling an empty std::function throws
    // std::bad_function_call.
    if (!maker || stored.contains('\0')) return nullptr;
    return maker(stored);
}

} // namespace GlobalMethods
