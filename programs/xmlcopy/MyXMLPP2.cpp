/*
 * Prints a preprocessor message to stderr, flushes it and ends the process with status 1.
 */
#include "MyXMLPP2.h"

#include <cstdio>
#include <cstdlib>

MyXMLPP2::MyXMLPP2()
    : XMLPP2(0)
{
}

MyXMLPP2::~MyXMLPP2() = default;

void MyXMLPP2::warning(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::exit(1);
}
