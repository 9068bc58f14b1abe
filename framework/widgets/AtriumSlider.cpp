/*
 * Lines up a minus button, a slider and a plus button on one strip with a common base-coloured
 * background. Both buttons go through the slider's own single-step action, so its step size, range
 * limits and signals apply just as they do for keyboard steps.
 */
#include "widgets/AtriumSlider.h"

#include "widgets/EmbeddedImages.h"

#include <QIcon>
#include <QSlider>
#include <QToolButton>

AtriumSlider::AtriumSlider(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : WidgetStrip(parent, name, flags)
{
    setBackgroundMode(PaletteBase);
    // Without an orientation argument Qt creates a vertical slider.
    m_slider = new QSlider(this);
    setWidgetBackgroundMode(m_slider, PaletteBase);
    auto makeButton = [this](EmbeddedImage image) {
        auto *button = new QToolButton(this);
        button->setIcon(embeddedIcon(image));
        button->setIconSize(QSize(16, 16));
        // While a button is held down, auto-repeat keeps sending clicked, so the slider steps on
        // until the release.
        button->setAutoRepeat(true);
        button->setAutoRaise(true);
        setWidgetBackgroundMode(button, PaletteBase);
        return button;
    };
    m_decrease = makeButton(EmbeddedImage::Minus);
    connect(m_decrease, &QToolButton::clicked, this, &AtriumSlider::decreaseClicked);
    m_increase = makeButton(EmbeddedImage::Plus);
    connect(m_increase, &QToolButton::clicked, this, &AtriumSlider::increaseClicked);
    addWidget(m_decrease);
    addSpacing(2);
    addWidget(m_slider);
    addSpacing(2);
    addWidget(m_increase);
}

void AtriumSlider::increaseClicked()
{
    m_slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void AtriumSlider::decreaseClicked()
{
    m_slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
}
