/*
 * Shows a Messages request as a modal QMessageBox. The icon is mapped to Qt's, and the wanted
 * buttons are added in a fixed order with Danish captions. A default and an escape button are
 * chosen, and the clicked push button is mapped back to its Messages button.
 */
#include "shell/ui/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace devires {

namespace {

// Icon::None, and any value not listed, gives a box without an icon.
QMessageBox::Icon boxIcon(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information:
        return QMessageBox::Information;
    case Messages::Icon::Exclamation:
        return QMessageBox::Warning;
    case Messages::Icon::Question:
        return QMessageBox::Question;
    case Messages::Icon::Critical:
        return QMessageBox::Critical;
    case Messages::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any button not listed, is treated as accepting the box.
QMessageBox::ButtonRole roleOf(Messages::Button button)
{
    switch (button) {
    case Messages::Yes:
        return QMessageBox::YesRole;
    case Messages::No:
        return QMessageBox::NoRole;
    case Messages::Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

} // namespace

QString QtMessages::buttonText(Button button)
{
    switch (button) {
    case Yes:
        return QStringLiteral("&Ja");
    case No:
        return QStringLiteral("&Nej");
    case Cancel:
        return QStringLiteral("&Annuller");
    case Ok:
        return QStringLiteral("OK");
    case NoButton:
        break;
    }
    // NoButton has no caption.
    return {};
}

Messages::Button QtMessages::show(const Message &message)
{
    QWidget *parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    QMessageBox box(boxIcon(message.icon), message.title, message.text, QMessageBox::NoButton, parent);

    // Buttons in the order the old boxes had them: OK, Ja, Nej, Annuller.
    const Buttons wanted = message.buttons ? message.buttons : Buttons(Ok);
    // Each added push button is paired with its Messages button, so the click can be mapped back.
    // With no buttons asked for, OK is shown alone.
    std::vector<std::pair<QPushButton *, Button>> added;
    for (Button b : {Ok, Yes, No, Cancel}) {
        if (!wanted.testFlag(b))
            continue;
        QPushButton *pushButton = box.addButton(buttonText(b), roleOf(b));
        added.emplace_back(pushButton, b);
        if (b == message.defaultButton)
            box.setDefaultButton(pushButton);
    }
    // A default that is not among the shown buttons falls back to the first one added. For
    // example, Ja|Nej with default Annuller makes Ja the default.
    if (!box.defaultButton())
        box.setDefaultButton(added.front().first);

    // Escape answers Annuller, else Nej, else OK when that is the only button.
    for (Button b : {Cancel, No}) {
        for (const auto &[pushButton, id] : added) {
            // The test keeps the first match, so Cancel is preferred over No. For example,
            // Ja|Nej|Annuller escapes to Annuller, and Ja|Nej escapes to Nej.
            if (id == b && !box.escapeButton())
                box.setEscapeButton(pushButton);
        }
    }
    // A single button of any kind, for example Ja alone, also answers Escape.
    if (!box.escapeButton() && added.size() == 1)
        box.setEscapeButton(added.front().first);

    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[pushButton, id] : added) {
        if (pushButton == clicked)
            return id;
    }
    // Closed without a button (Escape with no escape button): the default.
    return message.defaultButton != NoButton ? message.defaultButton : added.front().second;
}

} // namespace devires
