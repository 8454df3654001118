/*
 * Shows the dialog that saves a backup set or reads one back, with the set's folder in
 * txtDestination. The constructor builds both modes' widgets and fills the folder from
 * ZEFMEDL.INI. done() writes the folder back there when the dialog closes. save() and restore()
 * first refuse while a child window is open, then run a BackupRun or a RestoreRun on the folder
 * text through m_medium and hand the result to tell(). The INI file is used only when the session
 * has an application folder.
 */
#include "backup/ui/BackupWindow.h"

#include "backup/Backup.h"
#include "backup/ui/Filplacering.h"
#include "shell/Session.h"
#include "support/DriveMap.h"
#include "support/IniFile.h"
#include "support/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace devires {

namespace {

// The INI section and key that hold the folder: the constructor reads them and done() writes them.
const QString Section = QStringLiteral("Backup");
const QString Key = QStringLiteral("BackupFolder");

} // namespace

Backup::Backup(Session &session, Messages &messages, Mode mode, std::function<bool()> childWindowsOpen, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages), m_childWindowsOpen(std::move(childWindowsOpen))
{
    setObjectName(QStringLiteral("Backup"));
    setWindowTitle(mode == Mode::Save ? QStringLiteral("Gem backup") : QStringLiteral("Indlæs backup"));
    setModal(true);

    txtDestination = new QLineEdit(this);
    txtDestination->setObjectName(QStringLiteral("txtDestination"));
    auto *label = new QLabel(QStringLiteral("Filplacering:"), this);
    label->setBuddy(txtDestination);
    cmdBrowse = new QPushButton(QStringLiteral("Gennemse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdGem = new QPushButton(QStringLiteral("&Gem backup"), this);
    cmdGem->setObjectName(QStringLiteral("cmdGem"));
    cmdIndlaes = new QPushButton(QStringLiteral("&Indlæs backup"), this);
    cmdIndlaes->setObjectName(QStringLiteral("cmdIndlæs"));
    cmdLuk = new QPushButton(QStringLiteral("&Luk"), this);
    cmdLuk->setObjectName(QStringLiteral("cmdLuk"));
    // With no button made default, Enter in the folder field starts no run.
    for (QPushButton *button : {cmdBrowse, cmdGem, cmdIndlaes, cmdLuk})
        button->setAutoDefault(false);

    // cmdGem and cmdIndlæs share one place; the mode shows one of them.
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(txtDestination, 1, 0);
    layout->addWidget(cmdBrowse, 1, 1);
    // cmdGem and cmdIndlaes sit in the same cell, so only setVisible below decides which one
    // shows.
    layout->addWidget(cmdGem, 2, 0, Qt::AlignLeft);
    layout->addWidget(cmdIndlaes, 2, 0, Qt::AlignLeft);
    layout->addWidget(cmdLuk, 2, 1);
    cmdGem->setVisible(mode == Mode::Save);
    cmdIndlaes->setVisible(mode == Mode::Restore);
    resize(420, sizeHint().height());

    // Without an application folder the field stays empty rather than showing the default "A:\".
    if (!iniFile().isEmpty())
        txtDestination->setText(IniFile::read(iniFile(), Section, Key, QStringLiteral("A:\\"), 256));

    connect(cmdBrowse, &QPushButton::clicked, this, &Backup::browse);
    connect(cmdGem, &QPushButton::clicked, this, &Backup::save);
    connect(cmdIndlaes, &QPushButton::clicked, this, &Backup::restore);
    connect(cmdLuk, &QPushButton::clicked, this, &QDialog::reject);
}

QString Backup::iniFile() const
{
    return m_session.appFolder.isEmpty() ? QString() : m_session.filePath(QStringLiteral("ZEFMEDL.INI"));
}

// Accept, reject, the Luk button and closing the window all end in done(), so the folder is saved
// on every way out.
void Backup::done(int result)
{
    if (!iniFile().isEmpty())
        IniFile::write(iniFile(), Section, Key, txtDestination->text());
    QDialog::done(result);
}

bool Backup::refuseWithWindowsOpen()
{
    // An empty function counts as no window open.
    if (!m_childWindowsOpen || !m_childWindowsOpen())
        return false;
    m_messages.error(QStringLiteral("Luk alle vinduer før backup-kopiering."));
    return true;
}

void Backup::browse()
{
    // The drive map is read from CONFIG.INI again each time Browse is clicked. The typed folder is
    // only replaced when the user confirms with OK.
    Filplacering dialog(DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI"))), this);
    dialog.setPath(txtDestination->text());
    if (dialog.exec() == QDialog::Accepted)
        txtDestination->setText(dialog.path());
}

void Backup::save()
{
    if (refuseWithWindowsOpen())
        return;
    // m_medium is the dialog's own DiskMedium unless setMedium() gave another. The run lives only
    // for this click.
    BackupRun run(m_session, m_messages, *m_medium);
    tell(m_messages, run.run(txtDestination->text()));
}

void Backup::restore()
{
    if (refuseWithWindowsOpen())
        return;
    RestoreRun run(m_session, m_messages, *m_medium);
    tell(m_messages, run.run(txtDestination->text()));
}

} // namespace devires
