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

    // True once an error box (exclamation or critical icon) has been shown.
    bool errorShown() const { return m_errorShown; }

private:
    QTextStream &m_err;
    Answer m_answer;
    bool m_errorShown = false;
};

} // namespace devires
