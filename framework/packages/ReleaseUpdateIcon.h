#pragma once

#include <QLabel>

class QStatusBar;

// The status-bar icon that shows while a newer release of the product is known.
class ReleaseUpdateIcon : public QLabel
{
    Q_OBJECT

public:
    explicit ReleaseUpdateIcon(QStatusBar *parent);

    // The newer release a check found; empty when there is none.
    void setNewerRelease(const QString &version);
    const QString &newerRelease() const { return m_release; }

public slots:
    virtual void refresh();

private:
    QString m_release;
};
