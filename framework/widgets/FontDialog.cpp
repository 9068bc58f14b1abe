#include "widgets/FontDialog.h"

#include "base/TraceLog.h"
#include "widgets/AtriumFrame.h"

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
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

class FontDialogPrivate
{
public:
    QLineEdit *familyEdit = nullptr;
    QListWidget *familyList = nullptr;
    QLineEdit *styleEdit = nullptr;
    QListWidget *styleList = nullptr;
    QLineEdit *sizeEdit = nullptr;
    QListWidget *sizeList = nullptr;
    QCheckBox *strikeOut = nullptr;
    QCheckBox *underline = nullptr;
    QLineEdit *sample = nullptr;
    QComboBox *scriptCombo = nullptr;
    QString family;
    QString script;
    QString style;
    QString size;
    QStringList familyNames;
    QStringList scriptNames;
    QList<int> scriptIds;
    bool smoothScalable = false;
    bool fixedPitchOnly = false;
};

void parseFontName(const QString &name, QString *foundry, QString *family)
{
    const int bracket = int(name.indexOf(u'['));
    const int dash = int(name.indexOf(u'-'));
    if (bracket > 0 && name.endsWith(u']')) {
        *family = name.left(bracket).trimmed().toLower();
        *foundry = name.mid(bracket + 1, name.size() - bracket - 2).trimmed();
    } else if (dash > 0) {
        *foundry = name.left(dash);
        *family = name.mid(dash + 1).toLower();
    } else {
        foundry->clear();
        *family = name.toLower();
    }
}

namespace {
void warn(const char *format, const QString &a, const QString &b = QString(), const QString &c = QString())
{
    if (!(traceMask & 2))
        return;
    traceLog("warning", 1, format, a.toLocal8Bit().constData(), b.toLocal8Bit().constData(),
             c.toLocal8Bit().constData());
}
} // namespace

FontDialog::FontDialog(QWidget *parent, const char *name, bool modal, bool fixedPitchOnly)
    : AtriumDialog(parent, name, modal, "Font Dialog")
    , d(std::make_unique<FontDialogPrivate>())
{
    d->fixedPitchOnly = fixedPitchOnly;
    AtriumFrame *frame = mainFrame();
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    auto column = [&](int index, const QString &label, const char *editName, const char *listName, QLineEdit **edit,
                      QListWidget **list) {
        auto *caption = new QLabel(label, frame);
        *edit = new QLineEdit(frame);
        (*edit)->setObjectName(QString::fromLatin1(editName));
        *list = new QListWidget(frame);
        (*list)->setObjectName(QString::fromLatin1(listName));
        caption->setBuddy(*edit);
        grid->addWidget(caption, 0, index);
        grid->addWidget(*edit, 1, index);
        grid->addWidget(*list, 2, index);
        (*edit)->installEventFilter(this);
        (*list)->installEventFilter(this);
        (*list)->viewport()->installEventFilter(this);
    };
    column(0, QStringLiteral("&Font"), "font-dialog-family-line-edit:flat", "font-dialog-family-list-box:flat",
           &d->familyEdit, &d->familyList);
    column(1, QStringLiteral("Font st&yle"), "font-dialog-style-line-edit:flat", "font-dialog-style-list-box:flat",
           &d->styleEdit, &d->styleList);
    column(2, QStringLiteral("&Size"), "font-dialog-size-line-edit:flat", "font-dialog-size-list-box:flat",
           &d->sizeEdit, &d->sizeList);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    auto *effects = new QGroupBox(QStringLiteral("Effects"), frame);
    auto *effectsLayout = new QVBoxLayout(effects);
    d->strikeOut = new QCheckBox(QStringLiteral("Stri&keout"), effects);
    d->underline = new QCheckBox(QStringLiteral("&Underline"), effects);
    effectsLayout->addWidget(d->strikeOut);
    effectsLayout->addWidget(d->underline);
    grid->addWidget(effects, 3, 0);
    auto *sampleBox = new QGroupBox(QStringLiteral("Sample"), frame);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    d->sample = new QLineEdit(QStringLiteral("AaBbYyZz"), sampleBox);
    d->sample->setAlignment(Qt::AlignCenter);
    d->sample->setMinimumHeight(60);
    sampleLayout->addWidget(d->sample);
    grid->addWidget(sampleBox, 3, 1, 1, 2);
    auto *scriptLabel = new QLabel(QStringLiteral("Scr&ipt"), frame);
    d->scriptCombo = new QComboBox(frame);
    d->scriptCombo->setObjectName(QStringLiteral("font-dialog-encoding-combo:flat"));
    scriptLabel->setBuddy(d->scriptCombo);
    grid->addWidget(scriptLabel, 4, 1);
    grid->addWidget(d->scriptCombo, 4, 2);

    connect(d->familyList, &QListWidget::currentRowChanged, this, qOverload<int>(&FontDialog::familyHighlighted));
    connect(d->styleList, &QListWidget::currentTextChanged, this, &FontDialog::styleHighlighted);
    connect(d->sizeList, &QListWidget::currentTextChanged, this, &FontDialog::sizeHighlighted);
    connect(d->scriptCombo, &QComboBox::currentIndexChanged, this, qOverload<int>(&FontDialog::scriptHighlighted));
    connect(d->sizeEdit, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    connect(d->strikeOut, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::clicked, this, &FontDialog::updateSample);

    AtriumFrame *buttons = buttonFrame();
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(11, 11, 11, 11);
    buttonLayout->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    ok->setDefault(true);
    ok->setFixedWidth(80);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancel->setFixedWidth(80);
    buttonLayout->addWidget(ok);
    buttonLayout->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    if (modal)
        connect(ok, &QPushButton::clicked, this, &FontDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FontDialog::reject);

    updateFamilies();
    updateScripts();
    if (d->familyList->count() > 0)
        d->familyList->setCurrentRow(0);
}

FontDialog::~FontDialog() = default;

QListWidget *FontDialog::familyList() const { return d->familyList; }
QListWidget *FontDialog::styleList() const { return d->styleList; }
QListWidget *FontDialog::sizeList() const { return d->sizeList; }
QLineEdit *FontDialog::familyEdit() const { return d->familyEdit; }
QLineEdit *FontDialog::styleEdit() const { return d->styleEdit; }
QLineEdit *FontDialog::sizeEdit() const { return d->sizeEdit; }
QLineEdit *FontDialog::sampleEdit() const { return d->sample; }
QComboBox *FontDialog::scriptCombo() const { return d->scriptCombo; }
QCheckBox *FontDialog::strikeOutBox() const { return d->strikeOut; }
QCheckBox *FontDialog::underlineBox() const { return d->underline; }

QFont FontDialog::getFont(bool *ok, const QFont *initial, bool fixedPitchOnly, QWidget *parent, const char *name)
{
    FontDialog dialog(parent, name, true, fixedPitchOnly);
    if (initial)
        dialog.setFont(*initial);
    dialog.setCaption(QStringLiteral("Select Font"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    if (accepted)
        return dialog.currentFont();
    return initial ? *initial : QFont();
}

void FontDialog::updateFamilies()
{
    const QSignalBlocker blocker(d->familyList);
    d->familyList->clear();
    d->familyNames.clear();
    for (const QString &family : QFontDatabase::families()) {
        if (d->fixedPitchOnly && !QFontInfo(QFont(family)).fixedPitch())
            continue;
        d->familyNames << family;
    }
    d->familyList->addItems(d->familyNames);
}

void FontDialog::updateStyles()
{
    const QSignalBlocker blocker(d->styleList);
    d->styleList->clear();
    const QStringList styles = QFontDatabase::styles(d->family);
    d->styleList->addItems(styles);
    if (styles.isEmpty())
        warn("FontDialog::updateStyles: Internal error, no styles for family \"%s\" with script \"%s\"", d->family,
             d->script);
}

void FontDialog::updateSizes()
{
    const QSignalBlocker blocker(d->sizeList);
    d->sizeList->clear();
    const QList<int> sizes = QFontDatabase::pointSizes(d->family, d->style);
    for (int size : sizes)
        d->sizeList->addItem(QString::asprintf("%i", size));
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
    if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) && edit->hasFocus())
        edit->selectAll();
}

void FontDialog::familyHighlighted(int row)
{
    if (row >= 0 && row < d->familyNames.size())
        familyHighlighted(d->familyNames.at(row));
}

void FontDialog::familyHighlighted(const QString &family)
{
    if (QListWidgetItem *item = d->familyList->currentItem())
        d->familyEdit->setText(item->text());
    selectAllIfAsked(d->familyEdit);
    d->family = family;
    if (d->scriptCombo->count() > 0)
        scriptHighlighted(d->scriptCombo->currentIndex() < 0 ? 0 : d->scriptCombo->currentIndex());
}

void FontDialog::scriptHighlighted(int index)
{
    if (index < 0 || index >= d->scriptNames.size())
        return;
    scriptHighlighted(d->scriptNames.at(index));
    d->sample->setText(QFontDatabase::writingSystemSample(QFontDatabase::WritingSystem(d->scriptIds.at(index))));
}

void FontDialog::scriptHighlighted(const QString &script)
{
    d->script = script;
    const QString remembered = d->styleList->currentItem() ? d->styleList->currentItem()->text() : QString();
    updateStyles();
    if (d->styleList->count() == 0)
        return;
    const QList<QListWidgetItem *> found = d->styleList->findItems(remembered, Qt::MatchExactly);
    d->styleList->setCurrentRow(found.isEmpty() ? 0 : d->styleList->row(found.first()));
    styleHighlighted(d->styleList->currentItem()->text());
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
    const int remembered = d->size.toInt();
    updateSizes();
    if (d->sizeList->count() == 0) {
        updateSample();
        return;
    }
    int row = d->sizeList->count() - 1;
    for (int i = 0; i < d->sizeList->count(); ++i)
        if (d->sizeList->item(i)->text().toInt() >= remembered) {
            row = i;
            break;
        }
    d->sizeList->setCurrentRow(row);
    sizeHighlighted(d->sizeList->item(row)->text());
}

void FontDialog::sizeHighlighted(const QString &size)
{
    {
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
    if (size == d->size || !ok)
        return;
    d->size = size;
    updateSample();
}

QFont FontDialog::currentFont() const
{
    bool ok = false;
    int size = d->size.toInt(&ok);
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
    emit fontHighlighted(font);
}

void FontDialog::emitSelectedFont()
{
    emit fontSelected(currentFont());
}

void FontDialog::setFont(const QFont &font)
{
    {
        const QSignalBlocker blocker(d->familyList);
        d->familyList->insertItem(0, QString());
        d->familyList->setCurrentRow(0);
    }
    QString foundry, name;
    parseFontName(font.family(), &foundry, &name);
    int exact = -1, best = -1, bestKind = 0;
    const QString lastResort = QFontInfo(font).family().toLower();
    const QString defaultFamily = font.defaultFamily().toLower();
    for (int i = 0; i < d->familyNames.size() && exact < 0; ++i) {
        QString rowFoundry, rowName;
        parseFontName(d->familyNames.at(i), &rowFoundry, &rowName);
        if (rowName == name && rowFoundry == foundry) {
            exact = i;
            break;
        }
        int kind = 0;
        if (rowName == name)
            kind = 3;
        else if (rowName == defaultFamily)
            kind = 2;
        else if (rowName == lastResort)
            kind = 1;
        if (kind > bestKind) {
            bestKind = kind;
            best = i;
        }
    }
    const int row = exact >= 0 ? exact : (best >= 0 ? best : 0);
    delete d->familyList->takeItem(0);
    if (row < d->familyList->count()) {
        d->familyList->setCurrentRow(row);
        familyHighlighted(row);
    }
    const QString styleName = QFontDatabase::styleString(font);
    const QList<QListWidgetItem *> styles = d->styleList->findItems(styleName, Qt::MatchExactly);
    if (!styles.isEmpty())
        d->styleList->setCurrentItem(styles.first());
    if (d->sizeList->count() > 0) {
        const int pointSize = QFontInfo(font).pointSize();
        int sizeRow = d->sizeList->count() - 1;
        for (int i = 0; i < d->sizeList->count(); ++i)
            if (d->sizeList->item(i)->text().toInt() >= pointSize) {
                sizeRow = i;
                break;
            }
        d->sizeList->setCurrentRow(sizeRow);
        d->sizeEdit->setText(QString::number(pointSize));
    }
    d->strikeOut->setChecked(font.strikeOut());
    d->underline->setChecked(font.underline());
    updateSample();
}

bool FontDialog::eventFilter(QObject *watched, QEvent *event)
{
    const struct {
        QLineEdit *edit;
        QListWidget *list;
    } pairs[] = {{d->familyEdit, d->familyList}, {d->styleEdit, d->styleList}, {d->sizeEdit, d->sizeList}};
    for (const auto &pair : pairs) {
        if (watched == pair.edit && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            if (code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_PageUp || code == Qt::Key_PageDown) {
                const int before = pair.list->currentRow();
                QApplication::sendEvent(pair.list, key);
                if (pair.list->currentRow() != before)
                    selectAllIfAsked(pair.edit);
                return true;
            }
            return AtriumDialog::eventFilter(watched, event);
        }
        if (watched == pair.edit && event->type() == QEvent::FocusIn) {
            if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this))
                pair.edit->selectAll();
        }
        if ((watched == pair.list || watched == pair.list->viewport()) && event->type() == QEvent::MouseButtonPress)
            pair.edit->setFocus(Qt::MouseFocusReason);
    }
    return AtriumDialog::eventFilter(watched, event);
}
