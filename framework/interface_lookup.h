#pragma once
// How a lower layer reaches the object of a higher layer that implements one of its interfaces, without
// naming that object's class. The implementing class installs its lookup when its first object is made;
// every call then looks afresh, so a destroyed object is never returned and no pointer is kept to dangle.
// Before any implementer has been made there is nothing to find, and the lookup answers null.
//
//     class UIGamePlayManager final : public Singleton<UIGamePlayManager>, public RoundInterface {
//         UIGamePlayManager() {
//             InterfaceLookup<RoundInterface>::Install([](bool inactive) -> RoundInterface* {
//                 return Find(inactive);
//             });
//         }
//     };
//     if (RoundInterface* ui = InterfaceLookup<RoundInterface>::Find()) ui->ShowTextWinLose(true);

template <class I>
class InterfaceLookup {
public:
    // Answers the implementer the player sees: active only, unless `includeInactive`.
    using Finder = I* (*)(bool includeInactive);

    static void Install(Finder finder) { finder_ = finder; }
    static I* Find(bool includeInactive = false) { return finder_ ? finder_(includeInactive) : nullptr; }

private:
    static inline Finder finder_ = nullptr;
};
