#pragma once

#include <QIntValidator>
#include <QValidator>

// An integer validator in any number base from 2 to 36 (16 for any other base).
class BaseValidator : public QIntValidator
{
    Q_OBJECT

public:
    BaseValidator(QObject *parent, const char *name, int base);
    BaseValidator(int bottom, int top, int base, QObject *parent = nullptr, const char *name = nullptr);

    void setBase(int base);
    int base() const { return m_base; }
    State validate(QString &input, int &position) const override;

private:
    int m_base = 16;
};

// Hexadecimal bytes, two digits each, separated by blanks; maxBytes -1 means no limit.
class HexValidator : public QValidator
{
    Q_OBJECT

public:
    explicit HexValidator(QObject *parent = nullptr, int maxBytes = -1);

    int maxBytes() const { return m_maxBytes; }
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

private:
    int m_maxBytes = -1;
};

// An application identifier: at most 16 hexadecimal bytes.
class AIDValidator : public HexValidator
{
    Q_OBJECT

public:
    explicit AIDValidator(QObject *parent = nullptr);
};

// A hexadecimal number with "0x" in front, of at most the given number of digits.
class PrefixedHexValidator : public QValidator
{
    Q_OBJECT

public:
    PrefixedHexValidator(QObject *parent, int digits);

    int digits() const { return m_digits; }
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

private:
    int m_digits = 8;
};

// A file name of letters, digits, "_", blanks, "." and "-".
class FileNameValidator : public QValidator
{
    Q_OBJECT

public:
    explicit FileNameValidator(QObject *parent = nullptr, const char *name = nullptr);

    State validate(QString &input, int &position) const override;
};

// A dotted class name: mode 0 a simple name, 1 one or more parts, other modes a package and a name.
class JavaClassNameValidator : public QValidator
{
    Q_OBJECT

public:
    JavaClassNameValidator(QObject *parent, const char *name, int mode);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    State validate(QString &input, int &position) const override;

private:
    int m_mode = 0;
};
