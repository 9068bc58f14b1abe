#include "script/ESContext.h"

#include <gtest/gtest.h>

TEST(ESEngine, Placeholder)
{
    ESContext *c = initialiseESContext();
    ESCompletion r = c->evaluate(QString(), QStringLiteral("1+2"));
    EXPECT_EQ(c->toString(r.value), QStringLiteral("3"));
    delete c;
}
