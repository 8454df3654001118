/*
 * Shows each message on standard error and answers it without asking: a word-for-word repeated
 * question is refused once that is switched on, then --yes or --no settle Yes/No questions,
 * otherwise the default button is returned.
 */
#include "cli/ConsoleMessages.h"

namespace devires {

Messages::Button ConsoleMessages::show(const Message &message)
{
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_err << message.title << ": " << text << '\n';
    m_err.flush();

    const bool asksYesNo = message.buttons.testFlag(Yes) && message.buttons.testFlag(No);
    const bool question = asksYesNo || message.buttons.testFlag(Cancel);
    if (question && m_refuseRepeats) {
        const QString key = message.title + QChar(u'\n') + message.text;
        if (m_asked.contains(key))
            return message.buttons.testFlag(No) ? No : Cancel;
        m_asked.insert(key);
    }
    if (asksYesNo && m_answer == Answer::Yes)
        return Yes;
    // A question whose Yes deletes gets No even without --no; only --yes, checked just above,
    // returns Yes for it.
    if (asksYesNo && (m_answer == Answer::No || m_noByDefault || message.yesDeletes))
        return No;
    return message.defaultButton;
}

} // namespace devires
