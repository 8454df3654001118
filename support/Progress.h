#pragma once

#include <QList>
#include <QString>

namespace devires {

// Where a long procedure (the backup, an import) reports how far it has come
// and learns that the user wants it stopped. The procedure asks cancelled()
// where it can stop cleanly, and then ends reporting that it was cancelled.
// Reporting may run pending window events (so that a window can repaint and
// take the click on its cancel button).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setText(const QString &text) = 0;
    virtual bool cancelled() const = 0;
};

// Reports nowhere and is never cancelled: for callers without a window.
class NoProgress final : public Progress {
public:
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const QString &) override {}
    bool cancelled() const override { return false; }
};

// For tests and the command line: records what was reported, and is cancelled
// by cancel() or once a value at or above cancelAtValue was reported.
class ScriptedProgress final : public Progress {
public:
    static constexpr int Never = -1;
    explicit ScriptedProgress(int cancelAtValue = Never) : m_cancelAt(cancelAtValue) {}

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    void setText(const QString &text) override { m_texts.append(text); }
    bool cancelled() const override { return m_cancelled; }

    void cancel() { m_cancelled = true; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    const QList<int> &values() const { return m_values; }
    const QList<QString> &texts() const { return m_texts; }

private:
    int m_cancelAt;
    bool m_cancelled = false;
    int m_minimum = 0;
    int m_maximum = 0;
    QList<int> m_values;
    QList<QString> m_texts;
};

} // namespace devires
