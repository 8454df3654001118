#pragma once

#include "support/Messages.h"

#include <QPointer>
#include <QWidget>

namespace devires {

// Messages on QMessageBox, with the Danish button texts. The box is modal to
// the given parent window, or to the active window when there is none.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget *parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget *parent) { m_parent = parent; }
    QWidget *parent() const { return m_parent; }

    Button show(const Message &message) override;

    // The caption of a button as the boxes show it: "&Ja", "&Nej", "&Annuller"
    // and "OK". A box answers the letter of an accelerator pressed alone (J,
    // N, A), as well as with Alt.
    static QString buttonText(Button button);

private:
    QPointer<QWidget> m_parent;
};

} // namespace devires
