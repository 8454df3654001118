/*
 * Builds the start-up splash window: a centred picture, the federation name in a larger bold font,
 * and a textless bar. AdvanceSplash moves the bar by the injected clock, and finished reports when
 * the bar has reached SplashMilliseconds. SystemTicks supplies the real clock.
 */
#include "shell/ui/Splash.h"

#include "shell/Startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace devires {

TickSource SystemTicks()
{
    // Shared so that the timer lives as long as any copy of the returned function. It is started
    // once, so every call measures from the moment SystemTicks ran.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

Splash::Splash(const QString &countryCode, TickSource clock, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_clock(std::move(clock)), m_image(new QLabel(this)),
      m_federation(new QLabel(this)), m_status(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QString::fromUtf16(ApplicationTitle));

    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setPixmap(QPixmap(QStringLiteral(":/shell/OPSTART.PNG")));

    m_federation->setObjectName(QStringLiteral("lblForbund"));
    m_federation->setAlignment(Qt::AlignCenter);
    QFont font = m_federation->font();
    // The label's own font grows by 1.6 times, for example from 9 pt to 14.4 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    m_federation->setFont(font);
    m_federation->setText(FederationName(countryCode));

    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setRange(0, SplashMilliseconds);
    m_status->setValue(0);
    m_status->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_image);
    layout->addWidget(m_federation);
    layout->addWidget(m_status);

    // The window is sized first so that rect() is final when it is centred on the primary screen's
    // free area.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool Splash::loadPicture(const QString &path)
{
    QImageReader reader(path);
    // The format is judged by the content, so a picture whose file extension does not match still
    // loads.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    m_image->setPixmap(QPixmap::fromImage(picture));
    return true;
}

int Splash::AdvanceSplash(qint64 startTick)
{
    // A reading before startTick gives 0, and one past the maximum gives the maximum: 7300 ms
    // elapsed sets 5000.
    const int value = int(std::clamp<qint64>(m_clock() - startTick, 0, m_status->maximum()));
    m_status->setValue(value);
    QCoreApplication::processEvents();
    return value;
}

bool Splash::finished() const
{
    return m_status->value() >= m_status->maximum();
}

} // namespace devires
