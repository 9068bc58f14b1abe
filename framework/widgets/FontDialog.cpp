/*
 * Builds the font chooser and keeps its columns consistent through a chain of handlers: family
 * leads to script, script to style, style to size, and size to the sample. Each handler stores its
 * part of the choice in the private strings, refills the next column with that list's signals
 * blocked, picks a row there and calls the next handler directly. currentFont then builds the font
 * from those strings and the two effect boxes, not from the list selections. setFont drives the
 * same chain from a given font, and getFont wraps the whole in a modal call.
 */
#include "widgets/FontDialog.h"

#include "base/TraceLog.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumFrame.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

// The widget pointers do not own anything; the widgets belong to their Qt parents, the main frame
// and the group boxes.
class FontDialogPrivate
{
public:
    QLabel *familyLabel = nullptr;
    AtriumLineEdit *familyEdit = nullptr;
    AtriumListBox *familyList = nullptr;
    QLabel *styleLabel = nullptr;
    AtriumLineEdit *styleEdit = nullptr;
    AtriumListBox *styleList = nullptr;
    QLabel *sizeLabel = nullptr;
    AtriumLineEdit *sizeEdit = nullptr;
    AtriumListBox *sizeList = nullptr;
    QGroupBox *effects = nullptr;
    QCheckBox *strikeOut = nullptr;
    QCheckBox *underline = nullptr;
    QGroupBox *sampleBox = nullptr;
    QLineEdit *sample = nullptr;
    QLabel *scriptLabel = nullptr;
    AtriumComboBoxQt4 *scriptCombo = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    // The current choice as text. The lists are cleared and refilled during a change, so these
    // strings, not the selected rows, say what is chosen.
    QString family;
    QString script;
    QString style;
    QString size;
    // Row for row the same as familyList, so a row number indexes both.
    QStringList familyNames;
    // Both script lists run parallel to the rows of scriptCombo.
    QStringList scriptNames;
    QList<int> scriptIds;
    bool smoothScalable = false;
    bool fixedPitchOnly = false;
};

// The family is lowered so that callers can compare it without regard to case, while the foundry
// keeps its case. "Courier [Adobe]" has its bracket at 8 and length 15, so five characters from 9
// give "Adobe" and the trimmed rest gives "courier".
void parseFontName(const QString &name, QString *foundry, QString *family)
{
    const int bracket = int(name.indexOf(u'['));
    const int dash = int(name.indexOf(u'-'));
    // The bracket form is tested first, so a dash inside such a family name does not split it. A
    // bracket or dash at position 0 leaves no name before it and does not count.
    if (bracket > 0 && name.endsWith(u']')) {
        *family = name.left(bracket).trimmed().toLower();
        *foundry = name.mid(bracket + 1, name.size() - bracket - 2).trimmed();
    } else if (dash > 0) {
        *foundry = name.left(dash);
        *family = name.mid(dash + 1).toLower();
    } else {
        // An empty foundry tells setFont to accept a family from whichever foundry comes first.
        foundry->clear();
        *family = name.toLower();
    }
}

namespace {
void warn(const char *format, const QString &a, const QString &b = QString(), const QString &c = QString())
{
    // Tested before the conversions below, so a disabled trace costs no string copies. The
    // converted byte arrays live until the traceLog call returns, which keeps the passed pointers
    // valid.
    if (!(traceMask & 2))
        return;
    traceLog("warning", 1, format, a.toLocal8Bit().constData(), b.toLocal8Bit().constData(),
             c.toLocal8Bit().constData());
}
} // namespace

FontDialog::FontDialog(bool fixedPitchOnly, QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : AtriumDialog(parent, name, true, "Font Dialog", QSize(500, 360), flags)
    , d(std::make_unique<FontDialogPrivate>())
{
    setSizeGripEnabled(true);
    d->fixedPitchOnly = fixedPitchOnly;
    AtriumFrame *frame = mainFrame();
    // Builds one column. The list's viewport hands its focus to the line edit, so the keyboard
    // stays in the edit and eventFilter passes the navigation keys on to the list. The label's
    // buddy makes its shortcut jump to the edit as well.
    auto column = [&](const QString &label, const char *editName, const char *listName, QLabel **caption,
                      AtriumLineEdit **edit, AtriumListBox **list) {
        *edit = new AtriumLineEdit(frame, editName);
        (*edit)->setFocusPolicy(Qt::StrongFocus);
        *list = new AtriumListBox(frame, listName);
        (*list)->setFrameStyle(QFrame::Box | QFrame::Plain);
        (*list)->setLineWidth(1);
        (*list)->viewport()->setFocusProxy(*edit);
        *caption = new QLabel(label, frame);
        (*caption)->setBuddy(*edit);
        (*caption)->setIndent(2);
    };
    column(QStringLiteral("&Font"), "font-dialog-family-line-edit:flat", "font-dialog-family-list-box:flat",
           &d->familyLabel, &d->familyEdit, &d->familyList);
    column(QStringLiteral("Font st&yle"), "font-dialog-style-line-edit:flat", "font-dialog-style-list-box:flat",
           &d->styleLabel, &d->styleEdit, &d->styleList);
    column(QStringLiteral("&Size"), "font-dialog-size-line-edit:flat", "font-dialog-size-list-box:flat",
           &d->sizeLabel, &d->sizeEdit, &d->sizeList);

    d->effects = new QGroupBox(QStringLiteral("Effects"), frame);
    auto *effectsLayout = new QVBoxLayout(d->effects);
    d->strikeOut = new QCheckBox(QStringLiteral("Stri&keout"), d->effects);
    d->underline = new QCheckBox(QStringLiteral("&Underline"), d->effects);
    effectsLayout->addWidget(d->strikeOut);
    effectsLayout->addWidget(d->underline);

    d->sampleBox = new QGroupBox(QStringLiteral("Sample"), frame);
    d->sampleBox->setObjectName(QStringLiteral("sample text"));
    auto *sampleLayout = new QHBoxLayout(d->sampleBox);
    d->sample = new QLineEdit(QStringLiteral("AaBbYyZz"), d->sampleBox);
    d->sample->setObjectName(QStringLiteral("r/w sample text"));
    d->sample->setAlignment(Qt::AlignCenter);
    sampleLayout->addWidget(d->sample);

    d->scriptCombo = new AtriumComboBoxQt4(true, frame, "font-dialog-encoding-combo:flat");
    d->scriptCombo->setFocusPolicy(Qt::StrongFocus);
    d->scriptLabel = new QLabel(QStringLiteral("Scr&ipt"), frame);
    d->scriptLabel->setObjectName(QStringLiteral("encoding label"));
    d->scriptLabel->setBuddy(d->scriptCombo);
    d->scriptLabel->setIndent(2);

    d->smoothScalable = false;
    // The family arrives as a row because it is looked up in familyNames; style and size arrive as
    // text and are stored as they are.
    connect(d->familyList, qOverload<int>(&Q3ListBox::highlighted), this, qOverload<int>(&FontDialog::familyHighlighted));
    connect(d->scriptCombo, &QComboBox::activated, this, qOverload<int>(&FontDialog::scriptHighlighted));
    connect(d->styleList, qOverload<const QString &>(&Q3ListBox::highlighted), this, &FontDialog::styleHighlighted);
    connect(d->sizeList, qOverload<const QString &>(&Q3ListBox::highlighted), this, &FontDialog::sizeHighlighted);
    // Lets the user type a size that the list does not offer.
    connect(d->sizeEdit, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    // clicked fires for the user's clicks but not for setChecked, so setFont can set both boxes
    // and refresh the sample once.
    connect(d->strikeOut, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::clicked, this, &FontDialog::updateSample);

    // The connections are already in place, so a highlight raised by selecting the first row
    // reaches familyHighlighted. The blocker inside updateFamilies ends with that call and does
    // not cover the selection.
    updateFamilies();
    if (d->familyList->count() > 0)
        d->familyList->setCurrentItem(0);

    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(0);
    grid->addWidget(d->familyLabel, 0, 0);
    grid->addWidget(d->styleLabel, 0, 2);
    grid->addWidget(d->sizeLabel, 0, 4);
    grid->addWidget(d->familyEdit, 1, 0);
    grid->addWidget(d->styleEdit, 1, 2);
    grid->addWidget(d->sizeEdit, 1, 4);
    grid->addWidget(d->familyList, 2, 0);
    grid->addWidget(d->styleList, 2, 2);
    grid->addWidget(d->sizeList, 2, 4);
    grid->setRowMinimumHeight(3, 12);
    grid->addWidget(d->effects, 4, 0);
    // Spans rows 4 to 7 and columns 2 to 4, which puts the sample beside the effects, the script
    // label and the script combo together.
    grid->addWidget(d->sampleBox, 4, 2, 4, 3);
    grid->addWidget(d->scriptLabel, 5, 0);
    grid->setRowMinimumHeight(6, 2);
    grid->addWidget(d->scriptCombo, 7, 0);
    grid->setRowMinimumHeight(8, 12);
    // The odd columns are only gaps; the three real columns share spare width in the ratio 38 to
    // 24 to 10.
    for (int spacer : {1, 3, 5})
        grid->setColumnMinimumWidth(spacer, 6);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(2, 24);
    grid->setColumnStretch(4, 10);

    // The buttons report no code of their own: OK accepts, Cancel rejects.
    addStandardButtons(1, 2, 0);
    d->ok = buttonAt(0);
    d->cancel = buttonAt(1);
    disconnect(d->ok, &QPushButton::clicked, this, &AtriumDialog::buttonClicked);
    disconnect(d->cancel, &QPushButton::clicked, this, &AtriumDialog::buttonClicked);
    // Slots run in the order they were connected, so a modal dialog is accepted first and then
    // emits fontSelected. When modal is false, OK emits the font and leaves the dialog open for
    // further changes.
    if (modal)
        connect(d->ok, &QPushButton::clicked, this, &FontDialog::accept);
    connect(d->ok, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    d->ok->setDefault(true);
    d->ok->setFixedWidth(80);
    connect(d->cancel, &QPushButton::clicked, this, &FontDialog::reject);
    d->cancel->setFixedWidth(80);

    updateScripts();
    // Mouse presses on a list arrive at its viewport, so both are watched. This has to come after
    // all columns exist, because eventFilter dereferences each list whichever object the event was
    // for.
    for (QWidget *watched : std::initializer_list<QWidget *>{d->familyEdit, d->styleEdit, d->sizeEdit, d->familyList,
                                                             d->styleList, d->sizeList, d->familyList->viewport(),
                                                             d->styleList->viewport(), d->sizeList->viewport()})
        watched->installEventFilter(this);
    d->familyEdit->setFocus(Qt::OtherFocusReason);
}

FontDialog::~FontDialog() = default;

AtriumListBox *FontDialog::familyList() const { return d->familyList; }
AtriumListBox *FontDialog::styleList() const { return d->styleList; }
AtriumListBox *FontDialog::sizeList() const { return d->sizeList; }
AtriumLineEdit *FontDialog::familyEdit() const { return d->familyEdit; }
AtriumLineEdit *FontDialog::styleEdit() const { return d->styleEdit; }
AtriumLineEdit *FontDialog::sizeEdit() const { return d->sizeEdit; }
QLineEdit *FontDialog::sampleEdit() const { return d->sample; }
AtriumComboBoxQt4 *FontDialog::scriptCombo() const { return d->scriptCombo; }
QPushButton *FontDialog::okButton() const { return d->ok; }
QPushButton *FontDialog::cancelButton() const { return d->cancel; }
QCheckBox *FontDialog::strikeOutBox() const { return d->strikeOut; }
QCheckBox *FontDialog::underlineBox() const { return d->underline; }

QFont FontDialog::getFont(bool *ok, const QFont *initial, bool fixedPitchOnly, QWidget *parent, const char *name)
{
    // Also the answer on cancel: a null initial font then yields the default QFont.
    QFont result = initial ? *initial : QFont();
    auto dialog = std::make_unique<FontDialog>(fixedPitchOnly, parent, name, true);
    if (initial)
        dialog->setFont(*initial);
    dialog->setCaption(QStringLiteral("Select Font"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Read while the dialog still exists, since currentFont needs its check boxes.
    if (accepted)
        result = dialog->currentFont();
    // The caller may pass null when it does not care how the dialog ended.
    if (ok)
        *ok = accepted;
    return result;
}

QFont FontDialog::getFont(bool *ok, bool fixedPitchOnly, QWidget *parent, const char *name)
{
    return getFont(ok, nullptr, fixedPitchOnly, parent, name);
}

void FontDialog::updateFamilies()
{
    // Without the blocker, clearing and filling the list could start the handler chain while
    // familyNames is only half built.
    const QSignalBlocker blocker(d->familyList);
    d->familyList->clear();
    d->familyNames.clear();
    for (const QString &family : QFontDatabase::families()) {
        if (d->fixedPitchOnly && !QFontDatabase::isFixedPitch(family))
            continue;
        d->familyNames << family;
    }
    d->familyList->insertStringList(d->familyNames);
}

// Reads d->family, so that must be set first. It selects no row; scriptHighlighted does that
// afterwards.
void FontDialog::updateStyles()
{
    const QSignalBlocker blocker(d->styleList);
    d->styleList->clear();
    const QStringList styles = QFontDatabase::styles(d->family);
    d->styleList->insertStringList(styles);
    if (styles.isEmpty())
        warn("FontDialog::updateStyles: Internal error, no styles for family \"%s\" with script \"%s\"", d->family,
             d->script);
}

// Depends on both d->family and d->style. The sizes are stored as decimal text, which
// styleHighlighted and setFont turn back into numbers to compare.
void FontDialog::updateSizes()
{
    const QSignalBlocker blocker(d->sizeList);
    d->sizeList->clear();
    const QList<int> sizes = QFontDatabase::pointSizes(d->family, d->style);
    for (int size : sizes)
        d->sizeList->insertItem(QString::asprintf("%i", size));
    if (sizes.isEmpty())
        warn("FontDialog::updateSizes: Internal error, no pointsizes for family \"%s\" with script \"%s\"\nand style "
             "\"%s\"",
             d->family, d->script, d->style);
}

void FontDialog::updateScripts()
{
    const QSignalBlocker blocker(d->scriptCombo);
    d->scriptCombo->clear();
    d->scriptNames.clear();
    d->scriptIds.clear();
    // Stops at the first id without a name, so the combo and both lists get the same number of
    // entries.
    for (int id = 0; id <= 33; ++id) {
        const QString name = QFontDatabase::writingSystemName(QFontDatabase::WritingSystem(id));
        if (name.isEmpty())
            break;
        d->scriptNames << name;
        d->scriptIds << id;
        d->scriptCombo->addItem(name);
    }
    if (d->scriptNames.isEmpty())
        warn("FontDialog::updateScripts: Internal error, no scripts for family \"%s\"", d->family);
}

void FontDialog::selectAllIfAsked(QLineEdit *edit)
{
    // The focus test matters because one change runs through several columns; only the edit the
    // user is in gets its text selected.
    if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) && edit->hasFocus())
        edit->selectAll();
}

void FontDialog::familyHighlighted(int row)
{
    // A row outside the list, such as -1 for no selection, changes nothing.
    if (row >= 0 && row < d->familyNames.size())
        familyHighlighted(d->familyNames.at(row));
}

void FontDialog::familyHighlighted(const QString &family)
{
    if (d->familyList->currentItem() >= 0)
        d->familyEdit->setText(d->familyList->currentText());
    selectAllIfAsked(d->familyEdit);
    // Must be stored before the script step, because updateStyles asks for the styles of this
    // family.
    d->family = family;
    // A combo without a current entry reports -1, which is taken as the first script.
    if (d->scriptCombo->count() > 0)
        scriptHighlighted(d->scriptCombo->currentIndex() < 0 ? 0 : d->scriptCombo->currentIndex());
}

void FontDialog::scriptHighlighted(int index)
{
    if (index < 0 || index >= d->scriptNames.size())
        return;
    scriptHighlighted(d->scriptNames.at(index));
    // Runs on a family change too, so text typed into the sample is replaced by the script's own
    // sample then as well.
    d->sample->setText(QFontDatabase::writingSystemSample(QFontDatabase::WritingSystem(d->scriptIds.at(index))));
}

void FontDialog::scriptHighlighted(const QString &script)
{
    d->script = script;
    // Has to be read before updateStyles clears the list. A style such as Bold thus survives a
    // change to a family that also has Bold; otherwise the first style is taken.
    const QString remembered = d->styleList->currentItem() >= 0 ? d->styleList->currentText() : QString();
    updateStyles();
    if (d->styleList->count() == 0)
        return;
    const Q3ListBoxItem *found =
        remembered.isEmpty() ? nullptr : d->styleList->findItem(remembered, Q3ListBox::ExactMatch | Q3ListBox::CaseSensitive);
    {
        // The row is set silently and styleHighlighted called by hand, so the rest of the chain
        // runs exactly once.
        const QSignalBlocker blocker(d->styleList);
        d->styleList->setCurrentItem(found ? d->styleList->index(found) : 0);
    }
    styleHighlighted(d->styleList->currentText());
}

void FontDialog::styleHighlighted(const QString &style)
{
    d->styleEdit->setText(style);
    selectAllIfAsked(d->styleEdit);
    d->style = style;
    if (d->smoothScalable && QFontDatabase::isSmoothlyScalable(d->family, QString())) {
        updateSample();
        return;
    }
    // Taken from d->size, which refilling the list does not touch; an empty or unreadable size
    // counts as 0 and leads to the first row.
    const int remembered = d->size.toInt();
    updateSizes();
    if (d->sizeList->count() == 0) {
        updateSample();
        return;
    }
    // Picks the first size not below the remembered one, which relies on ascending sizes. With 8,
    // 10, 12 and 14 listed, 11 gives 12, while 20 finds no match and stays at the last row, 14.
    int row = d->sizeList->count() - 1;
    for (int i = 0; i < d->sizeList->count(); ++i)
        if (d->sizeList->text(i).toInt() >= remembered) {
            row = i;
            break;
        }
    {
        const QSignalBlocker blocker(d->sizeList);
        d->sizeList->setCurrentItem(row);
    }
    sizeHighlighted(d->sizeList->text(row));
}

void FontDialog::sizeHighlighted(const QString &size)
{
    {
        // Unblocked, the new text would go through sizeChanged and refresh the sample there, and
        // then again below.
        const QSignalBlocker blocker(d->sizeEdit);
        d->sizeEdit->setText(size);
    }
    selectAllIfAsked(d->sizeEdit);
    d->size = size;
    updateSample();
}

void FontDialog::sizeChanged(const QString &size)
{
    bool ok = false;
    size.toInt(&ok);
    // Text that is not a number, such as an edit field emptied while typing, keeps the last usable
    // size. The list's selected row is not moved to follow typed text.
    if (size == d->size || !ok)
        return;
    d->size = size;
    updateSample();
}

QFont FontDialog::currentFont() const
{
    bool ok = false;
    int size = d->size.toInt(&ok);
    // An empty, unreadable or zero size falls back to 12 points, so a font can be built before a
    // size has been chosen.
    if (!ok || size == 0)
        size = 12;
    QFont font = QFontDatabase::font(d->family, d->style, size);
    font.setStrikeOut(d->strikeOut->isChecked());
    font.setUnderline(d->underline->isChecked());
    return font;
}

void FontDialog::updateSample()
{
    const QFont font = currentFont();
    d->sample->setFont(font);
    // Every refresh of the sample also announces the font, so listeners can follow the choice
    // before OK is pressed.
    emit fontHighlighted(font);
}

void FontDialog::emitSelectedFont()
{
    emit fontSelected(currentFont());
}

// Selects the closest family, style and size in that order, since each step refills the lists that
// the next one searches.
void FontDialog::setFont(const QFont &font)
{
    QString foundry, name;
    parseFontName(font.family(), &foundry, &name);
    // Best match: the family itself, then the font's last-resort family, then its default family.
    int exact = -1, best = -1, bestKind = 0;
    // Lowered because parseFontName lowers the row names they are compared with.
    const QString lastResort = QFontInfo(font).family().toLower();
    const QString defaultFamily = font.defaultFamily().toLower();
    for (int i = 0; i < d->familyNames.size(); ++i) {
        QString rowFoundry, rowName;
        parseFontName(d->familyNames.at(i), &rowFoundry, &rowName);
        // A foundry counts only if the wanted name carries one, and its case must then match.
        if (rowName == name && (foundry.isEmpty() || rowFoundry == foundry)) {
            exact = i;
            break;
        }
        int kind = 0;
        if (rowName == lastResort)
            kind = 2;
        else if (rowName == defaultFamily)
            kind = 1;
        // The strict comparison keeps the first row of equal rank. If row 3 matches the default
        // family and row 7 the last-resort family, best goes from 3 to 7 and later default matches
        // do not replace it.
        if (kind > bestKind) {
            bestKind = kind;
            best = i;
        }
    }
    // With no match at all the first family is used; the test below covers an empty list.
    const int row = exact >= 0 ? exact : (best >= 0 ? best : 0);
    if (row < d->familyList->count()) {
        {
            const QSignalBlocker blocker(d->familyList);
            d->familyList->setCurrentItem(row);
        }
        familyHighlighted(row);
    }
    const QString styleName = QFontDatabase::styleString(font);
    // If the family lacks this style, the one picked by the family step stays.
    if (const Q3ListBoxItem *found = d->styleList->findItem(styleName, Q3ListBox::ExactMatch | Q3ListBox::CaseSensitive)) {
        {
            const QSignalBlocker blocker(d->styleList);
            d->styleList->setCurrentItem(d->styleList->index(found));
        }
        styleHighlighted(styleName);
    }
    // pointSize is -1 for a font set in pixels; QFontInfo then supplies the size in points.
    const int pointSize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    if (d->sizeList->count() > 0) {
        int sizeRow = d->sizeList->count() - 1;
        for (int i = 0; i < d->sizeList->count(); ++i)
            if (d->sizeList->text(i).toInt() >= pointSize) {
                sizeRow = i;
                break;
            }
        const QSignalBlocker blocker(d->sizeList);
        d->sizeList->setCurrentItem(sizeRow);
    }
    // The exact size is kept even when the list lacks it: for 11 with 10 and 12 listed, row 12 is
    // selected but the edit and the resulting font say 11.
    d->sizeEdit->setText(QString::number(pointSize));
    d->size = QString::number(pointSize);
    d->strikeOut->setChecked(font.strikeOut());
    d->underline->setChecked(font.underline());
    // Comes last so that the final fontHighlighted carries the size and both effects.
    updateSample();
}

bool FontDialog::eventFilter(QObject *watched, QEvent *event)
{
    const struct {
        AtriumLineEdit *edit;
        AtriumListBox *list;
    } pairs[] = {{d->familyEdit, d->familyList}, {d->styleEdit, d->styleList}, {d->sizeEdit, d->sizeList}};
    for (const auto &pair : pairs) {
        if (watched == pair.edit && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            // These keys move the list's selection while the focus stays in the edit. Returning
            // true keeps the edit from handling them too.
            if (code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_PageUp || code == Qt::Key_PageDown) {
                const int before = pair.list->currentItem();
                QApplication::sendEvent(pair.list, key);
                // At either end of the list the row does not change, and the user's text selection
                // is left alone.
                if (pair.list->currentItem() != before)
                    selectAllIfAsked(pair.edit);
                return true;
            }
            return AtriumDialog::eventFilter(watched, event);
        }
        // Not consumed: the edit still gets the focus event after its text has been selected.
        if (watched == pair.edit && event->type() == QEvent::FocusIn) {
            if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this))
                pair.edit->selectAll();
        }
        // Focus goes to the edit, but the press is passed on, so the list still selects the
        // clicked row.
        if ((watched == pair.list || watched == pair.list->viewport()) && event->type() == QEvent::MouseButtonPress)
            pair.edit->setFocus(Qt::MouseFocusReason);
    }
    return AtriumDialog::eventFilter(watched, event);
}
