/*
 * Builds the Import dialog. The file name starts as ZEFMEDL.INI [Import] Filename or, when that is
 * empty and the database is open, as A:\SLAG<Slagnr>.TXT. Both import buttons first pass through
 * takeFileName, then run ProgrammeImport or ResultsImport and tell the outcome, and the dialog
 * stays open. Browsing goes through m_chooseFile, which setFileChooser can replace. Undo needs no
 * file name.
 */
#include "exchange/ui/ImportWindow.h"

#include "exchange/ClubFile.h"
#include "exchange/ImportUndo.h"
#include "exchange/ProgrammeImport.h"
#include "exchange/ResultsImport.h"
#include "shell/Session.h"
#include "support/DriveMap.h"
#include "support/IniFile.h"
#include "support/Messages.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace devires {

namespace {

const QString Section = QStringLiteral("Import");
const QString Key = QStringLiteral("Filename");

// No button becomes the default when it has focus, so Enter never starts an import or an undo.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

std::optional<QString> standardFileDialog(QWidget *parent, const DriveMap &drives, const QString &preset,
                                          const QString &filter)
{
    // The dialog knows no drive letters: it starts where the drive is mapped.
    const QString local = drives.toLocal(preset).value_or(QString());
    // The save style takes the name of a file that does not exist.
    QFileDialog dialog(parent, QString(), local, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file is only read, so an existing file must not trigger an overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Pre-fills the name field with the mapped preset, which may be a wildcard such as SLAG*.TXT.
    dialog.selectFile(local);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

Import::Import(Session &session, Messages &messages, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("Import"));
    setWindowTitle(QStringLiteral("Import"));
    setModal(true);
    // CONFIG.INI is read again on each call, so a changed drive map takes effect at the next
    // browse.
    m_chooseFile = [this](const QString &preset, const QString &filter) {
        return standardFileDialog(this, DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI"))), preset, filter);
    };

    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    auto *label = new QLabel(QStringLiteral("Filnavn :"), this);
    label->setBuddy(txtFilename);
    cmdBrowse = button(QStringLiteral("cmdBrowse"), QStringLiteral("Gennemse"), this);
    cmdImport = button(QStringLiteral("cmdImport"), QStringLiteral("Importer"), this);
    chkReset = new QCheckBox(QStringLiteral("Sæsonstart"), this);
    chkReset->setObjectName(QStringLiteral("chkReset"));
    cmdImportStat = button(QStringLiteral("cmdImportStat"), QStringLiteral("Importer Resultater/Statistik"), this);
    cmdFortryd = button(QStringLiteral("cmdFortryd"), QStringLiteral("Fortryd sidste import"), this);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Luk"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(txtFilename, 1, 0);
    layout->addWidget(cmdBrowse, 1, 1);
    layout->addWidget(cmdImport, 2, 0, Qt::AlignLeft);
    layout->addWidget(chkReset, 2, 1);
    layout->addWidget(cmdImportStat, 3, 0, Qt::AlignLeft);
    layout->addWidget(cmdFortryd, 4, 0, Qt::AlignLeft);
    layout->addWidget(cmdClose, 4, 1);
    resize(440, sizeHint().height());

    // The last file, or the loft's own file on the diskette.
    QString name = IniFile::read(iniFile(), Section, Key, QString());
    if (name.isEmpty() && m_session.memberDb.isOpen()) {
        // The first Generelt row by rowid gives the loft number: a Slagnr of 123 gives
        // A:\SLAG123.TXT.
        const Value loft = m_session.memberDb.scalar(QStringLiteral("SELECT Slagnr FROM Generelt ORDER BY rowid LIMIT 1"));
        if (!loft.isNull())
            name = QStringLiteral("A:\\SLAG") + loft.toText() + QStringLiteral(".TXT");
    }
    txtFilename->setText(name);

    connect(cmdBrowse, &QPushButton::clicked, this, &Import::browse);
    connect(cmdImport, &QPushButton::clicked, this, &Import::importProgramme);
    connect(cmdImportStat, &QPushButton::clicked, this, &Import::importResults);
    connect(cmdFortryd, &QPushButton::clicked, this, &Import::undoImport);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString Import::iniFile() const
{
    return m_session.filePath(QStringLiteral("ZEFMEDL.INI"));
}

void Import::browse()
{
    // An empty field starts the dialog on the wildcard pattern.
    const QString preset = txtFilename->text().isEmpty() ? QStringLiteral("A:\\SLAG*.TXT") : txtFilename->text();
    const std::optional<QString> chosen = m_chooseFile(preset, QStringLiteral("Slagfiler (SLAG*.TXT);;Alle filer (*)"));
    // A cancel keeps the preset, so an empty field becomes "A:\SLAG*.TXT".
    txtFilename->setText(chosen.value_or(preset));
    // Written even after a cancel, so the INI always holds the field's text.
    IniFile::write(iniFile(), Section, Key, txtFilename->text());
}

bool Import::takeFileName()
{
    if (txtFilename->text().isEmpty()) {
        txtFilename->setFocus();
        m_messages.error(ClubFile::NoFileName);
        return false;
    }
    // Before the file is opened, so a failed import keeps it too.
    IniFile::write(iniFile(), Section, Key, txtFilename->text());
    return true;
}

void Import::importProgramme()
{
    if (takeFileName())
        tell(m_messages, ProgrammeImport(m_session, m_messages).run(txtFilename->text(), chkReset->isChecked()));
}

void Import::importResults()
{
    if (takeFileName())
        tell(m_messages, ResultsImport(m_session, m_messages).run(txtFilename->text()));
}

void Import::undoImport()
{
    // Works on the last recorded import and does not read the file name field.
    tell(m_messages, ImportUndo::undo(m_session, m_messages));
}

} // namespace devires
