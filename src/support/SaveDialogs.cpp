// Save dialogs and file icons.
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>

#include "FolderItemExtension.h"
#include "FolderItemServices.h"

namespace FolderItemExtension {
namespace {

constexpr qsizetype kNameLimit = 255;

// Splits the extension list at semicolons: ".txt; md" gives "txt" and "md". An empty list still
// gives one empty piece, which the name filter turns into "*".
QStringList Pieces(const FileType& type) {
    QStringList pieces;
    for (QString piece : type.Extensions.split(u';')) {
        // Trimmed first, since a space before the point would hide it from the next check.
        piece = piece.trimmed();
        if (piece.startsWith(u'.')) piece.remove(0, 1);
        pieces << piece;
    }
    return pieces;
}

// "Name (*.a *.b)": an empty extension stands for any name.
QString NameFilter(const FileType& type) {
    QStringList patterns;
    for (const QString& piece : Pieces(type)) patterns << (piece.isEmpty() ? QStringLiteral("*") : "*." + piece);
    const QString name = type.Name.isEmpty() ? patterns.join(u' ') : type.Name;
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

} // namespace

QStringList AllowedExtensions(const QList<FileType>& types) {
    QStringList extensions;
    for (const FileType& type : types) extensions << Pieces(type);
    return extensions;
}

// Shortens the part before the last point so that the extension survives: 300 letters and ".txt"
// become 251 letters and ".txt", 255 characters in all. A name without a point is simply cut at
// the limit.
QString CutSuggestedName(const QString& name) {
    const qsizetype point = name.lastIndexOf(u'.');
    if (point < 0) return LeftCharacters(name, kNameLimit);
    const QString extension = name.mid(point);
    return LeftCharacters(name.left(point), kNameLimit - CharacterCount(extension)) + extension;
}

OptionalItem GetSaveMasterDialogVDL(const QString& title, const QString& message, const QString& suggestedName,
                                    const OptionalItem& startFolder, bool showHiddenFiles,
                                    bool treatPackagesAsFolders, const QList<FileType>& types) {
    // Linux has no file packages: every folder opens as a folder.
    Q_UNUSED(treatPackagesAsFolders);
    // Qt's own dialog, so the message and the hidden-file choice are shown on
    // every desktop.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);  // folders can be made
    const QString name = CutSuggestedName(suggestedName);
    if (!name.isEmpty()) dialog.selectFile(name);
    // Only the hidden flag changes; the dialog's other filter flags are kept.
    dialog.setFilter(showHiddenFiles ? dialog.filter() | QDir::Hidden : dialog.filter() & ~QDir::Hidden);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    if (!message.isEmpty()) {
        auto* label = new QLabel(message, &dialog);
        label->setObjectName(QStringLiteral("message"));
        // Plain text, so that markup characters in the message appear as written.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // The row index equals the current row count, which adds a new row below the dialog's own
        // widgets, spanning every column.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    // Other types stay allowed: the filters only narrow what is listed, and a
    // name typed without an extension gets the first one allowed.
    QStringList filters;
    for (const FileType& type : types) filters << NameFilter(type);
    dialog.setNameFilters(filters);
    // The first extension that is not empty becomes the default: an "any name" type listed first
    // is passed over, so "" and "txt" give "txt".
    for (const QString& extension : AllowedExtensions(types)) {
        if (extension.isEmpty()) continue;
        dialog.setDefaultSuffix(extension);
        break;
    }
    if (startFolder && startFolder->IsFolder()) {
        dialog.setDirectory(startFolder->Path());
        // A bare name is taken relative to the dialog's folder, so it is selected again once that
        // folder has changed.
        if (!name.isEmpty()) dialog.selectFile(name);
    }
    // Cancelling and accepting without a file both count as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FolderItem::FromPath(dialog.selectedFiles().first());
}

Framework::PicturePtr IconVDL(const OptionalItem& file, std::int32_t size, bool unused, std::int32_t kind) {
    Q_UNUSED(unused);
    // A missing item or a size without pixels has no icon; callers must be ready for null.
    if (!file || !file->Exists() || size <= 0) return nullptr;
    // No preview service exists here, so previews fall back to the usual icon.
    if (kind == -1 || kind == 4) kind = 3;
    QIcon icon;
    // Kinds 2 and 3 ask the icon provider about this very file, while the rest look up the icon
    // theme by MIME type, first by the specific name and then by the generic one.
    if (kind == 2 || kind == 3) {
        icon = QFileIconProvider().icon(QFileInfo(file->Path()));
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file->Path());
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull()) return nullptr;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so those the icon leaves uncovered must be cleared
    // first.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read. Painting uses premultiplied
        // alpha, and the picture receives the plain ARGB form.
        QPainter painter(&image);
        icon.paint(&painter, QRect(0, 0, size, size));
    }
    return Framework::Picture::FromImage(image.convertToFormat(QImage::Format_ARGB32));
}

} // namespace FolderItemExtension
