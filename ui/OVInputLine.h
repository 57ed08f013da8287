#pragma once

#include <memory>

#include "ui/OVCallback.h"
#include "ui/OVTextBox.h"

/*
================================================================================
OVInputLine

A one-line editable box (chat input, names, passwords, the drop-down's field).
Enter submits: the caret goes off, onSubmit runs with the text still in place,
then the text is cleared when clearAfterSubmit is set; an owner that wants
more typing activates the caret again. Esc empties the line, then calls
onEscape. Tab moves the focus. Enter without an onSubmit is swallowed.
================================================================================
*/
class OVInputLine : public OVTextBox {
public:
    OVInputLine();

    void setOnSubmit(std::unique_ptr<OVCallback> callback) { onSubmit = std::move(callback); }
    void setOnEscape(std::unique_ptr<OVCallback> callback) { onEscape = std::move(callback); }
    void submit();
    void escape();

    void onKey(uint32_t code, bool isCharacter) override;
    int getTextRight() const override { return rect.right - 20; }

    bool clearAfterSubmit = true;

private:
    std::unique_ptr<OVCallback> onSubmit;
    std::unique_ptr<OVCallback> onEscape;
};
