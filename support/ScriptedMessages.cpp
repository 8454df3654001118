/*
 * Answers each message with the next scripted button, or the default button once the script is
 * used up, recording every message for texts() to list.
 */
#include "support/ScriptedMessages.h"

#include <QStringList>

namespace devires {

Messages::Button ScriptedMessages::show(const Message &message)
{
    m_shown.append(message);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return message.defaultButton;
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    for (const Message &m : m_shown)
        t << m.text;
    return t;
}

} // namespace devires
