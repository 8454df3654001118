#pragma once

#include "support/Messages.h"

#include <QSet>
#include <QTextStream>

namespace devires {

// Messages for the command line: every message goes to standard error, and
// questions are answered from the flags (--yes, --no), else by their default
// button; a question whose Yes deletes files only by --yes.
class ConsoleMessages : public Messages {
public:
    enum class Answer { Default, Yes, No };

    ConsoleMessages(QTextStream &err, Answer answer) : m_err(err), m_answer(answer) {}

    Button show(const Message &message) override;
    bool canChangeDiskettes() const override { return false; }

    // Nobody changes a diskette for a command: from now on a question that
    // comes back word for word (another try, the next diskette that is not
    // there) is answered No, or Cancel, the second time, whatever the flag,
    // so that the command never asks forever.
    void refuseRepeatedQuestions() { m_refuseRepeats = true; }
    // From now on a Yes/No question is answered No, not by its default
    // button, unless --yes was given: for questions whose Yes would change
    // rows that the command was not asked to change.
    void answerNoUnlessTold() { m_noByDefault = true; }

private:
    QTextStream &m_err;
    Answer m_answer;
    bool m_refuseRepeats = false;
    bool m_noByDefault = false;
    QSet<QString> m_asked;
};

} // namespace devires
