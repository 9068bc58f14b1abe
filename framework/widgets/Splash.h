#pragma once

#include <QLabel>

// The start-up window: the splash image, one status line and the notice lines.
class Splash : public QLabel
{
    Q_OBJECT

public:
    Splash(QWidget *parent, const QPixmap &image, int hideAfter, const QString &message);

    void setMessage(const QString &message);
    QString message() const { return m_message; }

public slots:
    void timeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_message;
};
