#include "shell/ui/ProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace devires {

ProgressWindow::ProgressWindow(const QString &title, QWidget *parent)
    : m_dialog(std::make_unique<QProgressDialog>(parent))
{
    m_dialog->setObjectName(QStringLiteral("Fremdrift"));
    m_dialog->setWindowTitle(title);
    m_dialog->setCancelButtonText(QStringLiteral("Annuller"));
    m_dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The owner decides when the window goes; reaching the maximum must not
    // reset the bar or hide the window between two steps.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setValue(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setRange(int minimum, int maximum)
{
    m_dialog->setRange(minimum, maximum);
    QCoreApplication::processEvents();
}

void ProgressWindow::setValue(int value)
{
    m_dialog->setValue(value);
    QCoreApplication::processEvents();
}

void ProgressWindow::setText(const QString &text)
{
    m_dialog->setLabelText(text);
    QCoreApplication::processEvents();
}

bool ProgressWindow::cancelled() const
{
    return m_dialog->wasCanceled();
}

} // namespace devires
