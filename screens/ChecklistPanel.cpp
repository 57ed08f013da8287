/*
 * Puts one ChecklistDlg inside the panel as its only child and forwards every checklist call to
 * it. The title is written straight into the box's field, and each change of the panel's rectangle
 * is passed on, so the box covers the same area as the panel.
 */
#include "screens/ChecklistPanel.h"

#include "dialogs/ChecklistDlg.h"

ChecklistPanel::ChecklistPanel() {
    auto box = std::make_unique<ChecklistDlg>();
    // The typed pointer is taken before ownership moves into the child list, so the panel can
    // still reach the box after handing it over.
    checklist = box.get();
    addChild(std::move(box));
}

void ChecklistPanel::clear() {
    checklist->clear();
}

void ChecklistPanel::addItem(const TString& text) {
    checklist->addItem(text);
}

void ChecklistPanel::advance() {
    checklist->advance();
}

void ChecklistPanel::setTitle(const TString& text) {
    checklist->title = text;
}

void ChecklistPanel::setOkText(const TString& text) {
    checklist->setOkText(text);
}

void ChecklistPanel::setCancelText(const TString& text) {
    checklist->setCancelText(text);
}

void ChecklistPanel::setOnOk(std::unique_ptr<OVCallback> callback) {
    checklist->setOnOk(std::move(callback));
}

void ChecklistPanel::setOnCancel(std::unique_ptr<OVCallback> callback) {
    checklist->setOnCancel(std::move(callback));
}

void ChecklistPanel::focusOkButton() {
    checklist->focusOkButton();
}

void ChecklistPanel::onRectChanged() {
    checklist->applyRect(rect);
}
