#pragma once

#include "shell/AtriumDockWindow.h"

#include <QStringList>

class QDataStream;
class QTreeWidget;
class QTreeWidgetItem;

// The help's table of contents: a tree of pages read from the contents files, which the user
// walks topic by topic and which follows the page the help browser shows.
class HelpContentsWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    enum Column { TitleColumn = 0, UrlColumn = 1 };

    explicit HelpContentsWindow(QWidget *mainWindow);

    QString defaultDockSite(const QString &perspective) const override;
    QTreeWidget *contentsTree() const { return m_tree; }

    // The key by which a page and its entry are matched: a "file:" URL with a relative path is
    // taken inside the help folder; local paths are cleaned; other texts stay as they are.
    static QString normalizeHelpLocation(const QString &url);
    // "home.htm" in the installation's help folder.
    static QString homePage();

    void clearContents();
    // Reads one binary contents file ("contents.bin"); its tree goes under the parent, or to
    // the top level without one. False when the file cannot be opened or holds no tree.
    bool loadContentsFile(const QString &path, QTreeWidgetItem *parent = nullptr);
    QTreeWidgetItem *findContentsItem(const QString &url) const;
    // The entry of an address and the text of the page that holds it, as {URL, title}; empty
    // when the address has no entry.
    Q_INVOKABLE QStringList entryFor(const QString &url) const;
    // The neighbours of the selected (else current) entry that name a page; none at the ends.
    QTreeWidgetItem *nextTopicItem() const;
    QTreeWidgetItem *previousTopicItem() const;

public slots:
    void syncContents(const QString &url);
    void nextTopic();
    void previousTopic();
    void setTopic(QTreeWidgetItem *item);
    void contentsClicked(QTreeWidgetItem *item);
    void contentsDoubleClicked(QTreeWidgetItem *item);
    // The package documentation is not hung into the tree yet.
    void populatePackages();

private:
    bool readNode(QDataStream &stream, QTreeWidgetItem *parent, const QString &baseDirectory, int depth);
    QTreeWidgetItem *stepTopic(int direction) const;
    void updateTopicActions();
    static QString itemKey(const QTreeWidgetItem *item);

    QTreeWidget *m_tree = nullptr;
};
