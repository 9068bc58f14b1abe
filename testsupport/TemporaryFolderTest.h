#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fixture with a fresh temporary folder; at(name) is a path inside it.
class TemporaryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
    }

    QString at(const QString &name) const { return root + "/" + name; }

    QTemporaryDir dir;
    QString root;
};
