/*
 * Modal list of ring numbers from which the user picks one. choose builds the dialog, fills it,
 * runs it and returns valgtRingnummer. Ok and a double-click both go to ok, which is the only
 * place that sets the choice; Annuller rejects, so the choice stays empty.
 */
#include "entry/ui/SelDueDialog.h"

#include "support/Messages.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace devires {

SelDue::SelDue(Messages &messages, QWidget *parent) : QDialog(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("SelDue"));
    setWindowTitle(QStringLiteral("Vælg ringnummer"));

    RingNumre = new QListWidget(this);
    RingNumre->setObjectName(QStringLiteral("RingNumre"));
    auto *btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, Ok is what Enter presses.
    btnOk->setDefault(true);
    auto *btnCancel = new QPushButton(QStringLiteral("&Annuller"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RingNumre);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &SelDue::ok);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RingNumre, &QListWidget::itemDoubleClicked, this, &SelDue::ok);
}

void SelDue::addItems(const QStringList &items)
{
    RingNumre->addItems(items);
}

void SelDue::showEvent(QShowEvent *event)
{
    // Cleared on each show, so a dialog shown again never reports an earlier choice.
    m_valgtRingnummer.reset();
    QDialog::showEvent(event);
    RingNumre->setFocus();
}

// The list's focus makes its first row current without choosing it, so a
// pigeon counts as chosen only when its row is selected.
void SelDue::ok()
{
    const QListWidgetItem *item = RingNumre->currentItem();
    if (!item || !item->isSelected()) {
        m_messages.error(QStringLiteral("Vælg et ringnummer."));
        return;
    }
    m_valgtRingnummer = item->text();
    accept();
}

std::optional<QString> SelDue::choose(const QStringList &items, Messages &messages, QWidget *parent)
{
    SelDue dialog(messages, parent);
    dialog.addItems(items);
    // The exec result is not needed, because a choice exists only when ok accepted.
    dialog.exec();
    return dialog.valgtRingnummer();
}

} // namespace devires
