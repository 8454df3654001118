#include "exchange/ui/EksportWindow.h"

#include "backup/ui/Filplacering.h"
#include "exchange/EntriesExport.h"
#include "shell/Session.h"
#include "support/DriveMap.h"
#include "support/IniFile.h"
#include "support/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace devires {

namespace {

const QString Section = QStringLiteral("Eksport");
const QString Key = QStringLiteral("Path");

} // namespace

Eksport::Eksport(Session &session, Messages &messages, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("Eksport"));
    setWindowTitle(QStringLiteral("Eksport"));
    setModal(true);

    cboUge = new QComboBox(this);
    cboUge->setObjectName(QStringLiteral("cboUge"));
    cboUge->setEditable(true);
    cboUge->setInsertPolicy(QComboBox::NoInsert);
    // The list offers weeks 1–53. NoInsert keeps a typed week out of the list, though it is still
    // used.
    for (int week = 1; week <= 53; ++week)
        cboUge->addItem(QString::number(week));
    // Digits only; control keys such as Backspace pass as always.
    cboUge->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cboUge));
    Folder = new QLineEdit(this);
    Folder->setObjectName(QStringLiteral("Folder"));
    cmdBrowse = new QPushButton(QStringLiteral("Gennemse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Only OK is the default button, so Enter in a field exports rather than browsing or
    // cancelling.
    cmdBrowse->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annuller"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *weekLabel = new QLabel(QStringLiteral("Uge:"), this);
    weekLabel->setBuddy(cboUge);
    auto *folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    folderLabel->setBuddy(Folder);
    auto *layout = new QGridLayout(this);
    layout->addWidget(weekLabel, 0, 0);
    layout->addWidget(cboUge, 0, 1);
    layout->addWidget(folderLabel, 1, 0);
    layout->addWidget(Folder, 1, 1);
    layout->addWidget(cmdBrowse, 1, 2);
    layout->addWidget(cmdOK, 2, 1, Qt::AlignRight);
    layout->addWidget(cmdCancel, 2, 2);
    resize(420, sizeHint().height());

    const QString path = IniFile::read(iniFile(), Section, Key, QString());
    // An empty or missing key falls back to the diskette drive.
    Folder->setText(path.isEmpty() ? QStringLiteral("A:\\") : path);
    // Sets the text, so a week outside 1–53 is still shown as it is.
    cboUge->setEditText(QString::number(m_session.currentWeek));

    connect(cmdBrowse, &QPushButton::clicked, this, &Eksport::browse);
    connect(cmdOK, &QPushButton::clicked, this, &Eksport::exportWeek);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString Eksport::iniFile() const
{
    return m_session.filePath(QStringLiteral("ZEFMEDL.INI"));
}

void Eksport::browse()
{
    // The drive map is read again on each browse, so a changed CONFIG.INI takes effect. Accepting
    // only fills the field; the INI is written on OK.
    Filplacering dialog(DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI"))), this);
    dialog.setPath(Folder->text());
    if (dialog.exec() == QDialog::Accepted)
        Folder->setText(dialog.path());
}

void Eksport::exportWeek()
{
    const QString week = cboUge->currentText();
    // The validator lets an empty text through, so it is caught here. Other weeks, such as 0 or
    // 60, go on to EntriesExport as typed.
    if (week.isEmpty()) {
        cboUge->setFocus();
        m_messages.error(QStringLiteral("Angiv uge."));
        return;
    }
    // Written before the export, so the folder is kept even when the export fails.
    IniFile::write(iniFile(), Section, Key, Folder->text());
    const Outcome outcome = EntriesExport(m_session, m_messages).run(week, Folder->text());
    tell(m_messages, outcome);
    // On failure the dialog stays open with its values, so the user can change them and try again.
    if (outcome.ok())
        accept();
}

} // namespace devires
