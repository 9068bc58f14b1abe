#pragma once

#include <QFont>
#include <QList>
#include <QScrollArea>
#include <QString>

class QPainter;
class XMLOutlineListViewItem;

// The scroll view beside a memory-map outline that draws its registers; it gives each register
// row of the outline the offset at which that register's block is laid out.
class DatasheetPane : public QScrollArea
{
    Q_OBJECT

public:
    struct Field {
        QString name; // empty for reserved bits
        int width = 0;
        int position = 0; // lowest bit
    };
    struct Register {
        int y = 0;
        int height = 0; // of the bit boxes
        double bitWidth = 0;
        QString name;
        QString access;
        int bitCount = 0;
        // From the most significant bit down, reserved runs filled in.
        QList<Field> fields;
    };

    explicit DatasheetPane(QWidget *parent = nullptr);

    // Lays out the registers below the outline row (a memory map's first row), records each
    // register row's offset, and shows them.
    void showRegisters(XMLOutlineListViewItem *item);
    void clearContents();

    const QList<Register> &registers() const { return m_registers; }
    int contentsHeight() const;
    static constexpr int contentsWidth = 1000;

    // Where a register's title box and its field boxes are drawn.
    QRect titleBox(const Register &reg) const;
    QRectF fieldBox(const Register &reg, int index) const;
    QWidget *canvas() const { return m_canvas; }

    // Draws the registers whose blocks meet the exposed band of the contents.
    void drawContents(QPainter &painter, int x, int y, int width, int height);

    static QColor titleColour();
    static QColor namedFieldColour();
    static QColor reservedFieldColour();

private:
    void collect(XMLOutlineListViewItem *item);
    void addRegister(XMLOutlineListViewItem *item);

    QList<Register> m_registers;
    QFont m_titleFont;
    QFont m_fieldFont;
    QFont m_bitNumberFont;
    QWidget *m_canvas = nullptr;
    int m_layoutBottom = 0;
};
