#pragma once

class ESAtom;
class ESCode;

// Token codes of the script lexer; the same numbers name the syntax-tree node kinds.
enum ESToken {
    T_EOF = 128,
    T_ANDASSIGN = 129, T_ORASSIGN, T_XORASSIGN, T_SHLASSIGN, T_SHRASSIGN, T_USHRASSIGN,
    T_ADDASSIGN, T_SUBASSIGN, T_MULASSIGN, T_DIVASSIGN, T_MODASSIGN,
    T_OROR = 140, T_ANDAND, T_IDENTITY, T_NIDENTITY, T_EQ, T_NE, T_LE, T_GE, T_SHL, T_SHR, T_USHR,
    T_INC = 151, T_DEC,
    T_NUMBER = 153,
    T_IDENTIFIER = 159,
    T_STRING = 161,
    T_THIS = 162, T_TYPEOF, T_DELETE, T_VOID, T_WHILE, T_FOR, T_BREAK, T_CONTINUE, T_WITH,
    T_RETURN, T_FUNCTION, T_VAR, T_IF, T_ELSE, T_IN, T_NEW, T_CASE, T_DEFAULT, T_SWITCH,
    T_TRUE = 181, T_FALSE, T_NULL,
    N_LINE = 184, N_COL, N_POSTINC, N_POSTDEC, N_NEG, N_POS, N_CALL, N_NEWCALL, N_FORIN,
    N_FORVAR, N_FORVARIN, N_ARRAYINIT, N_OBJECTINIT, N_ELISION, N_LABEL,
    T_CATCH = 199, T_CLASS, T_CONST, T_DEBUGGER, T_DO, T_ENUM, T_EXPORT, T_EXTENDS, T_FINALLY,
    T_IMPORT, T_SUPER, T_THROW, T_TRY,
    N_TRYCATCH = 212, N_TRYFINALLY, N_TRYCATCHFINALLY,
    N_LIST = 59, N_COMMA = 44, N_MEMBER = 46, N_INDEX = 91, N_ASSIGN = 61, N_CONDITIONAL = 63,
    N_PROPERTY = 58
};

// One node of a syntax tree. Nodes live in their compiler's arena and are freed with it.
struct ESNode
{
    int breakChain = 0xffff;
    int continueChain = 0xffff;
    int kind = 0;
    double number = 0;
    ESAtom *atom = nullptr;
    int codeIndex = -1;
    ESNode *children[4] = {nullptr, nullptr, nullptr, nullptr};
    ESNode *parentFunction = nullptr;
    ESCode *code = nullptr;
    int line = 0;
};
