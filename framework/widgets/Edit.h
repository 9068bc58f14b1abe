#pragma once

class Path;
class QString;

// The interface of every editor window (the code editor and the binary editor).
class Edit
{
public:
    virtual ~Edit();

    virtual bool readOnly() const = 0;
    // Editable exactly when the document is not read-only, unless the editor knows better.
    virtual bool canEdit() const;
    // Line count and size; -1 for editors without lines (the binary editor).
    virtual int lineCount() const = 0;
    virtual int size() const = 0;
    virtual Path fileName() const = 0;
    // Whether the document has unsaved changes; editors that track them say so.
    virtual bool isModified() const;
    // Saves the document; false when it could not be saved.
    virtual bool save();
    // Selects from one 0-based line and column to another, the end excluded, and replaces the
    // selection; false when nothing was replaced (read-only documents, editors without text).
    virtual void setSelection(int lineFrom, int columnFrom, int lineTo, int columnTo);
    virtual bool replaceSelection(const QString &text);
};
