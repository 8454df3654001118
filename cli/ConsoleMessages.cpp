#include "cli/ConsoleMessages.h"

namespace devires {

Messages::Button ConsoleMessages::show(const Message &message)
{
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_err << message.title << ": " << text << '\n';
    m_err.flush();

    const bool asksYesNo = message.buttons.testFlag(Yes) && message.buttons.testFlag(No);
    if (asksYesNo && m_answer == Answer::Yes)
        return Yes;
    if (asksYesNo && m_answer == Answer::No)
        return No;
    return message.defaultButton;
}

} // namespace devires
