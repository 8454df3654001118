#pragma once

#include <QDialog>

#include <optional>

class QListWidget;

namespace devires {

class Messages;

// "Vælg ringnummer": one pigeon chosen among those whose serial number was
// typed. The caller adds the items, shows the dialog modally and reads
// valgtRingnummer(): the chosen item's text, nothing when cancelled.
class SelDue : public QDialog {
    Q_OBJECT
public:
    SelDue(Messages &messages, QWidget *parent = nullptr);

    void addItems(const QStringList &items);
    const std::optional<QString> &valgtRingnummer() const { return m_valgtRingnummer; }

    // Shows the dialog with those items; the item chosen, or nothing.
    static std::optional<QString> choose(const QStringList &items, Messages &messages, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ok();

    Messages &m_messages;
    QListWidget *RingNumre;
    std::optional<QString> m_valgtRingnummer;
};

} // namespace devires
