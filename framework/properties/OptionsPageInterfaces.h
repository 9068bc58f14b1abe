#pragma once

class QString;

// A page of a page dialog that builds its controls the first time it is shown and may refuse
// to be left.
class WidgetInitializer
{
public:
    virtual ~WidgetInitializer();

    virtual void initializeWidget() = 0;
    virtual bool canLeave() = 0;

    bool initialised = false;
};

// A page of the environment options that narrows what it shows to the dialog's search text.
class EnvironmentOptionsPageFilterInterface
{
public:
    virtual ~EnvironmentOptionsPageFilterInterface();

    virtual void applyFilter(const QString &filter) = 0;
};
