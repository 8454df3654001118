#pragma once

#include "support/Progress.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace devires {

// Progress shown in a window: a line of text, a bar and "Annuller". The window
// is modal to its parent and shows from construction until destruction. Every
// report processes the pending window events once, so that the window repaints
// and a click on "Annuller" (or Escape) reaches it while a procedure runs on
// the window thread; cancelled() is then true for good.
class ProgressWindow : public Progress {
public:
    explicit ProgressWindow(const QString &title, QWidget *parent = nullptr);
    ~ProgressWindow() override;

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    void setText(const QString &text) override;
    bool cancelled() const override;

    QProgressDialog *window() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace devires
