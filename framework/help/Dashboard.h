#pragma once

#include <QWidget>

class PackageSystem;

// The start page drawn with widgets. The IDE shows the web start page instead; this one keeps
// its slots for the package list and the news feeds.
class Dashboard : public QWidget
{
    Q_OBJECT

public:
    explicit Dashboard(PackageSystem *packages, QWidget *parent = nullptr);

public slots:
    void populatePackages();
    void newsFeedsUpdated();
};
