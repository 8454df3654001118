#pragma once

#include "support/Messages.h"

#include <QList>

namespace devires {

// Messages for tests and for the command line: answers come from a script
// (or, when the script is empty, the default button), and every message shown
// is recorded.
class ScriptedMessages : public Messages {
public:
    ScriptedMessages() = default;
    explicit ScriptedMessages(QList<Button> answers) : m_answers(std::move(answers)) {}

    void addAnswer(Button b) { m_answers.append(b); }
    const QList<Message> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    Button show(const Message &message) override;

private:
    QList<Button> m_answers;
    QList<Message> m_shown;
};

} // namespace devires
