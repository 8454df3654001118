#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace devires {

// A millisecond tick source; tests pass a fake one.
using TickSource = std::function<qint64()>;
// Milliseconds of a monotonic clock.
TickSource SystemTicks();

// The splash window shown during the start-up: the picture Image1, the
// federation name lblForbund and the progress bar Status, which counts the
// milliseconds since the start tick up to SplashMilliseconds. A frameless
// splash window: no title bar and no buttons.
class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int SplashMilliseconds = 5000;

    Splash(const QString &countryCode, TickSource clock, QWidget *parent = nullptr);

    // Replaces the built-in picture by the file's; false (the built-in
    // picture stays) when the file cannot be read as a picture.
    bool loadPicture(const QString &path);

    // Sets the bar to the milliseconds since startTick, at most its maximum,
    // then processes the pending window events once (which may close and
    // delete this window). Returns the value set.
    int AdvanceSplash(qint64 startTick);
    bool finished() const;

    QLabel *image() const { return m_image; }
    QLabel *federationLabel() const { return m_federation; }
    QProgressBar *status() const { return m_status; }

private:
    TickSource m_clock;
    QLabel *m_image;
    QLabel *m_federation;
    QProgressBar *m_status;
};

} // namespace devires
