/*
 * Declares the token kinds of a C-like expression language and the lexer that produces them. The
 * constructor registers the rules with the base class, so an object is ready for use once built.
 */
#pragma once

#include "debug/Lexer.h"

// The lexer of the C-like expression language; it never expands identifiers.
class CStyleLexer : public Lexer
{
public:
    // These numbers are the kinds passed to addRule and held in the operator table. They identify
    // tokens only: binding strength is given separately, so the numeric order of kinds carries no
    // precedence.
    enum Token {
        End = 0, Blank = 2, Decimal = 3, Hexadecimal = 4, Binary = 5, Floating = 6, StringLiteral = 7,
        Identifier = 8, Register = 9, Semicolon = 10, Colon = 11, Scope = 12, LeftParen = 13,
        RightParen = 14, LeftBracket = 15, RightBracket = 16, LeftBrace = 17, RightBrace = 18,
        Dot = 19, Arrow = 20, Increment = 21, Decrement = 22, Tilde = 23, Not = 24, Star = 25,
        Slash = 26, Percent = 27, Plus = 28, Minus = 29, ShiftLeft = 30, ShiftRight = 31,
        ShiftRightUnsigned = 32, Less = 33, LessEqual = 34, Greater = 35, GreaterEqual = 36,
        Equal = 37, NotEqual = 38, Ampersand = 39, Caret = 40, Bar = 41, AndAnd = 42, OrOr = 43,
        Question = 44, Assign = 45, PlusAssign = 46, MinusAssign = 47, StarAssign = 48,
        SlashAssign = 49, PercentAssign = 50, ShiftRightAssign = 51, ShiftLeftAssign = 52,
        ShiftRightUnsignedAssign = 53, AndAssign = 54, XorAssign = 55, OrAssign = 56, Comma = 57
    };

    CStyleLexer();
    ~CStyleLexer() override;
    QString expandIdentifier(const QString &name) override;
};
