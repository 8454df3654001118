#pragma once

#include "support/Messages.h"

#include <QTextStream>

namespace devires {

// Messages for the command line: every message goes to standard error, and
// questions are answered from the flags (--yes, --no), else by their default
// button.
class ConsoleMessages : public Messages {
public:
    enum class Answer { Default, Yes, No };

    ConsoleMessages(QTextStream &err, Answer answer) : m_err(err), m_answer(answer) {}

    Button show(const Message &message) override;

private:
    QTextStream &m_err;
    Answer m_answer;
};

} // namespace devires
