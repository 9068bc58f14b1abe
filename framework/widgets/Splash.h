#pragma once

#include <QLabel>

// The start-up window: the splash image, one status line and the notice lines.
class Splash : public QLabel
{
    Q_OBJECT

public:
    Splash(QWidget *parent, const QPixmap &image, int hideAfter, const QString &message);
    // The picture is read from the file; the flag is not used.
    Splash(QWidget *parent, const QString &pictureFile, int hideAfter, const QString &message, bool flag);

    void setMessage(const QString &message);
    QString message() const { return m_message; }
    // -1 until start-up reports progress.
    float progress() const { return m_progress; }

public slots:
    void timeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
    float m_progress = -1.0f;
};
