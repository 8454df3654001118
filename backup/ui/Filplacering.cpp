/*
 * Lets the user pick a folder, either inside one of the drive letters that the DriveMap maps to a
 * local folder or anywhere from the file system's root. The Drev combo lists the drives, and the
 * Folder tree shows folders from a QFileSystemModel. showDrive() roots the tree at the parent of
 * the drive's folder and hides that folder's siblings. m_driveRoot is shared with
 * hideOtherFolders(), which runs again as the model loads rows. setPath() turns typed text into a
 * selection, and path() turns the selection back into "C:\..." form or a native path.
 */
#include "backup/ui/Filplacering.h"

#include "support/AppFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace devires {

namespace {

// A drive entry's data: its letter, or empty for the file system's root.
QString entryLetter(const QComboBox *drives, int index)
{
    // The data is the letter stored by the constructor, or the empty string for the root entry.
    return drives->itemData(index).toString();
}

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

Filplacering::Filplacering(const DriveMap &drives, QWidget *parent)
    : QDialog(parent), m_drives(drives), m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("Filplacering"));
    setWindowTitle(QStringLiteral("Filplacering"));
    setModal(true);

    Drev = new QComboBox(this);
    Drev->setObjectName(QStringLiteral("Drev"));
    // Only letters with a mapped folder get an entry, in order A to Z, shown as "C: [folder]". The
    // root entry always comes last, so index 0 is the root only when no drive is mapped.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString folder = drives.folder(QChar(letter));
        if (!folder.isEmpty())
            Drev->addItem(QStringLiteral("%1: [%2]").arg(QChar(letter), folder), QString(QChar(letter)));
    }
    Drev->addItem(QDir::rootPath(), QString());

    // The tree shows folders only, without "." and "..".
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    Folder = new QTreeView(this);
    Folder->setObjectName(QStringLiteral("Folder"));
    Folder->setModel(m_model);
    Folder->setHeaderHidden(true);
    // Only the name column stays. The model's other columns (size, type, date) are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        Folder->hideColumn(column);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annuller"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *drevLabel = new QLabel(QStringLiteral("Drev:"), this);
    drevLabel->setBuddy(Drev);
    auto *folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    folderLabel->setBuddy(Folder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(drevLabel, 0, 0);
    layout->addWidget(Drev, 1, 0);
    layout->addWidget(folderLabel, 2, 0);
    layout->addWidget(Folder, 3, 0);
    layout->addLayout(buttons, 4, 0);
    resize(360, 400);

    connect(Drev, &QComboBox::currentIndexChanged, this, &Filplacering::showDrive);
    // The model fills folders as it reads them; new rows beside the drive's
    // folder are hidden as they come.
    connect(m_model, &QFileSystemModel::rowsInserted, this, &Filplacering::hideOtherFolders);
    connect(m_model, &QFileSystemModel::layoutChanged, this, &Filplacering::hideOtherFolders);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first addItem set index 0 before the signal was connected, so the first drive is shown
    // here explicitly.
    showDrive(0);
}

void Filplacering::showDrive(int index)
{
    const QString letter = entryLetter(Drev, index);
    // The folder is cleaned so that it matches the model's paths and the comparisons in path().
    const QString root = letter.isEmpty() ? QDir::rootPath() : cleanFolder(m_drives.folder(letter.at(0)));
    // The drive's folder is the tree's one top entry, so that it can be chosen.
    m_driveRoot = m_model->index(root);
    // Rooting at the parent lets the drive's folder appear as a row that can itself be selected.
    Folder->setRootIndex(m_driveRoot.parent());
    hideOtherFolders();
    Folder->expand(m_driveRoot);
    // The file system's root opens on the user's own folder.
    const QString start = letter.isEmpty() ? QDir::homePath() : root;
    // For the root entry the selection starts at the home folder, otherwise at the drive's folder.
    Folder->setCurrentIndex(m_model->index(start));
    Folder->scrollTo(Folder->currentIndex());
}

void Filplacering::hideOtherFolders()
{
    // Every row under that parent except m_driveRoot is hidden. Rows that load later are hidden by
    // the model signals connected above.
    const QModelIndex parent = m_driveRoot.parent();
    for (int row = 0; row < m_model->rowCount(parent); ++row)
        Folder->setRowHidden(row, parent, m_model->index(row, 0, parent) != m_driveRoot);
}

void Filplacering::setPath(const QString &text)
{
    const std::optional<QString> local = m_drives.toLocal(text);
    // Text that maps to nothing, or to a folder that does not exist, leaves the dialog as it was.
    if (!local || local->isEmpty() || !QFileInfo(*local).isDir())
        return;
    // "c:\Data" selects the entry with data "C". A plain path selects the root entry, whose data
    // is empty. A letter with no entry returns.
    const QString letter = DriveMap::hasDrive(text) ? QString(text.at(0).toUpper()) : QString();
    const int index = Drev->findData(letter);
    if (index < 0)
        return;
    // This runs showDrive() when the index changes, and showDrive() sets its own selection. The
    // typed folder must therefore be selected after it.
    Drev->setCurrentIndex(index);
    Folder->setCurrentIndex(m_model->index(cleanFolder(*local)));
    Folder->scrollTo(Folder->currentIndex());
}

QString Filplacering::localFolder() const
{
    // With no selection the drive's folder is taken.
    const QModelIndex current = Folder->currentIndex();
    return m_model->filePath(current.isValid() ? current : QModelIndex(m_driveRoot));
}

QString Filplacering::path() const
{
    const QString local = cleanFolder(localFolder());
    const QString letter = entryLetter(Drev, Drev->currentIndex());
    if (letter.isEmpty())
        return QDir::toNativeSeparators(local);
    const QString root = cleanFolder(m_drives.folder(letter.at(0)));
    // With C mapped to "/srv/c", the folder "/srv/c" gives "C:\" and "/srv/c/Backup/Ny" gives
    // "C:\Backup\Ny". The +1 skips the slash after the root.
    if (local == root)
        return letter + QStringLiteral(":\\");
    if (local.startsWith(AppFolder::withSlash(root)))
        return letter + QStringLiteral(":\\") + local.mid(root.size() + 1).replace(u'/', u'\\');
    // A folder outside the drive's folder keeps its native path.
    return QDir::toNativeSeparators(local);
}

} // namespace devires
