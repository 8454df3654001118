/*
 * Creates a work file beside the target under a name of its own, writes into it through the
 * medium, and commits by flushing, closing and renaming it over the target. The first failure is
 * kept in m_error and refuses every later write and commit. The nested Device feeds QIODevice
 * writers into the same write path. open must succeed first; the destructor discards whatever was
 * not committed.
 */
#include "support/WorkFile.h"

#include "support/FileReplace.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace devires {

namespace {

// A single function-local DiskMedium serves every WorkFile that was given no medium.
DiskMedium &disk()
{
    static DiskMedium medium;
    return medium;
}

} // namespace

class WorkFile::Device final : public QIODevice {
public:
    // The device opens itself, write-only and unbuffered, so each write goes straight to
    // WorkFile::write.
    explicit Device(WorkFile &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Reading is refused; a write reports either the whole size or -1.
    qint64 writeData(const char *data, qint64 size) override { return m_file.write(data, size) ? size : -1; }

private:
    WorkFile &m_file;
};

WorkFile::WorkFile(QString target, Medium *medium) : m_target(std::move(target)), m_medium(medium ? medium : &disk()) {}

WorkFile::~WorkFile()
{
    discard();
}

bool WorkFile::fail(const QString &text)
{
    // Only the first failure is kept, so error() names the cause and not a later refusal.
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool WorkFile::open()
{
    // Exclusive creation never follows a link and never opens a file that
    // another run made: a name that is taken is passed over.
    const QFileInfo target(m_target);
    // Up to 1000 names are tried: a name that is taken moves on to the next one, while any other
    // open failure ends the search.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_name = WorkName(target.path(), target.fileName(), QStringLiteral("ny"));
        m_file.setFileName(m_name.path());
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_path = m_file.fileName();
            return true;
        }
        // Taken since it was named: never opened, never removed.
        const bool taken = QFileInfo(m_file.fileName()).exists() || QFileInfo(m_file.fileName()).isSymLink();
        m_name.keep();
        if (!taken)
            break;
    }
    // A missing folder gets its own message; otherwise Qt's error text for the last name tried is
    // given.
    const QString folder = QFileInfo(m_target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("Mappen %1 findes ikke, så filen %2 kan ikke skrives.")
                        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(m_target)));
    return fail(QStringLiteral("Filen %1 kunne ikke oprettes. (%2)")
                    .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

bool WorkFile::write(const char *data, qint64 size)
{
    // Once a write has failed, this refusal leaves the earlier message in error(), since fail
    // keeps only the first.
    if (failed() || !m_file.isOpen())
        return fail(QStringLiteral("Filen %1 er ikke åben.").arg(QDir::toNativeSeparators(m_target)));
    QString why;
    const WriteError result = writeAll(*m_medium, m_file, data, size, &why);
    if (result == WriteError::None)
        return true;
    m_full = !failed() && result == WriteError::Full;
    return fail(writeFailureText(m_target, result, why));
}

QIODevice &WorkFile::device()
{
    // Made on first use; later calls return the same device.
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return *m_device;
}

bool WorkFile::commit()
{
    return finish(true);
}

bool WorkFile::commitAsNew()
{
    return finish(false);
}

bool WorkFile::flush()
{
    if (failed() || !m_file.isOpen())
        return fail(QStringLiteral("Filen %1 er ikke åben.").arg(QDir::toNativeSeparators(m_target)));
    if (m_medium->flush(m_file))
        return true;
    // A drive that delays its writes may only say at the flush that it is full.
    const int flushError = errno;
    m_full = isFullDriveError(flushError);
    return fail(writeFailureText(m_target, flushError));
}

bool WorkFile::finish(bool replacing)
{
    if (flush()) {
        // The file is closed before the rename; replaceFile flushes the source again before
        // renaming it.
        m_file.close();
        QString error;
        if (replacing ? replaceFile(m_path, m_target, &error) : moveAsNew(m_path, m_target, &error)) {
            m_name.keep();
            return true;
        }
        fail(error);
    }
    // Any failure ends with discard, so no open work file is left behind and path() is empty.
    discard();
    return false;
}

void WorkFile::discard()
{
    // The device is closed first, so no write can reach the file after it closes.
    if (m_device)
        m_device->close();
    if (m_file.isOpen())
        m_file.close();
    m_name.release();
    m_path.clear();
}

bool writeFileWhole(const QString &target, const QByteArray &bytes, QString *error, Medium *medium)
{
    WorkFile file(target, medium);
    // The steps short-circuit: the first one to fail leaves its text in error(), and the
    // destructor discards the work file.
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

} // namespace devires
