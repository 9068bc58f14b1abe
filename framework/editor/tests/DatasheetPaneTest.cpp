/*
 * Loads a small register definition into an OutlineWindow and checks the picture that results: the
 * layout data, the offsets handed to the outline rows, and the painted pixels. The fixture writes
 * the XML to a temporary file, parses it and shows it before each test, so every test starts from
 * a window that already holds this map. The layout, row and pixel tests all take the pane's
 * registers() list as their reference. The last test shows other documents in the same window and
 * expects the layout to be emptied.
 */
#include "editor/DatasheetPane.h"
#include "editor/OutlineWindow.h"
#include "editor/XMLOutlineListViewItem.h"
#include "testsupport/QStringPrinter.h"
#include "widgets/AtriumListView.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A register-definition file as a device package ships it: one peripheral, a control register
// with named and reserved bits, a read-only status register, an 8-bit data register and a
// field that runs past its register.
const char memoryMapFile[] =
    "<!DOCTYPE Board_Memory_Definition_File>\n"
    "<Processor name=\"RV32\">\n"
    "  <RegisterGroup name=\"UART0\" start=\"0x10000000\" size=\"0x100\">\n"
    "    <Register name=\"CTRL\" start=\"+0x0\" size=\"4\" access=\"Read/Write\">\n"
    "      <BitField name=\"EN\" start=\"0\" size=\"1\"/>\n"
    "      <BitField name=\"MODE\" start=\"+4\" size=\"3\"/>\n"
    "      <BitField name=\"BAUD_DIVISOR\" start=\"16\" size=\"16\"/>\n"
    "    </Register>\n"
    "    <Register name=\"STATUS\" start=\"+0x4\" size=\"4\" access=\"ReadOnly\">\n"
    "      <BitField name=\"BUSY\" start=\"31\" size=\"1\"/>\n"
    "    </Register>\n"
    "    <Register name=\"DATA\" start=\"+0x8\" size=\"1\">\n"
    "      <BitField name=\"WIDE\" start=\"4\" size=\"12\"/>\n"
    "    </Register>\n"
    "  </RegisterGroup>\n"
    "</Processor>\n";

class DatasheetPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("uart.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(memoryMapFile);
        file.close();
        // Closing the file first flushes the written bytes, and reopening puts the read position
        // back at the start, where setContent() has to begin.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(document.setContent(&file));
        window.resize(600, 800);
        window.showXmlDocument(document);
    }

    // Flattens each field to "name:lowest bit+width", with "-" for an unnamed one, so a field on
    // bits 16 to 31 ends in ":16+16" and a mismatch prints readably.
    QStringList fieldTexts(const DatasheetPane::Register &reg) const
    {
        QStringList texts;
        for (const DatasheetPane::Field &field : reg.fields)
            texts << QStringLiteral("%1:%2+%3").arg(field.name.isEmpty() ? QStringLiteral("-") : field.name)
                         .arg(field.position)
                         .arg(field.width);
        return texts;
    }

    QTemporaryDir folder;
    QDomDocument document;
    OutlineWindow window;
};

// Fields run from the highest bit down, and bits that no BitField claims become unnamed fields. In
// CTRL, MODE covers bits 4 to 6 and BAUD_DIVISOR starts at 16, which leaves a gap of 9 bits from
// bit 7. WIDE asks for 12 bits from bit 4 of an 8-bit register and keeps 4.
TEST_F(DatasheetPaneTest, RegistersOfTheMemoryMapAreLaidOutFromTheTopBit)
{
    ASSERT_TRUE(window.showsMemoryMap());
    const QList<DatasheetPane::Register> &registers = window.datasheet()->registers();
    ASSERT_EQ(registers.size(), 3);
    struct Case {
        const char *name;
        const char *access;
        int bits;
        QStringList fields;
    } cases[] = {
        {"CTRL", "Read/Write", 32, {"BAUD_DIVISOR:16+16", "-:7+9", "MODE:4+3", "-:1+3", "EN:0+1"}},
        {"STATUS", "ReadOnly", 32, {"BUSY:31+1", "-:0+31"}},
        {"DATA", "", 8, {"WIDE:4+4", "-:0+4"}}, // cut at the register's top bit
    };
    // Starts at -1 so that a first register at y 0 would pass; after that each register must begin
    // strictly below the bottom of the one before.
    int previousBottom = -1;
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const DatasheetPane::Register &reg = registers.at(i);
        EXPECT_EQ(reg.name, QString::fromLatin1(c.name));
        EXPECT_EQ(reg.access, QString::fromLatin1(c.access));
        EXPECT_EQ(reg.bitCount, c.bits);
        EXPECT_EQ(fieldTexts(reg), c.fields);
        EXPECT_GT(reg.y, previousBottom);
        previousBottom = reg.y + reg.height;
    }
    EXPECT_EQ(window.datasheet()->contentsHeight() > previousBottom, true);
    // isVisibleTo() tells whether the pane would appear if the window did, which gives an answer
    // although the window is never shown.
    EXPECT_TRUE(window.datasheet()->isVisibleTo(&window));
}

TEST_F(DatasheetPaneTest, OutlineRowsKnowTheirRegistersOffset)
{
    const QList<DatasheetPane::Register> &registers = window.datasheet()->registers();
    ASSERT_EQ(registers.size(), 3);
    // Processor > RegisterGroup > Register rows, attribute rows first.
    QList<XMLOutlineListViewItem *> registerRows;
    // A std::function, because the lambda has to call itself by name. The loop follows siblings
    // and the recursion follows children, so the rows are gathered in document order and can be
    // matched to registers() by index.
    std::function<void(Q3ListViewItem *)> walk = [&](Q3ListViewItem *row) {
        for (; row; row = row->nextSibling()) {
            if (auto *item = dynamic_cast<XMLOutlineListViewItem *>(row); item && item->text(0) == QLatin1String("Register"))
                registerRows << item;
            walk(row->firstChild());
        }
    };
    walk(window.listView()->firstChild());
    ASSERT_EQ(registerRows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(registerRows.at(i)->position(), registers.at(i).y);
        // This is an attribute row, since attributes come before child elements. Rows inside a
        // register share its offset, so selecting one can lead to the same place in the picture.
        auto *field = dynamic_cast<XMLOutlineListViewItem *>(registerRows.at(i)->firstChild());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->position(), registers.at(i).y);
    }
}

TEST_F(DatasheetPaneTest, PictureRendersOffscreen)
{
    DatasheetPane *pane = window.datasheet();
    // grab() renders the widget without a screen. The size checks come first because the samples
    // below use canvas coordinates directly as image pixels, which holds only at a device pixel
    // ratio of 1.
    const QImage image = pane->canvas()->grab().toImage();
    ASSERT_EQ(image.width(), DatasheetPane::contentsWidth);
    ASSERT_EQ(image.height(), pane->contentsHeight());
    const QList<DatasheetPane::Register> &registers = pane->registers();
    auto colourAt = [&](const QPointF &point) { return image.pixelColor(point.toPoint()); };
    for (const DatasheetPane::Register &reg : registers) {
        SCOPED_TRACE(reg.name.toStdString());
        const QRect title = pane->titleBox(reg);
        // Sampled close to the corner, where the plain fill is expected and not the lettering.
        EXPECT_EQ(colourAt(QPointF(title.left() + 6, title.top() + 3)), DatasheetPane::titleColour());
        for (int i = 0; i < reg.fields.size(); ++i) {
            const QRectF box = pane->fieldBox(reg, i);
            const QColor expected = reg.fields.at(i).name.isEmpty() ? DatasheetPane::reservedFieldColour()
                                                                     : DatasheetPane::namedFieldColour();
            EXPECT_EQ(colourAt(QPointF(box.left() + 4, box.top() + 3)), expected) << i;
        }
        // Only a register that is not read/write gets the access badge beside its title.
        const QColor beside = colourAt(QPointF(title.right() + 36, title.center().y()));
        // Two truth values are compared, so the badge must be there for STATUS and absent for both
        // CTRL and DATA. The pixel counts as badge when it differs from the pane's base colour.
        EXPECT_EQ(beside != pane->palette().base().color(), reg.access == QLatin1String("ReadOnly"));
    }
}

TEST_F(DatasheetPaneTest, OtherDocumentsShowNoPicture)
{
    QDomDocument plain;
    ASSERT_TRUE(plain.setContent(QByteArray("<project><file name=\"a.c\"/></project>")));
    // The fixture has already shown the register map, so this also checks that a new document
    // clears the old registers and hides the pane.
    window.showXmlDocument(plain);
    EXPECT_FALSE(window.showsMemoryMap());
    EXPECT_TRUE(window.datasheet()->registers().isEmpty());
    EXPECT_EQ(window.datasheet()->contentsHeight(), 0);
    EXPECT_FALSE(window.datasheet()->isVisibleTo(&window));
    // A map without registers draws nothing.
    QDomDocument segments;
    // The root is not a "Processor", so the document type alone makes this a memory map.
    ASSERT_TRUE(segments.setContent(QByteArray("<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"none\">"
                                               "<MemorySegment name=\"RAM\" start=\"0x80000000\" size=\"0x1000\"/></Root>")));
    window.showXmlDocument(segments);
    EXPECT_TRUE(window.showsMemoryMap());
    EXPECT_TRUE(window.datasheet()->registers().isEmpty());
    EXPECT_EQ(window.datasheet()->contentsHeight(), 0);
}

} // namespace
