#pragma once

#include <QMimeData>

class QWidget;

// What a dragged project-tree item carries: one format naming it a project item, and a text
// payload (empty as the tree makes it) sent as UTF-8.
class ProjectItemDrag : public QMimeData
{
    Q_OBJECT

public:
    explicit ProjectItemDrag(QWidget *dragSource, const QString &payload = QString());

    static const char *mimeType() { return "x-ostrand/ostrand-project-item"; }

    // Format 0 is the project-item type; null for every other index.
    const char *format(int index) const;
    // Answers by content for the project-item type only.
    bool provides(const char *type) const;
    QByteArray encodedData(const char *type) const;
    QWidget *dragSource() const { return m_source; }

    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QWidget *m_source = nullptr;
    QString m_payload;
};
