#pragma once

#include <QString>

class ESAtom;
class ESObject;

// The text of a string made at run time. Cells are counted so that strings built by a
// script are freed when no value holds them; names (atoms) are never freed.
struct ESStringCell
{
    int references = 1;
    QString text;
};

// A tagged script value. Strings of type Name are atoms; strings of type String are
// counted cells. Both are strings to every operation that reads a string.
class ESValue
{
public:
    enum Type { Undefined = 0, Null = 1, Boolean = 2, Number = 3, String = 4, Object = 5, Name = 7 };

    ESValue() : type(Undefined), number(0.0) {}
    ESValue(const ESValue &other) : type(other.type), number(other.number)
    {
        if (type == String)
            ++cell->references;
    }
    ESValue(ESValue &&other) noexcept : type(other.type), number(other.number)
    {
        other.type = Undefined;
    }
    ~ESValue()
    {
        if (type == String)
            release();
    }
    ESValue &operator=(const ESValue &other)
    {
        if (other.type == String)
            ++other.cell->references;
        if (type == String)
            release();
        type = other.type;
        number = other.number;
        return *this;
    }
    ESValue &operator=(ESValue &&other) noexcept
    {
        if (this != &other) {
            if (type == String)
                release();
            type = other.type;
            number = other.number;
            other.type = Undefined;
        }
        return *this;
    }

    static ESValue undefinedValue() { return ESValue(); }
    static ESValue nullValue() { ESValue v; v.type = Null; return v; }
    static ESValue fromBool(bool b) { ESValue v; v.type = Boolean; v.number = b ? 1.0 : 0.0; return v; }
    static ESValue fromNumber(double d) { ESValue v; v.type = Number; v.number = d; return v; }
    static ESValue fromAtom(ESAtom *a) { ESValue v; v.type = Name; v.atom = a; return v; }
    static ESValue fromObject(ESObject *o) { ESValue v; v.type = Object; v.object = o; return v; }
    // A run-time string; short texts and texts that name things become atoms elsewhere.
    static ESValue fromString(const QString &text);

    void setUndefined() { clear(Undefined); number = 0.0; }
    void setNull() { clear(Null); number = 0.0; }
    void setBool(bool b) { clear(Boolean); number = b ? 1.0 : 0.0; }
    void setNumber(double d) { clear(Number); number = d; }
    void setAtom(ESAtom *a) { clear(Name); atom = a; }
    void setObject(ESObject *o) { clear(Object); object = o; }

    bool isUndefined() const { return type == Undefined; }
    bool isNull() const { return type == Null; }
    bool isNumber() const { return type == Number; }
    bool isString() const { return type == String || type == Name; }
    bool isObject() const { return type == Object; }
    // The text of a String or Name; empty for other types.
    const QString &stringText() const;

    int type;
    union {
        double number;
        ESAtom *atom;
        ESStringCell *cell;
        ESObject *object;
    };

private:
    void clear(int newType)
    {
        if (type == String)
            release();
        type = newType;
    }
    void release()
    {
        if (--cell->references == 0)
            delete cell;
    }
};
