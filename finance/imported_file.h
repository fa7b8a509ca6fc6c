#pragma once
// The bytes of a statement file as the import read them. The file is copied once, when the
// import starts: the readers read the copy and the commit stores it, so a file changed or
// removed while the import is being reviewed changes nothing of what is stored.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

namespace finance {

class ImportedFile {
public:
    // Called every few thousand lines while copying; may throw to stop.
    using LineObserver = std::function<void(qint64 lines)>;

    // Copies the file (import::ReadError when it cannot be read).
    static std::unique_ptr<ImportedFile> take(const QString& path, const LineObserver& observer = {});

    const QString& sourcePath() const { return sourcePath_; }
    qint64 size() const { return size_; }
    // Lines of the file: line breaks, plus one for a last line without a break.
    qint64 lineCount() const { return lines_; }
    // The copy, open for reading, positioned anywhere (readers rewind it).
    QIODevice& device() { return copy_; }
    // The whole content, mapped from the copy rather than read into memory; valid while
    // this object lives.
    QByteArray bytes();

private:
    ImportedFile() = default;

    QString sourcePath_;
    QTemporaryFile copy_;
    qint64 size_ = 0;
    qint64 lines_ = 0;
    uchar* mapped_ = nullptr;
};

} // namespace finance
