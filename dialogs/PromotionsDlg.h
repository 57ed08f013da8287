#pragma once

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class OVButton;
class OVListBox;

/*
================================================================================
EnrollPromotionDlg

The enrolment box the promotions dialog opens: a title and Cancel, nothing
else. It reports nothing and sends nothing. Modal, centred on the screen.
================================================================================
*/
class EnrollPromotionDlg : public OVWidget {
public:
    EnrollPromotionDlg();

    void hideSelf();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;
    void onClickOutsideModal() override;
    void onShow() override;
    void onHide() override;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    OVButton* getCancelButton() const { return cancelButton; }

private:
    TString title{u"Enroll In Promotion"};  // the same in every language
    DialogFrame frame{DialogFrame::Variant::outlined};
    OVButton* cancelButton = nullptr;  // child, owned by the widget tree
};

/*
================================================================================
PromotionsDlg

The lobby's promotions dialog: a list of eight fixed sample promotions in
three columns (name, start date, end date), four rows at a time, with
Enroll, which opens the enrolment box over it, and Cancel. Nothing updates
the rows, nothing reads the selection and nothing is sent. Modal, centred in
its parent; the title and the Enroll caption are the same in every language.

  auto promotions = std::make_unique<PromotionsDlg>();
  lobby->addChild(std::move(promotions))->hide();
  ...on the lobby's button: promotionsDlg->showModal();
================================================================================
*/
class PromotionsDlg : public OVWidget {
public:
    static constexpr int kRowCount = 8;

    PromotionsDlg();

    void onEnrollButton();
    void hideSelf();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;
    void onClickOutsideModal() override;
    void onShow() override;
    void onHide() override;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    OVListBox* getPromoList() const { return promoList; }
    OVButton* getEnrollButton() const { return enrollButton; }
    OVButton* getCancelButton() const { return cancelButton; }
    EnrollPromotionDlg* getEnrollDlg() const { return enrollDlg; }

private:
    TString title{u"Promotions"};  // the same in every language
    DialogFrame frame{DialogFrame::Variant::outlined};
    OVButton* cancelButton = nullptr;  // children, owned by the widget tree
    OVListBox* promoList = nullptr;
    OVButton* enrollButton = nullptr;
    EnrollPromotionDlg* enrollDlg = nullptr;
};
