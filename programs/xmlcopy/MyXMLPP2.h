#pragma once

#include "preprocessor/XMLPP2.h"

// The copy tool's document: any message of the preprocessor ends the run, so a half-processed
// file is never written.
class MyXMLPP2 : public XMLPP2
{
public:
    MyXMLPP2();
    ~MyXMLPP2() override;

    [[noreturn]] void warning(const QString &message) override;
};
