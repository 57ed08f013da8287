#pragma once

#include <memory>

/*
================================================================================
OVCallback

What a control calls to report a click, a change or a result: a target object
and one of its member functions without arguments. Controls own the callbacks
they are given and delete them through the base class, so the destructor is
virtual.

  button->setOnClick(makeCallback(this, &OptionsDlg::onOk));
================================================================================
*/
class OVCallback {
public:
    virtual ~OVCallback() = default;
    virtual void invoke() = 0;
};

template <class Target>
class OVCallbackT final : public OVCallback {
public:
    using Member = void (Target::*)();
    OVCallbackT(Target* object, Member function) : target(object), member(function) {}
    void invoke() override {
        if (target && member) {
            (target->*member)();
        }
    }

private:
    Target* target;
    Member member;
};

template <class Target>
std::unique_ptr<OVCallback> makeCallback(Target* target, void (Target::*member)()) {
    return std::make_unique<OVCallbackT<Target>>(target, member);
}
