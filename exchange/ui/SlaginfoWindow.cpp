/*
 * Shows the club and loft that LoftInfo::read returns and lets the user change only the
 * electronic-system flag. LoftInfo::saveElectronic saves the flag on OK, and the dialog closes
 * only when the save succeeds.
 */
#include "exchange/ui/SlaginfoWindow.h"

#include "exchange/LoftInfo.h"
#include "shell/Session.h"
#include "support/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace devires {

Slaginfo::Slaginfo(Session &session, Messages &messages, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("Slaginfo"));
    setWindowTitle(QStringLiteral("Slaginfo"));
    setModal(true);

    lblForening = new QLabel(this);
    lblForening->setObjectName(QStringLiteral("lblForening"));
    lblSlag = new QLabel(this);
    lblSlag->setObjectName(QStringLiteral("lblSlag"));
    chkElAnl = new QCheckBox(QStringLiteral("Elektronisk anlæg"), this);
    chkElAnl->setObjectName(QStringLiteral("chkElAnl"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    cmdAnnuller->setObjectName(QStringLiteral("cmdAnnuller"));
    cmdAnnuller->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Forening :"), this), 0, 0);
    layout->addWidget(lblForening, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Slag :"), this), 1, 0);
    layout->addWidget(lblSlag, 1, 1, 1, 2);
    layout->addWidget(chkElAnl, 2, 0, 1, 3);
    layout->addWidget(cmdOK, 3, 1, Qt::AlignRight);
    layout->addWidget(cmdAnnuller, 3, 2);
    resize(360, sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &Slaginfo::save);
    connect(cmdAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    LoftInfo::Shown shown;
    const Outcome read = LoftInfo::read(m_session.memberDb, &shown);
    // A read failure is told from the constructor, and the dialog still opens with empty labels
    // and an unchecked box.
    if (!read.ok()) {
        tell(m_messages, read);
        return;
    }
    lblForening->setText(shown.forening);
    lblSlag->setText(shown.slag);
    chkElAnl->setChecked(shown.electronic);
}

void Slaginfo::save()
{
    // Only the check box is written; the two labels are for display only.
    const Outcome saved = LoftInfo::saveElectronic(m_session.memberDb, chkElAnl->isChecked());
    // On failure the dialog stays open, so the user can try again or cancel.
    if (!saved.ok()) {
        tell(m_messages, saved);
        return;
    }
    accept();
}

} // namespace devires
