#pragma once

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/AtriumStringProvider.h"
#include "shell/GUIBuilder.h"
#include "shell/StringProvider.h"
#include "shell/tests/ShellTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The installed definition, keyboard scheme and settings catalogue made the program's own for a
// test; settings are never saved. close() takes them back out (after the test's windows are gone).
struct InstalledEnvironment {
    // False when an installed file is missing or broken.
    bool open(const QString &definition = stagedFile("atrium.xml"))
    {
        GUIBuilder::setInstance(&builder);
        if (!builder.loadDefinition(definition) || !builder.loadKeyboardScheme(stagedFile("keyboard.xml")))
            return false;
        settings = std::make_unique<EnvironmentSettings>(false);
        settings->setCatalogueFileName(stagedFile("environment.xml"));
        AtriumStringProvider::installFor(*settings);
        EnvironmentSettings::setInstance(settings.get());
        settings->initialise(builder.definition());
        settings->setSaveEnabled(false);
        return true;
    }
    void close()
    {
        EnvironmentSettings::setInstance(nullptr);
        settings.reset();
        GUIBuilder::setInstance(nullptr);
        StringProvider::install(nullptr);
    }
    // Internal settings too.
    void set(const char *key, const QString &value)
    {
        PropertyValue *entry = settings->findSetting(QString::fromLatin1(key));
        if (!entry)
            entry = settings->definedSetting(QString::fromLatin1(key));
        ASSERT_NE(entry, nullptr) << key;
        entry->setValue(value);
    }

    GUIBuilder builder;
    std::unique_ptr<EnvironmentSettings> settings;
};
