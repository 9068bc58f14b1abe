#pragma once

class QIcon;
class QPixmap;

// The read-only pictures built into the program, drawn on first use and kept.
enum class EmbeddedImage {
    MessageInformation,
    MessageQuestion,
    MessageWarning,
    MessageError,
    MessageSuccess,
    WizardBack,
    WizardBackActive,
    WizardBackDisabled,
    Clear,
    BackArrow,
    BackArrowActive,
    ForwardArrow,
    ForwardArrowActive,
    FolderOpen,
    FolderClosed,
    Device,
    Window,
    Group,
    Minus,
    Plus,
    SwitchOff,
    SwitchOn,
    SwitchMixed,
    Revealed,
    Concealed,
    Edit,
    DropDown,
    TitleButton0,
    TitleButton1,
    TitleButton2,
    TitleButton3,
    TitleButton4,
    Commit,
    Update,
    Revert,
    Add,
    Remove,
    Resolved,
    About,
    Splash,
    VendorLogo,
    LargeChevronUp,
    LargeChevronUpActive,
    LargeChevronUpDisabled,
    LargeChevronDown,
    LargeChevronDownActive,
    LargeChevronDownDisabled,
    BranchExpanded,
    BranchCollapsed,
    Chip,
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    PageSheet,
    Envelope,
    PaperSource,
    TargetIdle,
    TargetRunning,
};

QPixmap embeddedPixmap(EmbeddedImage image);
QIcon embeddedIcon(EmbeddedImage image);

// The program-wide choice of the dark variant of the embedded icons, made by the theme.
void setDarkIconSet(bool dark);
bool darkIconSet();
