/*
 * Checks the two scroll helpers on hand-built rows and a bare pane, without parsing a document.
 * The fixture gives the scroll bar a range and a starting value, and the tests read the value back
 * to tell a move from none.
 */
#include "editor/DatasheetPane.h"
#include "editor/OutlineWindow.h"
#include "editor/XMLOutlineListViewItem.h"
#include "widgets/AtriumListView.h"

#include <QDomNode>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct RegisterScrollFixture : ::testing::Test {
    // The pane has no registers to give it a range, and the bar clamps values to its range. No
    // scroll target in the tests equals the start value, so an unwanted move shows.
    RegisterScrollFixture()
    {
        pane.verticalScrollBar()->setRange(0, 1000);
        pane.verticalScrollBar()->setValue(start);
    }
    // The default is -2 because -1 is a row's own initial offset; with it, the row keeps what it
    // took from its parent.
    XMLOutlineListViewItem *row(Q3ListViewItem *parent, const QString &text, int position = -2)
    {
        auto *item = parent ? new XMLOutlineListViewItem(XMLOutlineListViewItem::ElementItem, QDomNode(), 0, parent,
                                                         nullptr)
                            : new XMLOutlineListViewItem(XMLOutlineListViewItem::ElementItem, QDomNode(), 0, &list,
                                                         nullptr);
        item->setText(0, text);
        if (position != -2)
            item->setPosition(position);
        return item;
    }
    int value() const { return pane.verticalScrollBar()->value(); }

    static constexpr int start = 55;
    AtriumListView list{nullptr};
    DatasheetPane pane;
};

} // namespace

TEST_F(RegisterScrollFixture, ScrollsToTheRegisterItselfOrTheOneAroundTheRow)
{
    XMLOutlineListViewItem *peripheral = row(nullptr, QStringLiteral("Peripheral"), 100);
    XMLOutlineListViewItem *reg = row(peripheral, QStringLiteral("Register"), 250);
    XMLOutlineListViewItem *field = row(reg, QStringLiteral("Field"));
    EXPECT_EQ(field->position(), 250);
    scrollToEnclosingRegister(&pane, field);
    // The register's offset less the 10-pixel margin: 250 - 10 = 240.
    EXPECT_EQ(value(), 240);
    reg->setPosition(500);
    scrollToEnclosingRegister(&pane, reg);
    EXPECT_EQ(value(), 490);
    // The scroll bar clamps the value.
    reg->setPosition(3);
    // The target is 3 - 10 = -7, below the bar's minimum of 0.
    scrollToEnclosingRegister(&pane, reg);
    EXPECT_EQ(value(), 0);
}

TEST_F(RegisterScrollFixture, WithoutAnEnclosingRegisterNothingMoves)
{
    scrollToEnclosingRegister(&pane, nullptr);
    EXPECT_EQ(value(), start);
    scrollToOutlineRow(&pane, nullptr);
    EXPECT_EQ(value(), start);

    XMLOutlineListViewItem *top = row(nullptr, QStringLiteral("Peripheral"), 300);
    scrollToEnclosingRegister(&pane, row(top, QStringLiteral("Field")));
    EXPECT_EQ(value(), start);

    // Letter case counts.
    scrollToEnclosingRegister(&pane, row(nullptr, QStringLiteral("register"), 400));
    EXPECT_EQ(value(), start);

    // A "Register" above a row that is not an XML outline row is not reached.
    XMLOutlineListViewItem *reg = row(nullptr, QStringLiteral("Register"), 600);
    auto *plain = new AtriumListViewItem(reg, nullptr, QStringLiteral("Group"));
    // The offset is given explicitly because a plain parent row has none to pass on.
    scrollToEnclosingRegister(&pane, row(plain, QStringLiteral("Field"), 610));
    EXPECT_EQ(value(), start);
}
