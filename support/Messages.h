#pragma once

#include <QFlags>
#include <QString>

namespace devires {

// The one seam through which procedures ask the user and tell him things.
// Windows pass the Qt implementation, tests a scripted one, the command line
// one that answers from its flags.
class Messages {
public:
    enum class Icon { None, Information, Exclamation, Question, Critical };
    enum Button { NoButton = 0x0, Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct Message {
        QString title;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Ok;
        Button defaultButton = Ok;
        // Yes deletes files: where nobody is at the keyboard to read the
        // question (the command line), only an explicit yes answers it Yes.
        bool yesDeletes = false;
    };

    virtual ~Messages() = default;

    // Shows the message and returns the button chosen.
    virtual Button show(const Message &message) = 0;
    // False where nobody is there to put another diskette in the drive when
    // asked (the command line).
    virtual bool canChangeDiskettes() const { return true; }

    // The system's usual boxes.
    // "Fejl" with the exclamation icon and OK: errors and refusals of input.
    void error(const QString &text) { show({QStringLiteral("Fejl"), text, Icon::Exclamation, Ok, Ok}); }
    // "Info": completion notes.
    void info(const QString &text, Icon icon = Icon::Information)
    {
        show({QStringLiteral("Info"), text, icon, Ok, Ok});
    }
    // A Yes/No question with the question icon; true for Yes.
    bool askYesNo(const QString &title, const QString &text, Button defaultButton = Yes)
    {
        return show({title, text, Icon::Question, Buttons(Yes) | No, defaultButton}) == Yes;
    }
    // The same for a question whose Yes deletes files.
    bool askBeforeDeleting(const QString &title, const QString &text, Button defaultButton = Yes)
    {
        return show({title, text, Icon::Question, Buttons(Yes) | No, defaultButton, true}) == Yes;
    }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Messages::Buttons)

} // namespace devires
